// The link palette: its A tag, its two modes, picking and importing targets.
#include "documents/EditForm.h"
#include "palettes/link/LinkComposition.h"
#include "palettes/link/LinkForm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

// Each slot runs against a fresh FrameFixture that init builds and cleanup deletes, so no palette,
// document or scripted answer carries over from one test to the next.
class TestLinkPalette : public QObject {
    Q_OBJECT
private:
    // Fixture that owns the main frame and the scripted ui; the ui records file requests and
    // messages and replays queued answers.
    FrameFixture* f = nullptr;
    // Empty edit form opened in init; tests type into its Editor and select text there before
    // inserting.
    TEditForm* doc = nullptr;
    // Refreshes the actions before the trigger so the switch acts on the frame's current state,
    // then returns the palette through LinkForm, the same guarded pointer cleanup checks for null.
    TLinkForm* open() {
        f->frame->UpdateActions();
        f->frame->Action("ParetteLink")->trigger();
        return LinkForm;
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void compose_data();
    void compose();
    void controlsAndSwitch();
    void modesKeepThePath();
    void pickAFile();
    void importAnAddress();
    void insertWrapsAndRemembers();
};

void TestLinkPalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

// Fails the test if the ui saw a call it had no answer for or still holds unused answers. The
// palette is closed before the fixture is deleted, and LinkForm must be null afterwards, so the
// palette cannot outlive its frame.
void TestLinkPalette::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    if (LinkForm)
        LinkForm->close();
    delete f;
    QVERIFY(LinkForm.isNull());
}

// The name column picks NAME mode over HREF, and small asks for lower-case tag and attribute
// names.
void TestLinkPalette::compose_data() {
    QTest::addColumn<bool>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    QTest::newRow("link with an option") << false << "docs/a.html"
                                         << "TARGET=_top" << false << "<A HREF=\"docs/a.html\" TARGET=_top>"
                                         << "</A>";
    QTest::newRow("anchor in lower case") << true << "sec1"
                                          << "" << true << "<a name=\"sec1\">"
                                          << "</a>";
    QTest::newRow("empty path") << false << ""
                                << "" << false << "<A HREF=\"\">"
                                << "</A>";
    // A non-empty option is appended after one separating space even when it is only blanks, so "
    // " gives three spaces before ">"; an empty option adds nothing, as the row above shows.
    QTest::newRow("blanks are an option") << false << "a.html"
                                          << "  " << false << "<A HREF=\"a.html\"   >"
                                          << "</A>";
    // Only the tag and attribute names follow useSmall; the path and the option text are copied as
    // typed.
    QTest::newRow("values keep their case") << false << "HTTP://Example.JP/A.HTML"
                                            << "Class=X" << true << "<a href=\"HTTP://Example.JP/A.HTML\" Class=X>"
                                            << "</a>";
}

// Builds LinkOptions straight from a row and compares both halves of the pair ComposeLink returns,
// without opening any palette.
void TestLinkPalette::compose() {
    QFETCH(bool, name);
    QFETCH(QString, value);
    QFETCH(QString, option);
    QFETCH(bool, small);
    QFETCH(QString, front);
    QFETCH(QString, rear);
    LinkOptions o;
    // The field the mode does not use is set to "unused", so a row fails if ComposeLink reads the
    // wrong one.
    o.mode = name ? LinkMode::Name : LinkMode::Href;
    (name ? o.jump : o.path) = value;
    (name ? o.path : o.jump) = "unused";
    o.option = option;
    o.useSmall = small;
    const TagPair pair = ComposeLink(o);
    QCOMPARE(pair.front, front);
    QCOMPARE(pair.rear, rear);
}

// Checks the palette's captions, default state and label buddies, and that triggering the switch
// again reuses the open window.
void TestLinkPalette::controlsAndSwitch() {
    // The switch is always enabled and sits on the palette bar.
    QVERIFY(f->frame->ParetteToolBar->actions().contains(f->frame->Action("ParetteLink")));
    TLinkForm* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("リンクパレット"));
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(282, 103)));
    QCOMPARE(p->RadioButtonHREF->text(), QString("&HREF"));
    QCOMPARE(p->Label1->text(), QString("&PATH"));
    QCOMPARE(p->CheckBoxRelativePath->text(), QString("相対パスで指定する(&R)↑"));
    QCOMPARE(p->ButtonPath->text(), QString("参照(&C)..."));
    QCOMPARE(p->RadioButtonName->text(), QString("&NAME"));
    QCOMPARE(p->Label2->text(), QString("&Jump先"));
    QCOMPARE(p->ButtonURL->text(), QString("&URL"));
    QCOMPARE(p->Label3->text(), QString("他の&Option"));
    QCOMPARE(p->ButtonInsert->text(), QString("挿入(&I)"));
    // The palette opens in HREF mode with the relative-path box clear.
    QVERIFY(p->RadioButtonHREF->isChecked());
    QVERIFY(!p->CheckBoxRelativePath->isChecked());
    // Each label's mnemonic moves focus to the edit it names.
    QCOMPARE(p->Label1->buddy(), p->EditPath);
    QCOMPARE(p->Label2->buddy(), p->EditJump);
    QCOMPARE(p->Label3->buddy(), p->EditOption);
    // A second switch shows the same palette again.
    p->showMinimized();
    // The second trigger returns the same object and brings it back from minimized instead of
    // creating a new palette.
    QCOMPARE(open(), p);
    QVERIFY(!p->isMinimized());
}

// Switching to NAME greys out the path, browse and URL controls but leaves the typed path in
// place, so switching back to HREF inserts "a.html" again.
void TestLinkPalette::modesKeepThePath() {
    TLinkForm* p = open();
    p->EditPath->setText("a.html");
    QVERIFY(!p->EditJump->isEnabled());
    p->RadioButtonName->click();
    QVERIFY(!p->EditPath->isEnabled());
    QVERIFY(!p->ButtonPath->isEnabled());
    QVERIFY(!p->ButtonURL->isEnabled());
    QVERIFY(p->EditJump->isEnabled());
    p->EditJump->setText("top");
    // The document is empty, so the insert only stores the pair in TagFront, which is what the
    // test reads back.
    p->ButtonInsert->click();
    QCOMPARE(f->frame->TagFront, QString("<A NAME=\"top\">"));
    p->RadioButtonHREF->click();
    QVERIFY(p->EditPath->isEnabled() && p->ButtonPath->isEnabled() && p->ButtonURL->isEnabled());
    QVERIFY(!p->EditJump->isEnabled());
    p->ButtonInsert->click();
    QCOMPARE(f->frame->TagFront, QString("<A HREF=\"a.html\">"));
}

// Opening site/index.html makes site/ the document's folder. A file chosen with the relative box
// clear yields only its name ("a.gif"); with the box ticked it yields the path from the document's
// folder ("img/a.gif"). A cancelled dialog leaves the edit as it was.
void TestLinkPalette::pickAFile() {
    QVERIFY(QDir(f->dir.path()).mkpath("site/img"));
    QVERIFY(WriteFileBytes(f->Path("site/index.html"), "x"));
    f->ui.AnswerFile(f->Path("site/index.html"));
    f->frame->UpdateActions();
    f->frame->Action("FileOpen1")->trigger(); // CurrentFile is this page now
    TLinkForm* p = open();
    f->ui.AnswerFile(f->Path("site/img/a.gif"));
    p->ButtonPath->click();
    QCOMPARE(p->EditPath->text(), QString("a.gif"));
    QCOMPARE(f->ui.fileRequests.last().filters, QStringList({"全てのファイル|*.*"}));
    // The first browse starts in the document's folder; the second starts in the folder of the
    // file chosen last.
    QCOMPARE(f->ui.fileRequests.last().initialDir, f->Path("site/")); // the document's folder at first
    p->CheckBoxRelativePath->setChecked(true);
    f->ui.AnswerFile(f->Path("site/img/a.gif"));
    p->ButtonPath->click();
    QCOMPARE(p->EditPath->text(), QString("img/a.gif"));
    QCOMPARE(f->ui.fileRequests.last().initialDir, f->Path("site/img/")); // where the last choice was
    f->ui.AnswerCancel();
    p->ButtonPath->click();
    QCOMPARE(p->EditPath->text(), QString("img/a.gif"));
}

// Shortcut files are read as INI text, taking the URL key of [InternetShortcut]. A missing key, an
// empty value or unreadable bytes each leave the path untouched.
void TestLinkPalette::importAnAddress() {
    TLinkForm* p = open();
    p->EditPath->setText("keep.html");
    QVERIFY(WriteFileBytes(f->Path("site.url"), "[InternetShortcut]\r\nURL=https://Example.jp/Top\r\n"));
    QVERIFY(WriteFileBytes(f->Path("nokey.url"), "[InternetShortcut]\r\nIconIndex=0\r\n"));
    QVERIFY(WriteFileBytes(f->Path("empty.url"), "[InternetShortcut]\r\nURL=\r\n"));
    QVERIFY(WriteFileBytes(f->Path("junk.url"), QByteArray("\x00\xff\xfe[\x01]\x02=\x03", 9)));
    // None of these three files may raise a message; the final count of one message at the end
    // proves it.
    for (const char* name : {"nokey.url", "empty.url", "junk.url"}) {
        f->ui.AnswerFile(f->Path(name));
        p->ButtonURL->click();
        QCOMPARE(p->EditPath->text(), QString("keep.html"));
    }
    QCOMPARE(f->ui.fileRequests.last().filters, QStringList({"URLファイル(URLインポート)|*.url"}));
    // The relative-path box plays no part in an import.
    p->CheckBoxRelativePath->setChecked(true);
    f->ui.AnswerFile(f->Path("site.url"));
    p->ButtonURL->click();
    QCOMPARE(p->EditPath->text(), QString("https://Example.jp/Top"));
    // A file far too big for a shortcut is reported; the path stays.
    QVERIFY(WriteFileBytes(f->Path("big.url"), "[InternetShortcut]\r\nURL=" + QByteArray(2 << 20, 'x')));
    f->ui.AnswerFile(f->Path("big.url"));
    p->ButtonURL->click();
    QCOMPARE(p->EditPath->text(), QString("https://Example.jp/Top"));
    QCOMPARE(f->ui.Texts(),
             QStringList({"ファイル " + f->Path("big.url") + " はインターネットショートカットではありません"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
    QVERIFY(f->ui.messages.size() == 1);
    // Importing only fills the palette's edit and never touches the open document.
    QVERIFY(!doc->Modified());
}

// Insert wraps the selection in the pair and shows it in the status bar with ***** in place of the
// wrapped text. The stored pair is then reused by "HTMLRetry", and it is still stored when no
// document is open.
void TestLinkPalette::insertWrapsAndRemembers() {
    TLinkForm* p = open();
    p->EditPath->setText("docs/a.html");
    p->EditOption->setText("TARGET=_top");
    doc->Editor->setText("xlinkx");
    // SCI_SETSEL with anchor 1 and caret 5 selects "link" in "xlinkx", leaving one "x" on each
    // side.
    doc->Editor->SendScintilla(B::SCI_SETSEL, 1UL, 5L);
    p->ButtonInsert->click();
    QCOMPARE(doc->Text(), QString("x<A HREF=\"docs/a.html\" TARGET=_top>link</A>x"));
    QCOMPARE(f->frame->StatusPanels[2]->text(), QString("<A HREF=\"docs/a.html\" TARGET=_top>*****</A>"));
    // The pair wraps the next selection through "タグ再挿入".
    doc->Editor->setText("more");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 4L);
    // The retry action's enabled state is refreshed first so the trigger sees the new selection.
    f->frame->UpdateActions();
    f->frame->Action("HTMLRetry")->trigger();
    QCOMPARE(doc->Text(), QString("<A HREF=\"docs/a.html\" TARGET=_top>more</A>"));
    // Without a document the pair is still stored.
    doc->CloseWithoutQuery();
    // UseSmall is read from the frame at insert time, so changing it while the palette is open
    // still lowers the names; the option "TARGET=_top" keeps its case.
    f->frame->UseSmall = true;
    p->ButtonInsert->click();
    QCOMPARE(f->frame->TagFront, QString("<a href=\"docs/a.html\" TARGET=_top>"));
    QCOMPARE(f->frame->TagRear, QString("</a>"));
}

QTEST_MAIN(TestLinkPalette)
#include "tst_linkpalette.moc"
