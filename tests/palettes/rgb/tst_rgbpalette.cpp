// The RGB palette and its colour list editor: mixing, the colour text, the
// named colours and their file.
#include "documents/EditForm.h"
#include "palettes/rgb/ColorListForm.h"
#include "palettes/rgb/ColorListItems.h"
#include "palettes/rgb/ColorMix.h"
#include "palettes/rgb/RgbForm.h"
#include "platform/FontFit.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

namespace {
// Values are 0x00BBGGRR numbers. 33023 is 0x0080FF (R 255, G 128, B 0, orange) and 8388608 is
// 0x800000 (B 128, navy). "0x00FF00" is read as hexadecimal and "abc" as 0. The [Other] section
// must survive any rewrite.
const QByteArray kColors = "; my colours\r\n[ColorName]\r\n0=Orange\r\n1=Navy\r\n2=Hex\r\n3=Junk\r\n"
                           "[RGBNumber]\r\n0=33023\r\n1=8388608\r\n2=0x00FF00\r\n3=abc\r\n[Other]\r\nkeep=1\r\n";
}

// Each test gets a fresh fixture and opens the palette on a colour file it writes through open.
class TestRgbPalette : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* doc = nullptr;
    // A null QByteArray skips the write, so open(QByteArray()) reopens on the file exactly as the
    // previous close left it. A non-null text, even a short one, replaces the file first.
    TForm16* open(const QByteArray& colors = kColors) {
        if (!colors.isNull())
            WriteFileBytes(f->Path("colors.ini"), colors);
        f->frame->RGBPath = f->Path("colors.ini");
        f->frame->UpdateActions();
        f->frame->Action("ParetteRGB")->trigger();
        return Form16;
    }
    // Each setValue runs the palette's own update, so the value edits and colour text follow every
    // slider step.
    static void slide(TForm16* p, int r, int g, int b) {
        p->ScrollBars[0]->setValue(r);
        p->ScrollBars[1]->setValue(g);
        p->ScrollBars[2]->setValue(b);
    }
    // The mode combo is editable, and the palette reacts to its text, so a test can type a text
    // that names no mode.
    static void chooseMode(TForm16* p, const QString& text) { p->ComboBoxMode->setEditText(text); }
    // Emits activated as a user pick would; setCurrentIndex alone does not emit it.
    static void chooseColor(TForm16* p, int index) {
        p->ComboBoxColor->setCurrentIndex(index);
        emit p->ComboBoxColor->activated(index);
    }
    // Names of the palette's colour list in order, for comparing whole lists at once.
    QStringList names(TForm16* p) {
        QStringList list;
        for (const NamedColor& c : p->ColorList())
            list << c.name;
        return list;
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void mixing_data();
    void mixing();
    void startsBlackWithTheFirstEntryCurrent();
    void controls();
    void colourTextAndFontPair();
    void modeChanges();
    void namedColourSetsTheSliders();
    void randomNeverReaches255();
    void registerNames();
    void listEditor();
    void listEditorCancelChangesNothing();
    void fileIsRewrittenAtClose();
    void hugeAndOddFiles();
    void blankNamesAreRefused_data();
    void blankNamesAreRefused();
    void blankNamesInTheFileAreSkipped();
    void unchangedListLeavesTheFileAlone();
    void failedWriteKeepsThePaletteOpen();
    void listIsWrittenWhenTheProgramEnds();
    void failedWriteAtTheEndKeepsTheProgramRunning();
    void shippedColours();
};

void TestRgbPalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

void TestRgbPalette::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    if (Form16)
        Form16->close();
    delete f;
    QVERIFY(Form16.isNull());
}

// Slider values are given in the mode's own terms; value is the expected 0x00BBGGRR number.
void TestRgbPalette::mixing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("s1");
    QTest::addColumn<int>("s2");
    QTest::addColumn<int>("s3");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    QTest::newRow("orange") << int(ColorMode::Rgb) << 255 << 128 << 0 << false << "#FF8000" << 33023u;
    QTest::newRow("orange, lower case") << int(ColorMode::Rgb) << 255 << 128 << 0 << true << "#ff8000" << 33023u;
    // In YMC a slider takes away from one component: R = 255 − slider 3, G = 255 − slider 2, B =
    // 255 − slider 1. All zero is white, and Y 255 gives B 0, which is #FFFF00.
    QTest::newRow("YMC zero is white") << int(ColorMode::Ymc) << 0 << 0 << 0 << false << "#FFFFFF" << 0xFFFFFFu;
    QTest::newRow("yellow") << int(ColorMode::Ymc) << 255 << 0 << 0 << false << "#FFFF00" << 0x00FFFFu;
    QTest::newRow("cyan is slider 3") << int(ColorMode::Ymc) << 0 << 0 << 255 << false << "#00FFFF" << 0xFFFF00u;
    // Mode None ignores the sliders and returns the current colour {1, 2, 3} unchanged, which
    // gives 0x030201.
    QTest::newRow("no mode keeps the colour") << int(ColorMode::None) << 9 << 9 << 9 << false << "#010203" << 0x030201u;
}

// Checks the colour text and the packed value, then SlidersFor going back from the value. The
// round trip is skipped for None, since 9, 9, 9 never reached the colour.
void TestRgbPalette::mixing() {
    QFETCH(int, mode);
    QFETCH(int, s1);
    QFETCH(int, s2);
    QFETCH(int, s3);
    QFETCH(bool, small);
    QFETCH(QString, text);
    QFETCH(uint, value);
    // MixColor takes the mode, the three slider values and the current colour components.
    const Components c = MixColor(ColorMode(mode), {s1, s2, s3}, {1, 2, 3});
    QCOMPARE(ColorText(c, small), text);
    QCOMPARE(ColorValueOf(c), quint32(value));
    // And back: the sliders that show this colour in the same mode.
    if (ColorMode(mode) != ColorMode::None)
        QCOMPARE(SlidersFor(ColorMode(mode), value, {7, 7, 7}), Sliders({s1, s2, s3}));
}

// The list loads with entry 0 current and ListColor set to orange, yet the sliders, text and
// swatch stay black until a colour is picked.
void TestRgbPalette::startsBlackWithTheFirstEntryCurrent() {
    TForm16* p = open();
    QVERIFY(p);
    QCOMPARE(names(p), QStringList({"Orange", "Navy", "Hex", "Junk"}));
    QCOMPARE(p->ColorList()[1].value, 8388608u);
    QCOMPARE(p->ColorList()[2].value, 0x00FF00u); // "0x" hexadecimal
    QCOMPARE(p->ColorList()[3].value, 0u);        // not a number: black
    QCOMPARE(p->ComboBoxColor->currentIndex(), 0);
    QCOMPARE(p->ListColor(), 33023u);
    QCOMPARE(p->SliderValues(), Sliders({0, 0, 0}));
    QCOMPARE(p->Edit4->text(), QString("#000000"));
    QCOMPARE(p->PanelColorValue(), 0u);
    QCOMPARE(p->ComboBoxMode->currentText(), QString("RGB"));
    QCOMPARE(p->Labels[0]->text(), QString("R(&1)"));
}

// The switch is disabled while RGBPath names a missing file. The component edits are read-only and
// take three digits. Edit4 takes seven characters, "#" plus six hex digits.
void TestRgbPalette::controls() {
    QVERIFY(f->frame->ParetteToolBar->actions().contains(f->frame->Action("ParetteRGB")));
    f->frame->RGBPath = f->Path("none.ini");
    f->frame->UpdateActions();
    QVERIFY(!f->frame->Action("ParetteRGB")->isEnabled());
    TForm16* p = open();
    QCOMPARE(p->windowTitle(), QString("RGBパレット"));
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(447, 132)));
    QCOMPARE(p->GroupBox1->title(), QString("色成分数値"));
    QCOMPARE(p->GroupBox2->title(), QString("状態"));
    QCOMPARE(p->ButtonPaste->text(), QString("貼り付け(&P)"));
    QCOMPARE(p->ButtonFont->text(), QString("&FONTタグ"));
    QCOMPARE(p->ButtonRandom->text(), QString("ランダム(&R)"));
    QCOMPARE(p->ButtonRegister->text(), QString("追加(&A)"));
    QCOMPARE(p->ButtonList->text(), QString("編集(&E)..."));
    QCOMPARE(p->Label4->text(), QString("モード(&M)"));
    QCOMPARE(p->Label5->text(), QString("色リスト(&C)"));
    QCOMPARE(p->Label4->buddy(), p->ComboBoxMode);
    QCOMPARE(p->Label5->buddy(), p->ComboBoxColor);
    QVERIFY(p->ComboBoxMode->isEditable());
    QVERIFY(!p->ComboBoxColor->isEditable());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(p->Labels[i]->buddy(), p->ScrollBars[i]);
        QCOMPARE(p->ScrollBars[i]->maximum(), 255);
        QVERIFY(p->Edits[i]->isReadOnly());
        QCOMPARE(p->Edits[i]->maxLength(), 3);
    }
    QVERIFY(p->Edit4->isReadOnly());
    QCOMPARE(p->Edit4->maxLength(), 7);
    // Items are 16 pixels high, taller where the font's line with Japanese
    // names (and two pixels above and below it) needs more.
    QStyleOptionViewItem option;
    // With a 6-pixel font the line height plus 4 stays under 16, so the 16-pixel floor applies.
    const QModelIndex first = p->ComboBoxColor->model()->index(0, 0);
    option.font.setPixelSize(6);
    QCOMPARE(p->ComboBoxColor->itemDelegate()->sizeHint(option, first).height(), 16);
    option.font = p->ComboBoxColor->font();
    QCOMPARE(p->ComboBoxColor->itemDelegate()->sizeHint(option, first).height(),
             std::max(16, TextLineHeight(option.font) + 4));
}

// The colour text, the swatch and the packed value follow the sliders: 255, 128, 0 gives #FF8000
// and 33023. Paste replaces the selection with that text.
void TestRgbPalette::colourTextAndFontPair() {
    TForm16* p = open();
    slide(p, 255, 128, 0);
    QCOMPARE(p->Edits[0]->text(), QString("255"));
    QCOMPARE(p->Edits[1]->text(), QString("128"));
    QCOMPARE(p->Edit4->text(), QString("#FF8000"));
    QCOMPARE(p->PanelColorValue(), 33023u);
    QCOMPARE(SwatchColor(p->PanelColor), QColor(255, 128, 0));
    doc->Editor->setText("xselx");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 1UL, 4L);
    p->ButtonPaste->click();
    QCOMPARE(doc->Text(), QString("x#FF8000x"));
    f->frame->UseSmall = true;
    // After UseSmall is switched on, moving blue to 1 and back makes the palette rebuild the text,
    // now lower case.
    slide(p, 255, 128, 1);
    slide(p, 255, 128, 0);
    doc->Editor->setText("sel");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 3L);
    p->ButtonFont->click();
    QCOMPARE(doc->Text(), QString("<font color=\"#ff8000\">sel</font>"));
    QCOMPARE(f->frame->StatusPanels[2]->text(), QString("<font color=\"#ff8000\">*****</font>"));
    // FontColorPair with small false writes FONT COLOR and /FONT in upper case.
    QCOMPARE(FontColorPair("#FF8000", false).front, QString("<FONT COLOR=\"#FF8000\">"));
    QCOMPARE(FontColorPair("#FF8000", false).rear, QString("</FONT>"));
}

// The mode change works from the list entry when one is selected and from zero sliders when none
// is.
void TestRgbPalette::modeChanges() {
    // With no list entry selected: the sliders go to 0 (white in YMC, black
    // back in RGB).
    TForm16* p = open(QByteArray("[ColorName]\r\n"));
    QCOMPARE(p->ComboBoxColor->count(), 0);
    slide(p, 10, 20, 30);
    chooseMode(p, "YMC");
    QCOMPARE(p->SliderValues(), Sliders({0, 0, 0}));
    QCOMPARE(p->Edit4->text(), QString("#FFFFFF"));
    QCOMPARE(p->Labels[0]->text(), QString("Y(&1)"));
    QCOMPARE(p->Labels[1]->text(), QString("M(&2)"));
    QCOMPARE(p->Labels[2]->text(), QString("C(&3)"));
    p->ScrollBars[0]->setValue(255);
    QCOMPARE(p->Edit4->text(), QString("#FFFF00"));
    chooseMode(p, "RGB");
    QCOMPARE(p->Edit4->text(), QString("#000000"));
    QCOMPARE(p->Labels[2]->text(), QString("B(&3)"));
    // A typed text that names no mode: captions and colour stay.
    slide(p, 1, 2, 3);
    chooseMode(p, "RG");
    QCOMPARE(p->Labels[0]->text(), QString("R(&1)"));
    QCOMPARE(p->Edit4->text(), QString("#010203"));
    // A text that names no mode still zeroes the sliders, but the captions and the colour text
    // keep their previous values.
    QCOMPARE(p->SliderValues(), Sliders({0, 0, 0}));
    p->close();
    // With an entry selected, the list colour in the new mode.
    p = open();
    slide(p, 1, 2, 3);
    chooseMode(p, "YMC");
    // Orange 0x0080FF in YMC gives Y = 255 − 0 = 255, M = 255 − 128 = 127 and C = 255 − 255 = 0.
    QCOMPARE(p->SliderValues(), Sliders({255, 127, 0})); // orange: Y 255, M 127, C 0
    QCOMPARE(p->Edit4->text(), QString("#FF8000"));
}

// Picking Navy (0x800000) sets RGB sliders to 0, 0, 128. In YMC, picking orange gives 255, 127, 0.
void TestRgbPalette::namedColourSetsTheSliders() {
    TForm16* p = open();
    chooseColor(p, 1);
    QCOMPARE(p->ListColor(), 8388608u);
    QCOMPARE(p->SliderValues(), Sliders({0, 0, 128}));
    QCOMPARE(p->Edit4->text(), QString("#000080"));
    chooseMode(p, "YMC");
    chooseColor(p, 0);
    QCOMPARE(p->SliderValues(), Sliders({255, 127, 0}));
}

// Across 2000 clicks each random slider value stays in 0 to 254, and at least one click must move
// away from black so a stuck generator fails.
void TestRgbPalette::randomNeverReaches255() {
    TForm16* p = open();
    bool changed = false;
    for (int i = 0; i < 2000; ++i) {
        p->ButtonRandom->click();
        for (int v : p->SliderValues())
            QVERIFY(v >= 0 && v < 255);
        changed = changed || p->SliderValues() != Sliders({0, 0, 0});
    }
    QVERIFY(changed);
}

// A new name is appended with the current mix: sliders 1, 2, 3 give 0x030201. Names compare
// case-sensitively, so "orange" is a sixth entry. A duplicate asks Yes/No: No changes nothing, and
// Yes overwrites the entry in place and selects it. An empty answer or a cancel adds nothing.
void TestRgbPalette::registerNames() {
    TForm16* p = open();
    slide(p, 1, 2, 3);
    // A new name is appended and selected; the sliders stay.
    f->ui.answers.push_back(QString("Mine"));
    p->ButtonRegister->click();
    QCOMPARE(names(p), QStringList({"Orange", "Navy", "Hex", "Junk", "Mine"}));
    QCOMPARE(p->ComboBoxColor->currentIndex(), 4);
    QCOMPARE(p->ColorList()[4].value, 0x030201u);
    QCOMPARE(p->SliderValues(), Sliders({1, 2, 3}));
    QCOMPARE(f->ui.lastInputBox, QStringList({"RGBパレット", "色の名前を入力してください。", ""}));
    // Another case is another name.
    f->ui.answers.push_back(QString("orange"));
    p->ButtonRegister->click();
    QCOMPARE(p->ComboBoxColor->count(), 6);
    // The same name: asked; No changes nothing.
    p->ComboBoxColor->setCurrentIndex(1);
    f->ui.answers.push_back(QString("Orange"));
    f->ui.AnswerButton(MsgResult::No);
    p->ButtonRegister->click();
    QCOMPARE(f->ui.messages.last().text, QString("色名Orangeは存在します。上書きしますか?"));
    QCOMPARE(f->ui.messages.last().title, QString("RGBパレット"));
    QCOMPARE(f->ui.messages.last().icon, MsgIcon::Exclamation);
    QCOMPARE(f->ui.messages.last().buttons, MsgButtons::YesNo);
    QCOMPARE(p->ColorList()[0].value, 33023u);
    QCOMPARE(p->ComboBoxColor->currentIndex(), 1);
    // Yes: the entry takes the colour in its place and is selected.
    f->ui.answers.push_back(QString("Orange"));
    f->ui.AnswerButton(MsgResult::Yes);
    p->ButtonRegister->click();
    QCOMPARE(p->ColorList()[0], (NamedColor{"Orange", 0x030201u}));
    QCOMPARE(p->ComboBoxColor->currentIndex(), 0);
    QCOMPARE(p->ComboBoxColor->count(), 6);
    // Empty or cancelled: nothing.
    f->ui.answers.push_back(QString());
    p->ButtonRegister->click();
    f->ui.AnswerCancel();
    p->ButtonRegister->click();
    QCOMPARE(p->ComboBoxColor->count(), 6);
}

// The editor works on its own copy of the palette's list. Up on the first row and Down on the last
// do nothing, so Orange moves from row 0 to row 3 and stops. OK copies the list back with each
// colour kept beside its name, clears the palette's selection, and keeps ListColor and the
// sliders.
void TestRgbPalette::listEditor() {
    TForm16* p = open();
    chooseColor(p, 1);
    const quint32 listColor = p->ListColor();
    TFormColorList editor(*p);
    QCOMPARE(editor.windowTitle(), QString("色リスト"));
    QCOMPARE(editor.size(), Designed(&editor, QSize(214, 207)));
    QCOMPARE(editor.ButtonUp->text(), QString("↑&Up"));
    QCOMPARE(editor.ButtonDown->text(), QString("↓&Down"));
    QCOMPARE(editor.ButtonDel->text(), QString("削除(&R)"));
    QCOMPARE(editor.ButtonOK->text(), QString("&OK"));
    QCOMPARE(editor.ButtonCancel->text(), QString("&Cancel"));
    QCOMPARE(editor.ListBoxColor->count(), 4);
    auto editorNames = [&] {
        QStringList list;
        for (const NamedColor& c : ColorItems(*editor.ListBoxColor->model()))
            list << c.name;
        return list;
    };
    // Nothing selected: nothing moves.
    editor.ButtonUp->click();
    editor.ButtonDown->click();
    editor.ButtonDel->click();
    QCOMPARE(editorNames(), QStringList({"Orange", "Navy", "Hex", "Junk"}));
    editor.ListBoxColor->setCurrentRow(0);
    editor.ButtonUp->click(); // the first cannot go up
    editor.ButtonDown->click();
    editor.ButtonDown->click();
    editor.ButtonDown->click();
    editor.ButtonDown->click(); // the last cannot go down
    QCOMPARE(editorNames(), QStringList({"Navy", "Hex", "Junk", "Orange"}));
    QCOMPARE(editor.ListBoxColor->currentRow(), 3);
    editor.ListBoxColor->setCurrentRow(1);
    editor.ButtonDel->click();
    QCOMPARE(editorNames(), QStringList({"Navy", "Junk", "Orange"}));
    editor.ButtonOK->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(names(p), QStringList({"Navy", "Junk", "Orange"}));
    QCOMPARE(p->ColorList()[2].value, 33023u); // colours move with their names
    QCOMPARE(p->ComboBoxColor->currentIndex(), -1);
    QCOMPARE(p->ListColor(), listColor);
    QCOMPARE(p->SliderValues(), Sliders({0, 0, 128}));
    // With no entry selected a mode change sets the sliders to 0.
    chooseMode(p, "YMC");
    QCOMPARE(p->SliderValues(), Sliders({0, 0, 0}));
}

// Neither Cancel inside the modal run nor reject on a directly built editor touches the palette's
// list or its selection.
void TestRgbPalette::listEditorCancelChangesNothing() {
    TForm16* p = open();
    const QList<NamedColor> before = p->ColorList();
    // Through the palette's button, run modally and cancelled.
    f->ui.AnswerModal([](QDialog& d) {
        auto& editor = static_cast<TFormColorList&>(d);
        editor.ListBoxColor->setCurrentRow(0);
        editor.ButtonDel->click();
        editor.ButtonDel->click();
        editor.ButtonCancel->click();
        return d.result();
    });
    p->ButtonList->click();
    QCOMPARE(p->ColorList(), before);
    // Closed any other way: the same.
    {
        TFormColorList editor(*p);
        editor.ListBoxColor->setCurrentRow(2);
        editor.ButtonDel->click();
        editor.reject();
    }
    QCOMPARE(p->ColorList(), before);
    QCOMPARE(p->ComboBoxColor->currentIndex(), 0);
}

// Loading stops at the first missing key, so key 3 ("D") is never read. At close the list is
// rewritten: untouched sections come first, then [ColorName] and [RGBNumber] renumbered from 0.
// "赤" was registered with R 255 and so is stored as 255 (0x0000FF).
void TestRgbPalette::fileIsRewrittenAtClose() {
    // Keys 0, 1 and 3: only 0 and 1 load, and key 3 is gone after the close.
    TForm16* p = open("[ColorName]\r\n0=A\r\n1=B\r\n3=D\r\n[RGBNumber]\r\n0=1\r\n1=2\r\n3=4\r\n[Other]\r\nk=v\r\n");
    QCOMPARE(names(p), QStringList({"A", "B"}));
    slide(p, 255, 0, 0);
    f->ui.answers.push_back(QString("赤"));
    p->ButtonRegister->click();
    QVERIFY(p->close());
    QVERIFY(Form16.isNull());
    QCOMPARE(
        ReadFileBytes(f->Path("colors.ini")),
        QByteArray("[Other]\r\nk=v\r\n[ColorName]\r\n0=A\r\n1=B\r\n2=赤\r\n[RGBNumber]\r\n0=1\r\n1=2\r\n2=255\r\n"));
    // The next palette reads the file again.
    p = open(QByteArray());
    QCOMPARE(names(p), QStringList({"A", "B", "赤"}));
    // Every entry deleted: both sections are gone.
    p->SetColorList({});
    QVERIFY(p->close());
    QCOMPARE(ReadFileBytes(f->Path("colors.ini")), QByteArray("[Other]\r\nk=v\r\n"));
    p = open(QByteArray());
    QCOMPARE(p->ComboBoxColor->count(), 0);
}

// 10000 entries load. Value 9999 is 3000 nines and falls back to black. Keys where i % 3 == 0
// store −i, so entry 3 holds −3.
void TestRgbPalette::hugeAndOddFiles() {
    QByteArray text = "[ColorName]\r\n";
    const int n = 10000;
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(i) + "=c" + QByteArray::number(i) + "\r\n";
    text += "[RGBNumber]\r\n";
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(i) + "=" + (i == 9999 ? QByteArray(3000, '9') : QByteArray::number(i % 3 ? i : -i)) +
                "\r\n";
    TForm16* p = open(text);
    QCOMPARE(p->ComboBoxColor->count(), n);
    QCOMPARE(p->ColorList()[9999].value, 0u); // not a number (too long): black
    QCOMPARE(qint32(p->ColorList()[3].value), -3);
    const QString longName = QString(2047, u'x');
    // quint32(−3) is 0xFFFFFFFD, so R is FD and G and B are FF, giving "#FDFFFF" once picked. A
    // 2047-character name and markup characters must come back unchanged.
    p->SetColorList({{longName, 1}, {"<b>\"'&", quint32(-3)}});
    QVERIFY(p->close());
    p = open(QByteArray());
    QCOMPARE(p->ColorList()[0].name, longName);
    QCOMPARE(p->ColorList()[1], (NamedColor{"<b>\"'&", quint32(-3)})); // a negative colour survives the round
    chooseColor(p, 1);
    QCOMPARE(p->Edit4->text(), QString("#FDFFFF"));
}

void TestRgbPalette::blankNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << "  ";
    QTest::newRow("a tab") << "\t";
    QTest::newRow("an ideographic space") << "\u3000";
}

// Spaces, a tab and an ideographic space all count as blank. Each raises an Exclamation message
// with an Ok button and leaves the list unchanged.
void TestRgbPalette::blankNamesAreRefused() {
    QFETCH(QString, name);
    TForm16* p = open();
    f->ui.answers.push_back(name);
    p->ButtonRegister->click();
    QCOMPARE(f->ui.Texts(), QStringList({"空白だけの名前は登録できません。色の名前を入力してください。"}));
    QCOMPARE(f->ui.messages[0].title, QString("RGBパレット"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::Ok);
    QCOMPARE(names(p), QStringList({"Orange", "Navy", "Hex", "Junk"}));
}

// Keys 1 and 3 hold blanks and are skipped, while key 5 is empty and ends the list, so G is never
// read. Each kept name takes the value of its own key: A 1, C 3, E 5. F is registered with the
// black the palette opens with, so it is written as 0.
void TestRgbPalette::blankNamesInTheFileAreSkipped() {
    // A name of blanks (stored by an earlier version) no longer ends the
    // list; each name keeps the colour of its own number. A name with
    // nothing after "=" still ends it.
    TForm16* p = open("[ColorName]\r\n0=A\r\n1=  \r\n2=C\r\n3=\t\r\n4=E\r\n5=\r\n6=G\r\n"
                      "[RGBNumber]\r\n0=1\r\n1=2\r\n2=3\r\n3=4\r\n4=5\r\n5=6\r\n6=7\r\n");
    QCOMPARE(p->ColorList(), QList<NamedColor>({{"A", 1}, {"C", 3}, {"E", 5}}));
    // Written back, the list has no gaps.
    f->ui.answers.push_back(QString("F"));
    p->ButtonRegister->click();
    QVERIFY(p->close());
    QCOMPARE(ReadFileBytes(f->Path("colors.ini")),
             QByteArray("[ColorName]\r\n0=A\r\n1=C\r\n2=E\r\n3=F\r\n[RGBNumber]\r\n0=1\r\n1=3\r\n2=5\r\n3=0\r\n"));
}

// The file keeps its bytes, gaps, comment and section order intact whenever the list is equal to
// what was loaded, including after SetColorList with that same list and when the program ends.
void TestRgbPalette::unchangedListLeavesTheFileAlone() {
    // Entries after a gap, a comment and the order of the sections stay as
    // they are while the list is not changed: at the palette's close, at
    // the program's end, and after the list editor's OK on the same list.
    const QByteArray text = "[RGBNumber]\r\n0=1\r\n2=3\r\n; mine\r\n[ColorName]\r\n0=A\r\n2=C\r\n";
    TForm16* p = open(text);
    QCOMPARE(names(p), QStringList({"A"}));
    QVERIFY(p->close());
    QCOMPARE(ReadFileBytes(f->Path("colors.ini")), text);
    p = open(QByteArray());
    p->SetColorList(p->ColorList());
    doc->CloseWithoutQuery();
    QVERIFY(f->Close());
    QCOMPARE(ReadFileBytes(f->Path("colors.ini")), text);
}

// A failed write makes close return false, and the palette stays open with its list. Once the
// folder exists again, the next close writes the file.
void TestRgbPalette::failedWriteKeepsThePaletteOpen() {
    // The colour file's folder vanishes while the palette is open.
    QVERIFY(QDir(f->dir.path()).mkdir("gone"));
    QVERIFY(WriteFileBytes(f->Path("gone/colors.ini"), "[ColorName]\r\n0=A\r\n[RGBNumber]\r\n0=1\r\n"));
    f->frame->RGBPath = f->Path("gone/colors.ini");
    f->frame->UpdateActions();
    f->frame->Action("ParetteRGB")->trigger();
    TForm16* p = Form16;
    QVERIFY(p);
    p->SetColorList({{"A", 1}, {"B", 2}});
    QVERIFY(QDir(f->Path("gone")).removeRecursively());
    QVERIFY(!p->close());
    QCOMPARE(Form16.data(), p);
    QCOMPARE(f->ui.Texts(), QStringList({f->Path("gone/colors.ini") + " に書き込めません"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
    QCOMPARE(names(p), QStringList({"A", "B"}));
    // Once the folder is back, the close writes the list.
    QVERIFY(QDir(f->dir.path()).mkdir("gone"));
    QVERIFY(p->close());
    QVERIFY(ReadFileBytes(f->Path("gone/colors.ini")).contains("1=B"));
}

// Ending the program writes the open palette's list and also creates the settings file.
void TestRgbPalette::listIsWrittenWhenTheProgramEnds() {
    TForm16* p = open();
    f->ui.answers.push_back(QString("Black"));
    p->ButtonRegister->click();
    doc->CloseWithoutQuery();
    QVERIFY(f->Close());
    QVERIFY(ReadFileBytes(f->Path("colors.ini")).contains("4=Black"));
    QVERIFY(QFile::exists(f->SettingsPath()));
}

// When the colour file cannot be written at the end, the program asks whether to end without
// saving. No keeps it running and leaves the settings unwritten. Once the folder is back, Close
// succeeds.
void TestRgbPalette::failedWriteAtTheEndKeepsTheProgramRunning() {
    QVERIFY(QDir(f->dir.path()).mkdir("gone"));
    QVERIFY(WriteFileBytes(f->Path("gone/colors.ini"), "[ColorName]\r\n0=A\r\n"));
    f->frame->RGBPath = f->Path("gone/colors.ini");
    f->frame->UpdateActions();
    f->frame->Action("ParetteRGB")->trigger();
    QVERIFY(Form16);
    Form16->SetColorList({{"B", 2}});
    QVERIFY(QDir(f->Path("gone")).removeRecursively());
    doc->CloseWithoutQuery();
    f->ui.AnswerButton(MsgResult::No); // stay rather than end without it
    QVERIFY(!f->Close());
    QCOMPARE(f->ui.Texts(),
             QStringList({f->Path("gone/colors.ini") + " に書き込めません", "設定を保存せずに終了しますか？"}));
    QVERIFY(!QFile::exists(f->SettingsPath())); // the settings wait too
    QVERIFY(Form16);
    QVERIFY(QDir(f->dir.path()).mkdir("gone"));
    QVERIFY(f->Close());
}

// Reads the shipped file directly, without opening a palette, and spot-checks an English and a
// Japanese name.
void TestRgbPalette::shippedColours() {
    IniFile file(LARKSPUR_SOURCE_DIR "/data/colors.ini");
    const QList<NamedColor> list = ReadColorList(file);
    QVERIFY(list.size() >= 148 + 228);
    auto find = [&](const QString& name) {
        for (const NamedColor& c : list)
            if (c.name == name)
                return c.value;
        // An absent name returns 0xFFFFFFFF, which none of the expected colours below equals, so a
        // missing name fails its comparison.
        return quint32(0xFFFFFFFF);
    };
    QCOMPARE(find("orange"), ColorValue(QColor(255, 165, 0)));
    QCOMPARE(find("rebeccapurple"), ColorValue(QColor(0x66, 0x33, 0x99)));
    QCOMPARE(find("桜色"), ColorValue(QColor(0xfc, 0xc9, 0xb9)));
}

QTEST_MAIN(TestRgbPalette)
#include "tst_rgbpalette.moc"
