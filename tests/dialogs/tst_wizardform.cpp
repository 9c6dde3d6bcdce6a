// The template wizard: the BODY attribute text, the filling of the template,
// and the dialog on a real main window.
#include "dialogs/WizardForm.h"
#include "documents/EditForm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace larkspur;

namespace {
// The five swatch colours the wizard starts with, in row order TEXT, LINK, ALINK, VLINK, BGCOLOR;
// initialState checks each Panel against the entry of the same index.
const QColor kInitial[5] = {QColor("#000000"), QColor("#0000FF"), QColor("#FF0000"), QColor("#800080"),
                            QColor("#C0C0C0")};

// Builds a BodyChoice as the dialog would hold it with untouched swatches: every colour is its
// initial one, only the listed rows are ticked, and the background tick and file come from the
// arguments. For example, choice({0, 4}) ticks only TEXT and BGCOLOR.
BodyChoice choice(std::initializer_list<int> rows, bool background = false, const QString& file = {}) {
    BodyChoice c;
    for (int i = 0; i < 5; ++i)
        c.colors[i] = kInitial[i];
    for (int row : rows)
        c.colorTicked[row] = true;
    c.backgroundTicked = background;
    c.backgroundFile = file;
    return c;
}
} // namespace

class TestWizardForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bodyAttributes_data();
    void bodyAttributes();
    void fillTemplate_data();
    void fillTemplate();
    void initialState();
    void makesAnUnchangedNonamePage();
    void colourAndFileButtons();
    void templateInCodePage932();
    void templateMissingOrUnreadableAtOk();
    void cancelMakesNothing();

private:
    // Runs the wizard from the File menu; `act` works the dialog.
    void runWizard(const std::function<void(TWizardForm&)>& act);
    // Made anew by init for every test function and destroyed by cleanup, so no window, template
    // or recorded answer carries over between tests.
    std::unique_ptr<FrameFixture> f;
};

void TestWizardForm::init() {
    f = std::make_unique<FrameFixture>();
    f->Start();
    // Each test writes its own template at this path inside the fixture's directory before running
    // the wizard.
    f->frame->TempletePath = f->Path("template.html");
}

void TestWizardForm::cleanup() { f.reset(); }

// The modal answer is registered before the menu action fires, because triggering the action opens
// the dialog modally and the registered lambda is what works it; the lambda hands back whatever
// result the dialog holds once `act` is done.
void TestWizardForm::runWizard(const std::function<void(TWizardForm&)>& act) {
    f->ui.AnswerModal([&](QDialog& d) -> int {
        auto& wizard = static_cast<TWizardForm&>(d);
        act(wizard);
        return wizard.result();
    });
    // Refreshes the actions' enabled state before checking that the menu item can be used.
    f->frame->UpdateActions();
    QVERIFY(f->frame->Action("FileNewTemplete1")->isEnabled());
    f->frame->Action("FileNewTemplete1")->trigger();
}

void TestWizardForm::bodyAttributes_data() {
    QTest::addColumn<BodyChoice>("choice");
    QTest::addColumn<bool>("useSmall");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing ticked") << choice({}) << false << "";
    QTest::newRow("TEXT and BGCOLOR") << choice({0, 4}) << false << R"( TEXT="#000000" BGCOLOR="#C0C0C0")";
    // With useSmall set, names and hex digits come out in lower case. A ticked background with an
    // empty file name still yields background="" after the five colours.
    QTest::newRow("all six, lower case")
        << choice({0, 1, 2, 3, 4}, true) << true
        << R"( text="#000000" link="#0000ff" alink="#ff0000" vlink="#800080" bgcolor="#c0c0c0" background="")";
    // The file name is copied as typed: lower-casing applies to attribute names and colours only.
    QTest::newRow("file name keeps its capitals")
        << choice({}, true, "Images/BG.GIF") << true << R"( background="Images/BG.GIF")";
    // A background row needs its tick: the first argument ticks LINK and the `true` ticks the
    // background, giving two attributes, each with a leading blank.
    QTest::newRow("file name upper case")
        << choice({1}, true, "bg.gif") << false << R"( LINK="#0000FF" BACKGROUND="bg.gif")";
    // A colour changed on a ticked row is written from its RGB value in upper-case hex, here 0x12,
    // 0xab, 0xef giving #12ABEF.
    BodyChoice changed = choice({2});
    changed.colors[2] = QColor(0x12, 0xab, 0xef);
    QTest::newRow("a chosen colour") << changed << false << R"( ALINK="#12ABEF")";
    // A changed colour on an unticked row adds nothing; only the ticks decide which attributes
    // appear.
    BodyChoice unticked = choice({});
    unticked.colors[0] = Qt::green;
    QTest::newRow("colour chosen, row unticked") << unticked << false << "";
}

void TestWizardForm::bodyAttributes() {
    QFETCH(BodyChoice, choice);
    QFETCH(bool, useSmall);
    QFETCH(QString, expected);
    QCOMPARE(BodyAttributes(choice, useSmall), expected);
}

void TestWizardForm::fillTemplate_data() {
    QTest::addColumn<QByteArray>("templ");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("expected");
    // Every line of the result ends in CR LF, including the last, which gets one even when the
    // template does not end with a line end.
    QTest::newRow("the example") << QByteArray("<TITLE>$TITLE</TITLE>\n<BODY$BODY>") << R"( TEXT="#000000")"
                                 << "Top" << QByteArray("<TITLE>Top</TITLE>\r\n<BODY TEXT=\"#000000\">\r\n");
    QTest::newRow("nothing ticked") << QByteArray("<body$BODY>\r\n") << ""
                                    << "t" << QByteArray("<body>\r\n");
    // A lone LF, a CR LF and a lone CR each become one CR LF; the body text is dropped when there
    // is no $BODY to put it in.
    QTest::newRow("no placeholders, mixed line ends") << QByteArray("a\nb\r\nc\rd") << " X"
                                                      << "t" << QByteArray("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("empty lines kept") << QByteArray("a\n\n\nb\n") << ""
                                      << "" << QByteArray("a\r\n\r\n\r\nb\r\n");
    QTest::newRow("placeholders first") << QByteArray("$TITLE$BODY") << "B"
                                        << "T" << QByteArray("TB\r\n");
    // Only the first $TITLE is replaced; later ones stay as written.
    QTest::newRow("two titles, first only") << QByteArray("$TITLE|$TITLE") << ""
                                            << "T" << QByteArray("T|$TITLE\r\n");
    // Text put in for $TITLE is not searched again, so the "$BODY" inside the title survives.
    QTest::newRow("title holding $BODY stays") << QByteArray("$TITLE $BODY") << ""
                                               << "a$BODYb" << QByteArray("a$BODYb \r\n");
    // $BODY goes first: replacing it with "" turns "$TI$BODYTLE,$TITLE" into "$TITLE,$TITLE", and
    // the first of those then takes the title, giving "T,$TITLE".
    QTest::newRow("body replaced before title") << QByteArray("$TI$BODYTLE,$TITLE") << ""
                                                << "T" << QByteArray("T,$TITLE\r\n");
    QTest::newRow("case matters") << QByteArray("$title $Body") << "B"
                                  << "T" << QByteArray("$title $Body\r\n");
    // The title is put in before line ends are converted, so its LF also becomes CR LF.
    QTest::newRow("title with a line break") << QByteArray("<t>$TITLE</t>") << ""
                                             << "a\nb" << QByteArray("<t>a\r\nb</t>\r\n");
    // An empty template gives an empty result, with no CR LF added.
    QTest::newRow("empty template") << QByteArray() << " X"
                                    << "T" << QByteArray();
    QTest::newRow("Japanese title") << QByteArray("<title>$TITLE</title>") << ""
                                    << "日本語の頁" << QByteArray("<title>日本語の頁</title>\r\n");
}

void TestWizardForm::fillTemplate() {
    QFETCH(QByteArray, templ);
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QByteArray, expected);
    QCOMPARE(FillTemplate(templ, body, title), expected);
}

void TestWizardForm::initialState() {
    QVERIFY(WriteFileBytes(f->frame->TempletePath, "<body$BODY>"));
    runWizard([](TWizardForm& w) {
        QCOMPARE(w.windowTitle(), QString("新規作成ｳｨｻﾞｰﾄﾞ"));
        // Compared against the 184×264 design size as passed through Designed.
        QCOMPARE(w.size(), Designed(&w, QSize(184, 264)));
        // The wizard has no close button in its title bar, so it can be left only through its
        // buttons.
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(w.Label1->text(), QString("ﾀｲﾄﾙ(&H)"));
        QCOMPARE(w.Label1->buddy(), w.TitleEdit);
        QVERIFY(w.TitleEdit->text().isEmpty());
        QCOMPARE(w.GroupBox1->title(), QString("色指定"));
        const QStringList checks = {"&TEXT", "&LINK", "&ALINK", "&VLINK", "&BGCOLOR"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w.Check[i]->text(), checks[i]);
            QVERIFY(!w.Check[i]->isChecked());
            QCOMPARE(SwatchColor(w.Panel[i]), kInitial[i]);
            // The five change buttons carry the mnemonics 1 to 5 in row order.
            QCOMPARE(w.Button[i]->text(), QString("変更(&%1)").arg(i + 1));
        }
        QCOMPARE(w.GroupBox2->title(), QString("背景画像"));
        QCOMPARE(w.BGImage->text(), QString("指定する(&I)"));
        QVERIFY(!w.BGImage->isChecked());
        QCOMPARE(w.SeekButton->text(), QString("参照(&S)"));
        QCOMPARE(w.Label2->text(), QString("ﾌｧｲﾙ名(&N)"));
        QCOMPARE(w.Label2->buddy(), w.WizFileName);
        QCOMPARE(w.OKButton->text(), QString("&OK"));
        QCOMPARE(w.CancelButton->text(), QString("&Cancel"));
        w.CancelButtonClick();
    });
}

void TestWizardForm::makesAnUnchangedNonamePage() {
    QVERIFY(WriteFileBytes(f->frame->TempletePath, "<TITLE>$TITLE</TITLE>\n<BODY$BODY>\n"));
    // UseSmall is set, so the expected body attributes below are in lower case.
    f->frame->UseSmall = true;
    const int before = f->frame->Children().size();
    runWizard([](TWizardForm& w) {
        w.TitleEdit->setText("Top");
        w.Check[0]->setChecked(true);
        w.Check[4]->setChecked(true);
        w.BGImage->setChecked(true);
        w.WizFileName->setText("Back.PNG");
        QTest::mouseClick(w.OKButton, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    });
    // Accepting adds exactly one child window to the frame.
    QCOMPARE(f->frame->Children().size(), before + 1);
    TEditForm* page = EditForm;
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QString("noname"));
    QCOMPARE(page->Text(),
             QString("<TITLE>Top</TITLE>\r\n<BODY text=\"#000000\" bgcolor=\"#c0c0c0\" background=\"Back.PNG\">\r\n"));
    // The page starts unmodified even though it was filled from the template.
    QVERIFY(!page->Modified());
    // Closing asks nothing; saving asks for a name.
    f->ui.AnswerCancel();
    page->SaveFile(page->windowTitle());
    QCOMPARE(f->ui.fileRequests.size(), 1);
    QPointer<TEditForm> guard = page;
    // Closing is checked with QTRY_VERIFY on a QPointer, which waits until the page has actually
    // been destroyed.
    page->close();
    QTRY_VERIFY(guard.isNull());
    // No message was shown on close, as the page was unmodified.
    QVERIFY(f->ui.messages.isEmpty());
    QVERIFY(f->ui.unexpected.isEmpty());
}

void TestWizardForm::colourAndFileButtons() {
    QVERIFY(WriteFileBytes(f->frame->TempletePath, "<body$BODY>"));
    // Sets the frame's open-dialog folder to the fixture's directory before the background file is
    // browsed for.
    f->frame->OpenDialogFolder = f->dir.path();
    runWizard([this](TWizardForm& w) {
        // The colour answer is queued before the click, because the click opens the colour dialog
        // modally.
        f->ui.AnswerColor(QColor(0x11, 0x22, 0x33));
        QTest::mouseClick(w.Button[1], Qt::LeftButton);
        // The first colour dialog starts from black rather than the row's own swatch.
        QCOMPARE(f->ui.lastInitialColor, QColor(Qt::black)); // not the swatch's blue
        QCOMPARE(SwatchColor(w.Panel[1]), QColor(0x11, 0x22, 0x33));
        // Picking a colour changes the swatch but leaves the row unticked.
        QVERIFY(!w.Check[1]->isChecked());
        f->ui.AnswerCancel();
        QTest::mouseClick(w.Button[3], Qt::LeftButton);
        // The next colour dialog starts from the colour picked last, even though it is for a
        // different row.
        QCOMPARE(f->ui.lastInitialColor, QColor(0x11, 0x22, 0x33)); // the last chosen
        QCOMPARE(SwatchColor(w.Panel[3]), kInitial[3]);             // cancelled: unchanged

        // Only the file part of the chosen path reaches the field, blanks kept; choosing a file
        // does not tick the background box.
        f->ui.AnswerFile("/srv/www/img/Back Ground.jpg");
        QTest::mouseClick(w.SeekButton, Qt::LeftButton);
        QCOMPARE(f->ui.fileRequests.last().filters,
                 QStringList({"WWW画像ファイル|*.gif;*.xbm;*.jpeg;*.jpg;*.jpe;*.jfif"}));
        QCOMPARE(w.WizFileName->text(), QString("Back Ground.jpg"));
        QVERIFY(!w.BGImage->isChecked());
        w.Check[1]->setChecked(true);
        w.OKButtonClick();
    });
    // LINK is the only ticked row and the background box stays unticked, so the file name is left
    // out. With UseSmall off the attribute is upper case, while the template's lower-case "body"
    // is kept.
    QCOMPARE(EditForm->Text(), QString("<body LINK=\"#112233\">\r\n"));
}

void TestWizardForm::templateInCodePage932() {
    // "<title>$TITLE</title>ページ" in code page 932: the page keeps the encoding.
    QVERIFY(WriteFileBytes(f->frame->TempletePath, "<title>$TITLE</title>\x83\x79\x81\x5b\x83\x57"));
    runWizard([](TWizardForm& w) {
        w.TitleEdit->setText("表紙");
        w.OKButtonClick();
    });
    TEditForm* page = EditForm;
    // The page takes the template's code page 932 encoding.
    QCOMPARE(page->Encoding(), TextEncoding::Cp932);
    QCOMPARE(page->Text(), QString("<title>表紙</title>ページ\r\n"));
    // The file answer is queued before saving, because the noname page asks where to save.
    f->ui.AnswerFile(f->Path("out.html"));
    page->SaveFile(page->windowTitle());
    // The saved bytes are in code page 932 as well, with the title encoded and CR LF appended.
    QCOMPARE(ReadFileBytes(f->Path("out.html")),
             QByteArray("<title>\x95\x5c\x8e\x86</title>\x83\x79\x81\x5b\x83\x57\r\n"));
}

void TestWizardForm::templateMissingOrUnreadableAtOk() {
    const QString path = f->frame->TempletePath;
    QVERIFY(WriteFileBytes(path, "<body$BODY>"));
    const int before = f->frame->Children().size();
    runWizard([&](TWizardForm& w) {
        // The template vanishes between the menu and OK: nothing happens.
        QVERIFY(QFile::remove(path));
        QTest::mouseClick(w.OKButton, Qt::LeftButton);
        QVERIFY(w.result() != QDialog::Accepted);
        QVERIFY(f->ui.messages.isEmpty());
        // Too large to read: the error is reported and the wizard stays.
        QFile big(path);
        // resize gives the file (1 << 30) + 1 = 1073741825 bytes without writing any data.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize((qint64(1) << 30) + 1));
        big.close();
        QTest::mouseClick(w.OKButton, Qt::LeftButton);
        QVERIFY(w.result() != QDialog::Accepted);
        // This time one Stop message naming the template's path is shown, and the dialog is still
        // not accepted.
        QCOMPARE(f->ui.messages.size(), 1);
        QVERIFY(f->ui.messages[0].text.contains(path));
        QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
        w.CancelButtonClick();
    });
    // Neither failed OK nor the cancel added a window.
    QCOMPARE(f->frame->Children().size(), before);
}

void TestWizardForm::cancelMakesNothing() {
    QVERIFY(WriteFileBytes(f->frame->TempletePath, "<body$BODY>"));
    const int before = f->frame->Children().size();
    runWizard([](TWizardForm& w) {
        w.TitleEdit->setText("x");
        w.Check[0]->setChecked(true);
        QTest::mouseClick(w.CancelButton, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    });
    // Cancelling after editing the fields adds no window.
    QCOMPARE(f->frame->Children().size(), before);
    // A second run starts from the initial state again.
    runWizard([](TWizardForm& w) {
        QVERIFY(w.TitleEdit->text().isEmpty());
        QVERIFY(!w.Check[0]->isChecked());
        w.CancelButtonClick();
    });
}

QTEST_MAIN(TestWizardForm)
#include "tst_wizardform.moc"
