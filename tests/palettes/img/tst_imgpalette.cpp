// The image palette: its IMG tag, browsing with the size reader.
#include "documents/EditForm.h"
#include "palettes/img/ImgComposition.h"
#include "palettes/img/ImgForm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

namespace {
// The fixture image folder, rooted at the LARKSPUR_FIXTURES macro given at build time.
const QString kImages = QStringLiteral(LARKSPUR_FIXTURES "/images/");
}

class TestImgPalette : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* doc = nullptr;
    // Opens the image palette through its action after refreshing action states and returns the
    // ImgForm global.
    TImgForm* open() {
        f->frame->UpdateActions();
        f->frame->Action("ParetteImg")->trigger();
        return ImgForm;
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void compose_data();
    void compose();
    void controlsAndDefaults();
    void browsingFillsTheSize_data();
    void browsingFillsTheSize();
    void browsingWithoutReadingTheSize();
    void unreadableImages_data();
    void unreadableImages();
    void okReplacesTheSelection();
};

void TestImgPalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

void TestImgPalette::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    if (ImgForm)
        ImgForm->close();
    delete f;
    QVERIFY(ImgForm.isNull());
}

void TestImgPalette::compose_data() {
    QTest::addColumn<QString>("src");
    QTest::addColumn<bool>("size");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("tag");
    // WIDTH and HEIGHT are written only when size is true, and their strings are used as they
    // stand.
    QTest::newRow("upper case") << "img/a.gif" << true << "" << false
                                << "<IMG SRC=\"img/a.gif\" WIDTH=\"320\" HEIGHT=\"240\">";
    QTest::newRow("lower case") << "img/a.gif" << true << "" << true
                                << "<img src=\"img/a.gif\" width=\"320\" height=\"240\">";
    // The option text follows after one blank, without quotes or any check.
    QTest::newRow("no size, an option") << "img/a.gif" << false << "BORDER=0" << false
                                        << "<IMG SRC=\"img/a.gif\" BORDER=0>";
    // A blank option still gets its separating blank, so two blanks come before ">".
    QTest::newRow("blanks are an option") << "a.gif" << false << " " << false << "<IMG SRC=\"a.gif\"  >";
    // Lower case changes only the tag and attribute names. The SRC value and the option text keep
    // their case.
    QTest::newRow("values keep their case")
        << "IMG/A.GIF" << false << "ALT=\"Top\"" << true << "<img src=\"IMG/A.GIF\" ALT=\"Top\">";
    // An empty source still writes an empty SRC attribute.
    QTest::newRow("empty source") << "" << false << "" << false << "<IMG SRC=\"\">";
}

void TestImgPalette::compose() {
    QFETCH(QString, src);
    QFETCH(bool, size);
    QFETCH(QString, option);
    QFETCH(bool, small);
    QFETCH(QString, tag);
    // Width and height are always "320" and "240", so the rows differ only in source, size switch,
    // option and case.
    ImgOptions o;
    o.src = src;
    o.size = size;
    o.width = "320";
    o.height = "240";
    o.option = option;
    o.useSmall = small;
    QCOMPARE(ComposeImg(o), tag);
}

void TestImgPalette::controlsAndDefaults() {
    // The palette's action is also on the palettes tool bar.
    QVERIFY(f->frame->ParetteToolBar->actions().contains(f->frame->Action("ParetteImg")));
    TImgForm* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("画像パレット"));
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(206, 162)));
    QCOMPARE(p->Label3->text(), QString("&SRC"));
    QCOMPARE(p->ButtonFile->text(), QString("参照(&C)"));
    QCOMPARE(p->CheckBoxRelativePath->text(), QString("↑相対パスを使う(&R)"));
    QCOMPARE(p->GroupBox2->title(), QString("画像サイズ"));
    QCOMPARE(p->SizeCheckBox->text(), QString("指定(&D)"));
    QCOMPARE(p->AutoSizeCheckBox->text(), QString("参照時に自動(&I)"));
    QCOMPARE(p->Label4->text(), QString("&WIDTH"));
    QCOMPARE(p->Label5->text(), QString("&HEIGHT"));
    QCOMPARE(p->Label6->text(), QString("付加オプション↓(&A)"));
    QCOMPARE(p->ButtonOK->text(), QString("&OK"));
    // Defaults: the size and automatic-size boxes are ticked, relative paths are off, and width
    // and height both read "0".
    QVERIFY(p->SizeCheckBox->isChecked());
    QVERIFY(p->AutoSizeCheckBox->isChecked());
    QVERIFY(!p->CheckBoxRelativePath->isChecked());
    QCOMPARE(p->Width->text(), QString("0"));
    QCOMPARE(p->Height->text(), QString("0"));
    // Each label's buddy is the field its mnemonic moves focus to.
    QCOMPARE(p->Label4->buddy(), p->Width);
    QCOMPARE(p->Label6->buddy(), p->OptionEdit);
    // "0" and "0" go out as they stand.
    p->ButtonOK->click();
    // The new document has no selection, so the tag is the whole text, with an empty SRC.
    QCOMPARE(doc->Text(), QString("<IMG SRC=\"\" WIDTH=\"0\" HEIGHT=\"0\">"));
}

// One row per format the reader supports. Each of these fixtures is expected to read as 37 by 21.
void TestImgPalette::browsingFillsTheSize_data() {
    QTest::addColumn<QString>("file");
    for (const char* name :
         {"tiny.gif", "tiny.xbm", "tiny.jpg", "tiny.png", "tiny.webp", "tiny-lossless.webp", "tiny.avif"})
        QTest::newRow(name) << QString(name);
}

void TestImgPalette::browsingFillsTheSize() {
    QFETCH(QString, file);
    TImgForm* p = open();
    // AnswerFile scripts the file dialog's result for the next browse click.
    f->ui.AnswerFile(kImages + file);
    p->ButtonFile->click();
    // With relative paths off and no saved document, SRC gets only the file name, not the full
    // path.
    QCOMPARE(p->SRCEdit->text(), file);
    QCOMPARE(p->Width->text(), QString("37"));
    QCOMPARE(p->Height->text(), QString("21"));
    // The dialog gets a single filter made of a description, a bar, and the extensions joined by
    // semicolons.
    QCOMPARE(f->ui.fileRequests.last().filters,
             QStringList({"WWW画像ファイル|*.gif;*.xbm;*.jpeg;*.jpg;*.jpe;*.jfif;*.png;*.webp;*.svg;*.avif"}));
}

// Opens site/index.html through FileOpen1 so the document has a folder on disk for relative paths
// to start from.
void TestImgPalette::browsingWithoutReadingTheSize() {
    QVERIFY(QDir(f->dir.path()).mkpath("site/img"));
    QVERIFY(WriteFileBytes(f->Path("site/index.html"), "x"));
    QVERIFY(QFile::copy(kImages + "tiny.png", f->Path("site/img/a.png")));
    f->ui.AnswerFile(f->Path("site/index.html"));
    f->frame->UpdateActions();
    f->frame->Action("FileOpen1")->trigger();
    TImgForm* p = open();
    // With relative paths on, browsing site/img/a.png fills SRC with img/a.png, relative to the
    // document's folder.
    p->CheckBoxRelativePath->setChecked(true);
    p->Width->setText("640");
    p->Height->setText("480");
    // Without "指定" the size is neither read nor written.
    p->SizeCheckBox->setChecked(false);
    f->ui.AnswerFile(f->Path("site/img/a.png"));
    p->ButtonFile->click();
    QCOMPARE(p->SRCEdit->text(), QString("img/a.png"));
    QCOMPARE(p->Width->text(), QString("640"));
    // Without "参照時に自動" browsing keeps the size typed by hand.
    p->SizeCheckBox->setChecked(true);
    p->AutoSizeCheckBox->setChecked(false);
    f->ui.AnswerFile(f->Path("site/img/a.png"));
    p->ButtonFile->click();
    QCOMPARE(p->Height->text(), QString("480"));
    p->AutoSizeCheckBox->setChecked(true);
    f->ui.AnswerFile(f->Path("site/img/a.png"));
    p->ButtonFile->click();
    // With both boxes ticked, the size is read and replaces the hand-typed 640.
    QCOMPARE(p->Width->text(), QString("37"));
    // The next dialog opens in the folder of the last chosen file, with a trailing slash.
    QCOMPARE(f->ui.fileRequests.last().initialDir, f->Path("site/img/"));
    // A type the reader does not know: the status bar says so, the sizes stay.
    f->ui.AnswerFile(f->Path("site/index.html"));
    p->ButtonFile->click();
    QCOMPARE(p->Width->text(), QString("37"));
    QCOMPARE(p->Height->text(), QString("21"));
    QCOMPARE(f->frame->StatusBar->currentMessage(), f->Path("site/index.html") + " の大きさを読み取れませんでした");
    f->ui.AnswerCancel();
    p->ButtonFile->click();
    // A cancelled dialog changes nothing: SRC still holds the name from the failed browse before
    // it.
    QCOMPARE(p->SRCEdit->text(), QString("index.html"));
}

void TestImgPalette::unreadableImages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: the file is gone
    QTest::newRow("broken JPEG") << "broken.jpg" << QByteArray("not a jpeg");
    QTest::newRow("GIF without a size") << "empty.gif" << QByteArray("GIF89a");
    QTest::newRow("PNG without a header") << "junk.png" << QByteArray("\x89PNG junk");
    // Empty bytes mean no file is written, so the chosen path does not exist when it is browsed.
    QTest::newRow("vanished after the dialog") << "gone.png" << QByteArray();
}

void TestImgPalette::unreadableImages() {
    // The source changes; the sizes stay as they were (never WIDTH="0"), and
    // the status bar says why.
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    TImgForm* p = open();
    // A valid GIF is browsed first so that 37 and 21 are in the fields for the failed browse to
    // leave alone.
    f->ui.AnswerFile(kImages + "tiny.gif");
    p->ButtonFile->click();
    if (!bytes.isEmpty())
        QVERIFY(WriteFileBytes(f->Path(name), bytes));
    f->ui.AnswerFile(f->Path(name));
    p->ButtonFile->click();
    QCOMPARE(p->SRCEdit->text(), name);
    QCOMPARE(p->Width->text(), QString("37"));
    QCOMPARE(p->Height->text(), QString("21"));
    QCOMPARE(f->frame->StatusBar->currentMessage(), f->Path(name) + " の大きさを読み取れませんでした");
    // The failure is reported only on the status bar, with no message box, and nothing is inserted
    // into the document.
    QVERIFY(f->ui.messages.isEmpty());
    QVERIFY(!doc->Modified());
}

void TestImgPalette::okReplacesTheSelection() {
    TImgForm* p = open();
    p->SRCEdit->setText("img/a.gif");
    p->Width->setText("320");
    p->Height->setText("240");
    doc->Editor->setText("xoldx");
    // Selects "old" inside "xoldx", from 1 to 4, so the tag replaces it between the two x's.
    doc->Editor->SendScintilla(B::SCI_SETSEL, 1UL, 4L);
    p->ButtonOK->click();
    QCOMPARE(doc->Text(), QString("x<IMG SRC=\"img/a.gif\" WIDTH=\"320\" HEIGHT=\"240\">x"));
    // An IMG tag has no closing half, so TagRear is empty and status panel 2 shows the tag alone.
    QCOMPARE(f->frame->TagRear, QString());
    QCOMPARE(f->frame->StatusPanels[2]->text(), QString("<IMG SRC=\"img/a.gif\" WIDTH=\"320\" HEIGHT=\"240\">"));
    // "タグ再挿入" puts the same tag in place of the next selection.
    doc->Editor->setText("sel");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 3L);
    f->frame->UpdateActions();
    f->frame->Action("HTMLRetry")->trigger();
    // "HTMLRetry" replaces the new selection with the same tag.
    QCOMPARE(doc->Text(), QString("<IMG SRC=\"img/a.gif\" WIDTH=\"320\" HEIGHT=\"240\">"));
}

QTEST_MAIN(TestImgPalette)
#include "tst_imgpalette.moc"
