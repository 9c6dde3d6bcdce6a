// The tag inspector and its numeric pad: the definition file's rules, the
// composition of what is inserted, the rows and their buttons, the three
// modes, and the vocabulary shipped in data/.
#include "app/PaletteSwitches.h"
#include "documents/EditForm.h"
#include "insert/Markup.h"
#include "palettes/tagins/Form10key.h"
#include "palettes/tagins/TagComposition.h"
#include "html/TagDefinitions.h"
#include "palettes/tagins/TagInsForm.h"
#include "platform/FontEffectsDialog.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

// Definition file built around edge cases. init points the frame's InsPath at it, and open() uses
// it by default.
static const QString kEdge = QStringLiteral(LARKSPUR_FIXTURES "/tagdefs-edge.ini");
// The definition file that ships with the program; shippedVocabulary checks its contents.
static const QString kShipped = QStringLiteral(LARKSPUR_SOURCE_DIR "/data/tagdefs.ini");

// Each test starts with a frame whose definition path is the edge fixture, plus one new document.
// Cleanup requires that no unexpected prompt appeared and that every scripted answer was used.
class TestTagInspector : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* doc = nullptr;
    // Sets the frame's definition path before triggering the action, so the palette reads the
    // given file. Returns the global palette pointer.
    TTagInsForm* open(const QString& definitions = kEdge);
    // Selects entries by their visible text. If an entry is absent, findText gives -1, and
    // setCurrentIndex(-1) leaves nothing selected.
    void choose(TTagInsForm* p, const QString& group, const QString& tag);
    // Builds an AttributeState in member order name, ticked, enabled, value. The parameters put
    // value before enabled so that most rows can leave both out.
    static AttributeState row(const QString& name, bool ticked, const QString& value = {}, bool enabled = true) {
        return {name, ticked, enabled, value};
    }

private Q_SLOTS:
    void init();
    void cleanup();

    // Pure parts.
    void compose_data();
    void compose();
    void markup();
    void definitionRules();
    void definitionFileThatIsHugeOrHostile();

    // The palette.
    void switchFollowsTheDefinitionFile();
    void layoutAndFocus();
    void rowsFollowTheTag();
    void editsOfTheFileShowAtTheNextTagChange();
    void typingTicksTheRow();
    void colourButton();
    void pathButton();
    void styleButton();
    void numberButton();
    void insertInThreeModes();
    void editTagUnderTheCaret_data();
    void editTagUnderTheCaret();
    void editTagOutsideATagDoesNothing();
    void emptyDefinitionFile();
    void ownMnemonicsWin();
    void closeFreesThePalette();
    void ctrlF4ClosesTheActiveWindow();
    void styleDialogEndsAsAWhole();

    // The numeric pad.
    void numericPad();

    // The shipped vocabulary.
    void shippedVocabulary();
};

void TestTagInspector::init() {
    f = new FrameFixture;
    f->Start();
    f->frame->InsPath = kEdge;
    doc = f->frame->NewEditForm();
}

void TestTagInspector::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    // A scripted answer left unused means a dialog the test expected never opened.
    QVERIFY(f->ui.answers.empty());
    delete f;
    // The palette pointer must be null once the fixture is deleted, so the palette goes with its
    // frame.
    QVERIFY(TagInsForm.isNull());
}

TTagInsForm* TestTagInspector::open(const QString& definitions) {
    f->frame->InsPath = definitions;
    f->frame->UpdateActions();
    f->frame->Action("ParetteTag")->trigger();
    return TagInsForm;
}

void TestTagInspector::choose(TTagInsForm* p, const QString& group, const QString& tag) {
    p->TagGroup->setCurrentIndex(p->TagGroup->findText(group));
    p->TagBox->setCurrentIndex(p->TagBox->findText(tag));
}

// ------------------------------------------------------------------ pure

void TestTagInspector::compose_data() {
    // Each row gives the tag name, its attribute rows, the insert mode, and the expected front,
    // rear and option text.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<std::vector<AttributeState>>("rows");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    QTest::addColumn<QString>("text");
    using R = std::vector<AttributeState>;
    // Modes are passed as ints because the data column is int; compose converts them back to
    // InsertMode.
    const int wrap = int(InsertMode::Wrap), alone = int(InsertMode::Alone), option = int(InsertMode::Option);
    // Only ticked rows are written. TARGET has a value but no tick, so it is left out.
    QTest::newRow("href ticked, target not")
        << "A" << R{row("HREF", true, "index.html"), row("TARGET", false, "_top")} << wrap << "<A HREF=\"index.html\">"
        << "</A>"
        << "";
    // A row that is not enabled writes its name alone and ignores its value "x".
    QTest::newRow("bare attribute") << "TD" << R{row("NOWRAP", true, "x", false)} << wrap << "<TD NOWRAP>"
                                    << "</TD>"
                                    << "";
    QTest::newRow("nothing ticked, wrap") << "B" << R{row("ID", false)} << wrap << "<B>"
                                          << "</B>"
                                          << "";
    // A ticked row with an empty value still writes the name with an empty quoted value.
    QTest::newRow("empty value keeps its quotes") << "P" << R{row("CLASS", true)} << wrap << "<P CLASS=\"\">"
                                                  << "</P>"
                                                  << "";
    // Double quotes inside the value switch the delimiters to single quotes, and the trailing
    // blanks are kept.
    QTest::newRow("a value with double quotes goes in single quotes")
        << "IMG" << R{row("ALT", true, "say \"hi\"  ")} << alone << "<IMG ALT='say \"hi\"  '>"
        << ""
        << "";
    // When both kinds of quote appear, the value goes in double quotes exactly as typed, without
    // escaping.
    QTest::newRow("a value with both quotes stays as typed")
        << "IMG" << R{row("ALT", true, "it's \"x\"")} << alone << "<IMG ALT=\"it's \"x\"\">"
        << ""
        << "";
    // Alone mode gives a front and leaves the rear empty.
    QTest::newRow("alone has no rear") << "BR" << R{row("CLEAR", true, "all")} << alone << "<BR CLEAR=\"all\">"
                                       << ""
                                       << "";
    // Option mode fills only the text: the ticked attributes joined by single blanks, with no
    // leading blank and no tag name. The unticked X row leaves no double blank.
    QTest::newRow("option: no leading blank, single spaces")
        << "A" << R{row("HREF", true, "a.html"), row("X", false), row("TARGET", true, "_blank")} << option << ""
        << ""
        << "HREF=\"a.html\" TARGET=\"_blank\"";
    QTest::newRow("option, nothing ticked") << "A" << R{row("HREF", false)} << option << ""
                                            << ""
                                            << "";
    // The tag name keeps the case it was given.
    QTest::newRow("tag name as listed") << "a" << R{} << wrap << "<a>"
                                        << "</a>"
                                        << "";
    // An empty name still gives both bracket pairs; emptyDefinitionFile expects the same pair in
    // the document.
    QTest::newRow("empty tag name") << "" << R{} << wrap << "<>"
                                    << "</>"
                                    << "";
}

void TestTagInspector::compose() {
    QFETCH(QString, tag);
    QFETCH(std::vector<AttributeState>, rows);
    QFETCH(int, mode);
    QFETCH(QString, front);
    QFETCH(QString, rear);
    QFETCH(QString, text);
    TagInsertion t = ComposeTag(tag, rows, InsertMode(mode));
    // Wrap and Alone set the frame's tag pair. Option only inserts text, which insertInThreeModes
    // confirms through the stored pair.
    QCOMPARE(t.setsPair, InsertMode(mode) != InsertMode::Option);
    QCOMPARE(t.front, front);
    QCOMPARE(t.rear, rear);
    QCOMPARE(t.text, text);
}

void TestTagInspector::markup() {
    // HtmlColor writes '#' and six hex digits, in lower case when the second argument is true.
    QCOMPARE(HtmlColor(QColor(0, 0, 255), true), QString("#0000ff"));
    QCOMPARE(HtmlColor(QColor(0, 0, 255), false), QString("#0000FF"));
    QCOMPARE(HtmlColor(QColor(0xAB, 0x0C, 0xDE), false), QString("#AB0CDE"));
    QFont arial("Arial", 12);
    arial.setBold(true);
    // The declarations come in a fixed order: size, weight or style, decorations, colour, then
    // family. Underline and strike-out each get their own text-decoration entry rather than one
    // combined value.
    QCOMPARE(CssFontDeclarations(arial, QColor(255, 0, 0), false),
             QString("font-size:12pt;font-weight:bold;color:#FF0000;font-family:Arial"));
    QFont all("ＭＳ 明朝", 9);
    all.setItalic(true);
    all.setUnderline(true);
    all.setStrikeOut(true);
    QCOMPARE(CssFontDeclarations(all, QColor(0x12, 0x34, 0xAB), true),
             QString("font-size:9pt;font-style:italic;text-decoration:underline;text-decoration:line-through;"
                     "color:#1234ab;font-family:ＭＳ 明朝"));
}

void TestTagInspector::definitionRules() {
    // The edge fixture exercises each part of the file layout: the group list, each group's tag
    // list, and one section per tag.
    TagDefinitions defs(kEdge);
    QCOMPARE(defs.Groups(), QStringList({"Links", "Empty", "Images"}));
    // Group lookup ignores case, so "links" finds Links.
    QCOMPARE(defs.Tags("links"), QStringList({"A", "TD", "B", "BR", "X", "Y"})); // names ignore case
    QVERIFY(defs.Tags("Empty").isEmpty());
    TagDefinition a = defs.Tag("A");
    QVERIFY(a.hasEndTag); // no "</>" key
    QCOMPARE(a.rows[0].name, QString("HREF"));
    QCOMPARE(a.rows[0].kind, int(KindPath));
    QCOMPARE(a.rows[1].choices, QStringList({"_blank", "_top"})); // $TARGET
    QCOMPARE(a.rows[2].kind, int(KindStyle));
    QVERIFY(a.rows[3].name.isEmpty()); // key 3 missing: an empty row, and no end of the list
    QCOMPARE(a.rows[4].name, QString("TITLE"));
    QCOMPARE(a.rows[4].kind, int(KindPlain)); // not a number
    QVERIFY(!defs.Tag("BR").hasEndTag);
    QVERIFY(defs.Tag("TD").hasEndTag);
    QVERIFY(defs.Tag("X").hasEndTag); // "</>=abc"
    TagDefinition x = defs.Tag("X");
    // Twenty rows, numbered 0 to 19, one for each line of widgets in the palette.
    QCOMPARE(x.rows[19].name, QString("k19"));    // rows 0..19 only; "20" and on are never read
    QCOMPARE(x.rows[0].kind, int(KindColor) - 1); // 0x1
    QCOMPARE(x.rows[1].kind, 7);
    // A kind that has no button, such as 7, gets an empty caption.
    QCOMPARE(TagDefinitions::ButtonCaption(x.rows[1].kind), QString());
    QCOMPARE(defs.Tag("IMG").rows[1].choices, QStringList({"top", "middle"})); // its own list first
    QCOMPARE(defs.Tag("TD").rows[1].choices, QStringList({"left", "center"})); // $ALIGN, ends at the gap
    QCOMPARE(defs.Tag("a").rows[0].name, QString("HREF"));                     // "a" shares the section of "A"
    // A missing file gives nothing at all.
    TagDefinitions none(f->Path("none.ini"));
    QVERIFY(none.Groups().isEmpty());
    QVERIFY(none.Tag("A").rows[0].name.isEmpty());
}

void TestTagInspector::definitionFileThatIsHugeOrHostile() {
    // 10,000 groups, a 2047-byte attribute name, non-numeric kinds.
    QByteArray big = "[GroupDef]\r\n";
    for (int i = 0; i < 10000; ++i)
        big += QByteArray::number(i) + "=G" + QByteArray::number(i) + "\r\n";
    big += "[@G9999]\r\n0=T\r\n[T]\r\n0=" + QByteArray(3000, 'n') + "\r\n1=W\r\nW=wide\r\n";
    QVERIFY(WriteFileBytes(f->Path("big.ini"), big));
    TagDefinitions defs(f->Path("big.ini"));
    QCOMPARE(defs.Groups().size(), 10000);
    QCOMPARE(defs.Tags("G9999"), QStringList({"T"}));
    TagDefinition t = defs.Tag("T");
    // The 3000-byte name comes back as 2047 characters, so names are cut at that length.
    QCOMPARE(t.rows[0].name.size(), 2047);
    // Row 1 names W, whose kind is not a number, so the row falls back to plain.
    QCOMPARE(t.rows[1].kind, int(KindPlain));
    // Without [GroupDef] there are no groups; binary junk reads as nothing.
    QVERIFY(WriteFileBytes(f->Path("junk.ini"), QByteArray(5000, '\x9f')));
    QVERIFY(TagDefinitions(f->Path("junk.ini")).Groups().isEmpty());
    // The palette opens on such files without complaint.
    TTagInsForm* p = open(f->Path("big.ini"));
    QCOMPARE(p->TagGroup->count(), 10000);
    p->close();
}

// --------------------------------------------------------------- palette

void TestTagInspector::switchFollowsTheDefinitionFile() {
    // With no definition path, the switch is disabled after UpdateActions.
    f->frame->InsPath.clear();
    f->frame->UpdateActions();
    QAction* sw = f->frame->Action("ParetteTag");
    QVERIFY(!sw->isEnabled());
    TTagInsForm* p = open();
    QVERIFY(sw->isEnabled());
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("タグインスペクタ"));
    sw->trigger();
    // Triggering the switch again while the palette is open keeps the same instance.
    QCOMPARE(TagInsForm.data(), p); // one instance
    // Triggering the switch on a minimized palette restores it.
    p->showMinimized();
    sw->trigger();
    QVERIFY(!p->isMinimized());
    p->close();
}

void TestTagInspector::layoutAndFocus() {
    TTagInsForm* p = open();
    QCOMPARE(p->Label2->text(), QString("グループ(&G)"));
    QCOMPARE(p->Label3->text(), QString("&HTMLタグ"));
    QCOMPARE(p->RadioGroup1->title(), QString("挿入モード"));
    QCOMPARE(p->RadioWrap->text(), QString("挟む(&S)"));
    QCOMPARE(p->RadioAlone->text(), QString("単独(&A)"));
    QCOMPARE(p->RadioOption->text(), QString("&Option"));
    QCOMPARE(p->CheckBoxRelativePath->text(), QString("相対(&R)"));
    QVERIFY(!p->CheckBoxRelativePath->isChecked());
    QCOMPARE(p->InsButton->text(), QString("挿入(&I)"));
    QCOMPARE(p->ScrollBox->size(), Designed(p->ScrollBox, QSize(241, 169)));
    // The twenty rows sit 20 pixels apart: check box at x 0 and 110 wide, value box at x 110 and
    // 90 wide, button at x 200 and 20 wide. Row 3, for example, starts at y 60.
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(p->CheckBoxAttr[i]->geometry(), Designed(p->CheckBoxAttr[i], QRect(0, 20 * i, 110, 20)));
        QCOMPARE(p->ComboBoxAttr[i]->geometry(), Designed(p->ComboBoxAttr[i], QRect(110, 20 * i, 90, 20)));
        QCOMPARE(p->ButtonAttr[i]->geometry(), Designed(p->ButtonAttr[i], QRect(200, 20 * i, 20, 20)));
    }
    // Neither list can be typed into, so only listed entries can be chosen.
    QVERIFY(!p->TagGroup->isEditable());
    QVERIFY(!p->TagBox->isEditable());
    QCOMPARE(p->TagGroup->currentText(), QString("Links"));
    QCOMPARE(p->TagBox->currentText(), QString("A"));
    // Focus starts on the tag list.
    QCOMPARE(p->focusWidget(), p->TagBox);
    p->close();
}

void TestTagInspector::rowsFollowTheTag() {
    TTagInsForm* p = open();
    // A: row 3 empty and disabled, row 4 filled; P and S buttons; a list for TARGET.
    QCOMPARE(p->CheckBoxAttr[0]->text(), QString("HREF"));
    // HREF is a path row, so its button reads P. TARGET's value box carries the shared list with
    // nothing picked.
    QCOMPARE(p->ButtonAttr[0]->text(), QString("P"));
    QVERIFY(p->ButtonAttr[0]->isEnabled());
    QVERIFY(p->ComboBoxAttr[1]->hasList());
    QCOMPARE(p->ComboBoxAttr[1]->choices(), QStringList({"_blank", "_top"}));
    QCOMPARE(p->ComboBoxAttr[1]->text(), QString()); // nothing preselected
    QCOMPARE(p->ButtonAttr[2]->text(), QString("S"));
    // The empty row 3 has its check box and value box disabled. Row 4, TITLE, is plain: it is
    // enabled but has no button.
    QVERIFY(!p->CheckBoxAttr[3]->isEnabled());
    QVERIFY(!p->ComboBoxAttr[3]->isEnabled());
    QVERIFY(p->CheckBoxAttr[4]->isEnabled());
    QVERIFY(!p->ButtonAttr[4]->isEnabled());
    QVERIFY(p->RadioWrap->isChecked());
    // Values and ticks are not carried over to the next tag.
    p->CheckBoxAttr[0]->setChecked(true);
    p->ComboBoxAttr[0]->setText("x.html");
    p->RadioOption->setChecked(true);
    choose(p, "Links", "TD");
    QVERIFY(!p->CheckBoxAttr[0]->isChecked());
    QCOMPARE(p->ComboBoxAttr[0]->text(), QString());
    QVERIFY(!p->ComboBoxAttr[0]->isEnabled()); // NOWRAP: no value
    QCOMPARE(p->ButtonAttr[2]->text(), QString("C"));
    QCOMPARE(p->ButtonAttr[3]->text(), QString("N"));
    // TD and X, which have end tags, select Wrap; BR, which has none, selects Alone.
    QVERIFY(p->RadioWrap->isChecked()); // set again by the tag
    choose(p, "Links", "BR");
    QVERIFY(p->RadioAlone->isChecked());
    QVERIFY(!p->CheckBoxAttr[1]->isEnabled());
    choose(p, "Links", "X");
    QVERIFY(p->RadioWrap->isChecked());
    QCOMPARE(p->CheckBoxAttr[19]->text(), QString("k19"));
    // A group without tags: an empty tag list and twenty disabled rows.
    p->TagGroup->setCurrentIndex(1);
    QCOMPARE(p->TagBox->count(), 0);
    for (int i = 0; i < 20; ++i)
        QVERIFY(!p->CheckBoxAttr[i]->isEnabled());
    p->close();
}

// The palette rereads the file when the tag changes, not while it sits open. The rewritten rows of
// P show only after switching to Q and back to P.
void TestTagInspector::editsOfTheFileShowAtTheNextTagChange() {
    const QString path = f->Path("live.ini");
    QVERIFY(WriteFileBytes(path, "[GroupDef]\r\n0=G\r\n[@G]\r\n0=P\r\n1=Q\r\n[P]\r\n0=ID\r\n"));
    TTagInsForm* p = open(path);
    QCOMPARE(p->CheckBoxAttr[0]->text(), QString("ID"));
    QVERIFY(WriteFileBytes(path, "[GroupDef]\r\n0=G\r\n[@G]\r\n0=P\r\n1=Q\r\n[P]\r\n0=CLASS\r\n1=LANG\r\n"));
    choose(p, "G", "Q");
    choose(p, "G", "P");
    QCOMPARE(p->CheckBoxAttr[0]->text(), QString("CLASS"));
    QCOMPARE(p->CheckBoxAttr[1]->text(), QString("LANG"));
    // The file vanishing while the palette is open: rows go empty, no message.
    QFile::remove(path);
    choose(p, "G", "Q");
    QVERIFY(!p->CheckBoxAttr[0]->isEnabled());
    QVERIFY(f->ui.messages.isEmpty());
    p->close();
}

void TestTagInspector::typingTicksTheRow() {
    TTagInsForm* p = open();
    // Typing into a row's editor ticks that row.
    QTest::keyClicks(p->ComboBoxAttr[0]->editor(), "top.html");
    QVERIFY(p->CheckBoxAttr[0]->isChecked());
    QCOMPARE(p->ComboBoxAttr[0]->text(), QString("top.html"));
    // Unticking excludes the attribute although the value stays.
    p->CheckBoxAttr[0]->setChecked(false);
    doc->Editor->setText("w");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0, 1);
    p->InsButtonClick();
    QCOMPARE(doc->Text(), QString("<A>w</A>"));
    p->close();
}

void TestTagInspector::colourButton() {
    TTagInsForm* p = open();
    choose(p, "Links", "TD");
    // The scripted colour is used by the next colour dialog. UseSmall makes the written value
    // lower case.
    f->ui.AnswerColor(QColor(0, 0, 255));
    f->frame->UseSmall = true;
    p->ButtonAttr[2]->click();
    QCOMPARE(p->ComboBoxAttr[2]->text(), QString("#0000ff"));
    QVERIFY(p->CheckBoxAttr[2]->isChecked());
    // The first dialog starts from black, and the next starts from the colour chosen before.
    QCOMPARE(f->ui.lastInitialColor, QColor(Qt::black));
    f->frame->UseSmall = false;
    f->ui.AnswerColor(QColor(0, 0, 255));
    p->ButtonAttr[2]->click();
    QCOMPARE(p->ComboBoxAttr[2]->text(), QString("#0000FF"));
    QCOMPARE(f->ui.lastInitialColor, QColor(0, 0, 255)); // starts from the last choice
    // Cancelling changes nothing.
    p->CheckBoxAttr[2]->setChecked(false);
    // Cancelling leaves both the value and the cleared tick as they were. A colour that is picked
    // ticks the row.
    f->ui.AnswerCancel();
    p->ButtonAttr[2]->click();
    QCOMPARE(p->ComboBoxAttr[2]->text(), QString("#0000FF"));
    QVERIFY(!p->CheckBoxAttr[2]->isChecked());
    p->close();
}

void TestTagInspector::pathButton() {
    // Makes site/index.html the current file and places the target a.gif one folder below it, in
    // img.
    QVERIFY(QDir(f->dir.path()).mkpath("site/img"));
    QVERIFY(WriteFileBytes(f->Path("site/index.html"), "x"));
    QVERIFY(WriteFileBytes(f->Path("site/img/a.gif"), "GIF89a"));
    f->frame->CurrentFile = f->Path("site/index.html");
    TTagInsForm* p = open();
    // Picks a.gif with filter 1. Without Relative, the value is the bare file name.
    f->ui.AnswerFile(f->Path("site/img/a.gif"), 1);
    p->ButtonAttr[0]->click();
    QCOMPARE(p->ComboBoxAttr[0]->text(), QString("a.gif")); // bare name, though in another folder
    QCOMPARE(f->ui.fileRequests[0].filters, QStringList({"全てのファイル|*.*", "URLファイル（URLインポート）|*.url"}));
    // With Relative ticked, the path is made relative to the current file's folder:
    // site/index.html and site/img/a.gif give img/a.gif.
    p->CheckBoxRelativePath->setChecked(true);
    f->ui.AnswerFile(f->Path("site/img/a.gif"), 1);
    p->ButtonAttr[0]->click();
    QCOMPARE(p->ComboBoxAttr[0]->text(), QString("img/a.gif"));
    // URL import through the second filter, with and without the key.
    QVERIFY(WriteFileBytes(f->Path("x.url"), "[InternetShortcut]\r\nURL=http://example.jp/\r\n"));
    // Filter 2 reads the .url file and takes its URL key. A file without that key gives an empty
    // value but still ticks the row.
    f->ui.AnswerFile(f->Path("x.url"), 2);
    p->ButtonAttr[0]->click();
    QCOMPARE(p->ComboBoxAttr[0]->text(), QString("http://example.jp/"));
    QVERIFY(WriteFileBytes(f->Path("nokey.url"), "[InternetShortcut]\r\n"));
    p->CheckBoxAttr[0]->setChecked(false);
    f->ui.AnswerFile(f->Path("nokey.url"), 2);
    p->ButtonAttr[0]->click();
    QCOMPARE(p->ComboBoxAttr[0]->text(), QString());
    QVERIFY(p->CheckBoxAttr[0]->isChecked());
    QCOMPARE(f->ui.fileRequests.last().filterIndex, 2); // the dialog keeps its last filter
    p->close();
}

void TestTagInspector::styleButton() {
    TTagInsForm* p = open();
    // The chosen font is written in the same form checked in markup. The colour is in upper case
    // because UseSmall is not set here.
    QFont serif("Noto Serif CJK JP", 12);
    serif.setBold(true);
    f->ui.AnswerFontChoice({serif, QColor(255, 0, 0)});
    p->ButtonAttr[2]->click();
    QCOMPARE(p->ComboBoxAttr[2]->text(),
             QString("font-size:12pt;font-weight:bold;color:#FF0000;font-family:Noto Serif CJK JP"));
    // The dialog opens on the face that stands for "ＭＳ Ｐゴシック" 9 pt, a
    // family of its list, not on a generic alias.
    QCOMPARE(f->ui.lastInitialFont.font.family(), QString("Noto Sans CJK JP"));
    QCOMPARE(f->ui.lastInitialFont.font.pointSize(), 9);
    QCOMPARE(f->ui.lastInitialFont.color, QColor(Qt::black));
    // A generic alias chosen in the dialog is written as the face behind it.
    f->ui.AnswerFontChoice({QFont("Sans Serif", 10), QColor(0, 0, 0)});
    p->ButtonAttr[2]->click();
    // The family is the text after "font-family:", which comes last in the declarations.
    const QString family = p->ComboBoxAttr[2]->text().section("font-family:", 1);
    QVERIFY2(!family.isEmpty() && family != "Sans Serif", qPrintable(family));
    // The written family must equal the face QFontInfo resolves for the alias, so the check
    // follows the platform's own font setup.
    QCOMPARE(family, QFontInfo(QFont("Sans Serif", 10)).family());
    p->close();
}

void TestTagInspector::numberButton() {
    TTagInsForm* p = open();
    choose(p, "Links", "TD");
    // The scripted modal answer presses 1, 0 and % on the numeric pad and accepts, which gives 10%
    // and ticks the row.
    f->ui.AnswerModal([](QDialog& dialog) {
        auto& pad = dynamic_cast<TForm10key&>(dialog);
        pad.Key("1")->click();
        pad.Key("0")->click();
        pad.Key("%")->click();
        return int(QDialog::Accepted);
    });
    p->ButtonAttr[3]->click();
    QCOMPARE(p->ComboBoxAttr[3]->text(), QString("10%"));
    QVERIFY(p->CheckBoxAttr[3]->isChecked());
    p->CheckBoxAttr[3]->setChecked(false);
    // Rejecting after pressing 5 keeps 10% and leaves the row unticked.
    f->ui.AnswerModal([](QDialog& dialog) {
        dynamic_cast<TForm10key&>(dialog).Key("5")->click();
        return int(QDialog::Rejected);
    });
    p->ButtonAttr[3]->click();
    QCOMPARE(p->ComboBoxAttr[3]->text(), QString("10%")); // cancel keeps the value
    QVERIFY(!p->CheckBoxAttr[3]->isChecked());
    p->close();
}

void TestTagInspector::insertInThreeModes() {
    TTagInsForm* p = open();
    // In Wrap mode the selection "top" (positions 3 to 6) is wrapped. The status panel shows the
    // pair with ***** between front and rear.
    p->CheckBoxAttr[0]->setChecked(true);
    p->ComboBoxAttr[0]->setText("index.html");
    doc->Editor->setText("go top now");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 3, 6);
    p->InsButtonClick();
    QCOMPARE(doc->Text(), QString("go <A HREF=\"index.html\">top</A> now"));
    QCOMPARE(f->frame->StatusPanels[2]->text(), QString("<A HREF=\"index.html\">*****</A>"));
    // Alone replaces the selection "go" (positions 0 to 2) with the front only and clears the
    // stored rear.
    p->RadioAlone->setChecked(true);
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0, 2);
    p->InsButtonClick();
    QCOMPARE(doc->Text(), QString("<A HREF=\"index.html\"> <A HREF=\"index.html\">top</A> now"));
    QCOMPARE(f->frame->TagRear, QString());
    // Option inserts the attribute text at the caret between the brackets and leaves the stored
    // pair as it was.
    p->RadioOption->setChecked(true);
    p->CheckBoxAttr[1]->setChecked(true);
    p->ComboBoxAttr[1]->setText("_blank");
    doc->Editor->setText("[]");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 1, 1);
    p->InsButtonClick();
    QCOMPARE(doc->Text(), QString("[HREF=\"index.html\" TARGET=\"_blank\"]"));
    QCOMPARE(f->frame->TagFront, QString("<A HREF=\"index.html\">")); // the pair is left alone
    // Nothing ticked in option mode: the selection is replaced by nothing.
    p->CheckBoxAttr[0]->setChecked(false);
    p->CheckBoxAttr[1]->setChecked(false);
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0, 1);
    p->InsButtonClick();
    QCOMPARE(doc->Text(), QString("HREF=\"index.html\" TARGET=\"_blank\"]"));
    // Without a document the pair is still stored.
    f->ui.AnswerButton(MsgResult::No);
    doc->close();
    p->RadioWrap->setChecked(true);
    choose(p, "Links", "B");
    p->InsButtonClick();
    QCOMPARE(f->frame->TagFront, QString("<B>"));
    QCOMPARE(f->frame->TagRear, QString("</B>"));
    p->close();
}

void TestTagInspector::editTagUnderTheCaret_data() {
    QTest::addColumn<QString>("text"); // the caret stands at the '|'
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("ticked"); // "row=value"
    QTest::addColumn<QString>("inserted");   // what inserting gives back
    // The caret inside href finds the A tag. Known attributes fill their rows and are written
    // first; the rest follows as written. Entity text is kept, and the unquoted _top gains double
    // quotes.
    QTest::newRow("rows, then what has no row")
        << "<p>x <a hr|ef=\"a.html?x=1&amp;y=2\" data-id='7' target=_top>link</a>"
        << "Links"
        << "A" << QStringList{"0=a.html?x=1&amp;y=2", "1=_top"}
        << "<a href=\"a.html?x=1&amp;y=2\" target=\"_top\" data-id='7'>";
    // nowrap="nowrap" carries a value, so it does not tick the bare NOWRAP row and is written
    // after the rows as it was. bgcolor's single quotes become double quotes.
    QTest::newRow("a value on a bare row, an unknown attribute")
        << "<TD nowrap=\"nowrap\" bgcolor='#fff' title=\"it's\"|>"
        << "Links"
        << "TD" << QStringList{"2=#fff"} << "<TD bgcolor=\"#fff\" nowrap=\"nowrap\" title=\"it's\">";
    // A caret just before '<' still finds the tag. The first title fills row 4 and gets single
    // quotes for its inner double quotes; the duplicate is kept after it.
    QTest::newRow("double quotes inside single ones")
        << "|<a title='say \"hi\"' title=\"twice\">"
        << "Links"
        << "A" << QStringList{"4=say \"hi\""} << "<a title='say \"hi\"' title=\"twice\">";
    // NOWRAP without a value ticks row 0 with an empty value, and the self-closing slash is kept.
    QTest::newRow("a bare row without value, self-closing") << "<td NOWRAP /|>"
                                                            << "Links"
                                                            << "TD" << QStringList{"0="} << "<td NOWRAP />";
    // The tag spans lines and is found in a later group. It is written back on one line with
    // single blanks.
    QTest::newRow("found in a later group, over lines") << "<p>\n<img\n  src=\"a.png\"|\n>"
                                                        << "Images"
                                                        << "IMG" << QStringList{"0=a.png"} << "<img src=\"a.png\">";
}

void TestTagInspector::editTagUnderTheCaret() {
    QFETCH(QString, text);
    QFETCH(QString, group);
    QFETCH(QString, tag);
    QFETCH(QStringList, ticked);
    QFETCH(QString, inserted);
    QAction* edit = f->frame->Action("HTMLEditTag");
    QCOMPARE(edit->text(), QString("タグを編集(&T)"));
    QCOMPARE(edit->shortcut(), QKeySequence(Qt::Key_F3));
    // The caret is measured in UTF-8 bytes because Scintilla positions are byte offsets.
    const qsizetype caret = text.toUtf8().indexOf('|');
    QString plain = text;
    plain.remove(u'|');
    doc->Editor->setText(plain);
    doc->Editor->SendScintilla(B::SCI_GOTOPOS, long(caret));
    f->frame->UpdateActions();
    QVERIFY(edit->isEnabled());
    edit->trigger();
    TTagInsForm* p = TagInsForm;
    QVERIFY(p);
    QCOMPARE(p->TagGroup->currentText(), group);
    QCOMPARE(p->TagBox->currentText(), tag);
    // Editing a tag opens in Alone mode, so inserting writes one opening tag.
    QVERIFY(p->RadioAlone->isChecked());
    QStringList got;
    // Collects each ticked row as "index=value", with an empty value when the value box is
    // disabled.
    for (int i = 0; i < TTagInsForm::kRows; ++i)
        if (p->CheckBoxAttr[i]->isChecked())
            got << QString::number(i) + u'=' +
                       (p->ComboBoxAttr[i]->isEnabled() ? p->ComboBoxAttr[i]->text() : QString());
    QCOMPARE(got, ticked);
    // The tag is selected; inserting replaces exactly it.
    const QString before = doc->Text();
    const QString selected = doc->SelectedText();
    QVERIFY(selected.startsWith(u'<') && selected.endsWith(u'>'));
    p->InsButtonClick();
    // Inserting replaces the selected tag text and nothing else.
    QCOMPARE(doc->Text(), QString(before).replace(selected, inserted));
    p->close();
}

void TestTagInspector::editTagOutsideATagDoesNothing() {
    QAction* edit = f->frame->Action("HTMLEditTag");
    // Position 5 falls in plain text, 20 in the <a> inside the comment, and 36 inside <article
    // id=1>.
    doc->Editor->setText("<p>text</p><!-- <a href=x> --><article id=1>");
    doc->Editor->SendScintilla(B::SCI_GOTOPOS, 5);
    edit->trigger();
    QVERIFY(TagInsForm.isNull());
    doc->Editor->SendScintilla(B::SCI_GOTOPOS, 20); // inside the comment
    edit->trigger();
    QVERIFY(TagInsForm.isNull());
    // A tag the definition file does not know: nothing is selected, so
    // inserting cannot replace it.
    doc->Editor->SendScintilla(B::SCI_GOTOPOS, 36);
    edit->trigger();
    QVERIFY(!doc->HasSelection());
    if (TagInsForm)
        TagInsForm->close();
    // Without the definition file the command is off.
    f->frame->InsPath = f->Path("missing.ini");
    f->frame->UpdateActions();
    QVERIFY(!edit->isEnabled());
}

void TestTagInspector::emptyDefinitionFile() {
    // An empty file gives no groups and no tags. Inserting then uses an empty name, which produces
    // <> and </>.
    QVERIFY(WriteFileBytes(f->Path("empty.ini"), ""));
    TTagInsForm* p = open(f->Path("empty.ini"));
    QCOMPARE(p->TagGroup->count(), 0);
    QCOMPARE(p->TagBox->count(), 0);
    doc->Editor->setText("s");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0, 1);
    p->InsButtonClick();
    QCOMPARE(f->frame->TagFront, QString("<>"));
    QCOMPARE(f->frame->TagRear, QString("</>"));
    QCOMPARE(doc->Text(), QString("<>s</>"));
    p->close();
}

void TestTagInspector::ownMnemonicsWin() {
    // The frame must be the active window for the Alt key presses to reach the palette.
    f->frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->frame.get()));
    TTagInsForm* p = open();
    p->TagBox->setFocus();
    QVERIFY(p->RadioWrap->isChecked());
    // Alt+A is "単独(&A)" here, not the main menu's "HTML補助(&A)".
    QTest::keyClick(p->TagBox, Qt::Key_A, Qt::AltModifier);
    QVERIFY(p->RadioAlone->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), p->TagGroup);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QVERIFY(p->CheckBoxRelativePath->isChecked());
    doc->Editor->setText("x");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier); // 挿入(&I)
    QCOMPARE(doc->Text(), QString("<A>"));
    p->close();
}

void TestTagInspector::closeFreesThePalette() {
    TTagInsForm* p = open();
    // The guard shows when the object is really deleted; closing must both clear the global
    // pointer and schedule deletion.
    QPointer<TTagInsForm> guard = p;
    p->close();
    QVERIFY(TagInsForm.isNull());
    // deleteLater takes effect only when posted DeferredDelete events are processed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    // The next switch makes a fresh palette with its initial state.
    TTagInsForm* again = open();
    QVERIFY(again->RadioWrap->isChecked());
    QCOMPARE(again->TagGroup->currentIndex(), 0);
    again->close();
}

void TestTagInspector::ctrlF4ClosesTheActiveWindow() {
    f->frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->frame.get()));
    // A palette closes as with its close box.
    TTagInsForm* p = open();
    p->TagBox->setFocus();
    // Ctrl+F4 in the palette closes it.
    QTest::keyClick(p->TagBox, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(TagInsForm.isNull());
    // A changed document asks its question first; Cancel keeps it.
    f->frame->MdiArea->setActiveSubWindow(doc);
    doc->Editor->setFocus();
    QTest::keyClicks(doc->Editor, "x");
    f->ui.AnswerButton(MsgResult::Cancel);
    QTest::keyClick(doc->Editor, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(f->ui.Texts(), QStringList({"noname\nは変更されています。保存しますか？"}));
    QVERIFY(!EditForm.isNull());
    f->ui.AnswerButton(MsgResult::No);
    QTest::keyClick(doc->Editor, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(EditForm.isNull());
}

void TestTagInspector::styleDialogEndsAsAWhole() {
    // Enter and Escape inside the embedded font dialog end the whole window;
    // the font part never hides itself and leaves the window empty.
    FontChoice initial{QFont("Noto Sans CJK JP", 9), QColor(Qt::red)};
    // The first QListView under the font part is taken as the family list.
    auto listOf = [](FontEffectsWindow& w) { return w.Fonts()->findChildren<QListView*>().value(0); };
    {
        FontEffectsWindow w(initial);
        w.show();
        QListView* families = listOf(w);
        QVERIFY(families);
        families->setFocus();
        QTest::keyClick(families, Qt::Key_Escape);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Escape rejects the whole window and hides it.
        QVERIFY(!w.isVisible());
    }
    {
        FontEffectsWindow w(initial);
        w.show();
        QTest::keyClick(listOf(w), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        // After Enter the font part is still shown inside the window. The choice equals the
        // initial font and colour because nothing was changed.
        QVERIFY(w.Fonts()->isVisibleTo(&w));
        QCOMPARE(w.Choice().font.family(), QString("Noto Sans CJK JP"));
        QCOMPARE(w.Choice().color, QColor(Qt::red));
    }
    {
        // Enter in the size box accepts too.
        FontEffectsWindow w(initial);
        w.show();
        // value(2) gives null when there are fewer than three line edits, and the QVERIFY that
        // follows catches that.
        QLineEdit* size = w.Fonts()->findChildren<QLineEdit*>().value(2);
        QVERIFY(size);
        QTest::keyClick(size, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(w.Fonts()->isVisibleTo(&w));
    }
}

// ------------------------------------------------------------- numeric pad

void TestTagInspector::numericPad() {
    TForm10key pad;
    QCOMPARE(pad.windowTitle(), QString("10キー"));
    QVERIFY(pad.EditTenkey->isReadOnly());
    QCOMPARE(pad.ButtonOK->text(), QString("&OK"));
    QCOMPARE(pad.ButtonCancel->text(), QString("&Cancel"));
    // Neither button is the default, so Enter acts on whichever button has focus, as the checks
    // below confirm.
    QVERIFY(!pad.ButtonOK->isDefault() && !pad.ButtonCancel->isDefault());
    // The keys lie on a 30-pixel grid, with columns at x 24, 54 and 84 and rows from y 38 in steps
    // of 30.
    const QList<QPair<QString, QPoint>> keys = {{"%", {24, 38}},  {"*", {54, 38}},  {"BS", {84, 38}},
                                                {"7", {24, 68}},  {"5", {54, 98}},  {"3", {84, 128}},
                                                {"0", {24, 158}}, {",", {54, 158}}, {".", {84, 158}}};
    for (const auto& [caption, at] : keys)
        QCOMPARE(pad.Key(caption)->geometry(), Designed(pad.Key(caption), QRect(at, QSize(30, 30))));
    // BS on an empty edit leaves it empty.
    pad.ButtonBS->click();
    QCOMPARE(pad.EditTenkey->text(), QString()); // BS on nothing
    // Keys append their captions with no check, so repeated commas are accepted. BS removes only
    // the last character.
    for (const char* k : {"1", ",", ",", "%", "*", "."})
        pad.Key(k)->click();
    QCOMPARE(pad.EditTenkey->text(), QString("1,,%*."));
    pad.ButtonBS->click();
    QCOMPARE(pad.EditTenkey->text(), QString("1,,%*"));
    // Escape does nothing; Enter presses the focused button.
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    // Escape leaves the pad open.
    QTest::keyClick(&pad, Qt::Key_Escape);
    QVERIFY(pad.isVisible());
    pad.Key("9")->setFocus();
    QTest::keyClick(pad.Key("9"), Qt::Key_Return);
    QCOMPARE(pad.EditTenkey->text(), QString("1,,%*9"));
    pad.ButtonOK->setFocus();
    QTest::keyClick(pad.ButtonOK, Qt::Key_Return);
    QCOMPARE(pad.result(), int(QDialog::Accepted));
}

// ------------------------------------------------------------- vocabulary

void TestTagInspector::shippedVocabulary() {
    // The shipped file must have at least 10 groups and at least 120 tags, no empty group, and a
    // named first row for every tag.
    TagDefinitions defs(kShipped);
    const QStringList groups = defs.Groups();
    QVERIFY(groups.size() >= 10);
    QVERIFY(groups.contains("リンク"));
    QVERIFY(groups.contains("旧式の装飾"));
    int tags = 0;
    for (const QString& g : groups) {
        const QStringList list = defs.Tags(g);
        QVERIFY2(!list.isEmpty(), qPrintable(g));
        for (const QString& t : list) {
            ++tags;
            QVERIFY2(!defs.Tag(t).rows[0].name.isEmpty(), qPrintable(t)); // every tag has rows
        }
    }
    QVERIFY(tags >= 120);
    // Compares names exactly, so case matters. Returns -99 for an attribute the tag does not have.
    auto kindOf = [&](const QString& tag, const QString& attribute) {
        for (const AttributeRow& r : defs.Tag(tag).rows)
            if (r.name == attribute)
                return r.kind;
        return -99;
    };
    QCOMPARE(kindOf("a", "href"), int(KindPath));
    QCOMPARE(kindOf("img", "src"), int(KindPath));
    QCOMPARE(kindOf("form", "action"), int(KindPath));
    QCOMPARE(kindOf("body", "bgcolor"), int(KindColor));
    QCOMPARE(kindOf("font", "color"), int(KindColor));
    QCOMPARE(kindOf("td", "colspan"), int(KindNumber));
    QCOMPARE(kindOf("img", "width"), int(KindNumber));
    QCOMPARE(kindOf("div", "style"), int(KindStyle));
    QCOMPARE(kindOf("input", "checked"), int(KindBare));
    QCOMPARE(kindOf("input", "id"), int(KindPlain));
    QVERIFY(!defs.Tag("img").hasEndTag);
    QVERIFY(!defs.Tag("br").hasEndTag);
    QVERIFY(defs.Tag("p").hasEndTag);
    // Returns an empty list for an attribute the tag does not have.
    auto choicesOf = [&](const QString& tag, const QString& attribute) {
        for (const AttributeRow& r : defs.Tag(tag).rows)
            if (r.name == attribute)
                return r.choices;
        return QStringList();
    };
    QVERIFY(choicesOf("a", "target").contains("_blank"));
    QVERIFY(choicesOf("form", "method").contains("post"));
    QVERIFY(choicesOf("img", "loading").contains("lazy"));
    QVERIFY(choicesOf("input", "type").contains("checkbox"));
    QVERIFY(choicesOf("meta", "charset").contains("Shift_JIS"));

    // The attributes people need most are all there, the defining ones first.
    auto rowsOf = [&](const QString& tag) {
        QStringList names;
        for (const AttributeRow& r : defs.Tag(tag).rows)
            names << r.name;
        return names;
    };
    const QStringList input = rowsOf("input");
    QCOMPARE(input.mid(0, 3), QStringList({"type", "name", "value"}));
    for (const char* a : {"placeholder", "checked", "required", "min", "max", "step", "pattern", "list", "autocomplete",
                          "accept", "id", "class", "style"})
        QVERIFY2(input.contains(a), a);
    const QStringList img = rowsOf("img");
    QCOMPARE(img.mid(0, 2), QStringList({"src", "alt"}));
    for (const char* a : {"width", "height", "usemap", "title", "loading"})
        QVERIFY2(img.contains(a), a);
    const QStringList iframe = rowsOf("iframe");
    QVERIFY(iframe.contains("title"));
    QVERIFY(!iframe.contains("allowpaymentrequest"));
    for (const char* a : {"bordercolor", "background", "bgcolor", "cellpadding"})
        QVERIFY2(rowsOf("table").contains(a), a);
    QVERIFY(rowsOf("td").contains("background"));
    QVERIFY(rowsOf("marquee").contains("behavior"));
    QVERIFY(rowsOf("bgsound").contains("src"));
    for (const char* a : {"tabindex", "accesskey", "onclick"})
        QVERIFY2(rowsOf("a").contains(a), a);
    QVERIFY(rowsOf("form").contains("onsubmit"));
    QCOMPARE(kindOf("table", "bordercolor"), int(KindColor));
    QCOMPARE(kindOf("td", "background"), int(KindPath));
    // Choice lists of the element where the shared one would be wrong.
    QCOMPARE(choicesOf("form", "method").mid(0, 2), QStringList({"get", "post"}));
    QCOMPARE(choicesOf("button", "type"), QStringList({"submit", "reset", "button"}));
    QCOMPARE(choicesOf("caption", "align"), QStringList({"top", "bottom", "left", "right"}));
    QCOMPARE(choicesOf("table", "align"), QStringList({"left", "center", "right"}));
    QVERIFY(choicesOf("img", "align").contains("middle"));
    QVERIFY(choicesOf("iframe", "align").contains("middle"));
    QCOMPARE(choicesOf("br", "clear"), QStringList({"left", "right", "all", "none"}));
    QVERIFY(choicesOf("td", "scope").contains("row"));
    // The headings are text elements.
    QVERIFY(defs.Tags("テキスト").contains("h1"));
    QVERIFY(!defs.Tags("区分").contains("h1"));
}

QTEST_MAIN(TestTagInspector)
#include "tst_taginspector.moc"
