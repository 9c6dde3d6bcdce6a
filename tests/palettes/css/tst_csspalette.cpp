// The CSS palette: the declarations, the three forms and the controls.
#include "documents/EditForm.h"
#include "palettes/css/CssComposition.h"
#include "palettes/css/CssForm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

class TestCssPalette : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* doc = nullptr;
    // Calls UpdateActions before triggering so the action's enabled state matches the new
    // document. The palette is then fetched through the CSSForm global, not from anything the
    // trigger returns.
    TCSSForm* open() {
        f->frame->UpdateActions();
        f->frame->Action("ParetteCSS")->trigger();
        return CSSForm;
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void declarations_data();
    void declarations();
    void forms_data();
    void forms();
    void controlsAndEnabling();
    void outputForms();
    void sharedColourDialog();
};

void TestCssPalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

void TestCssPalette::cleanup() {
    // Fails if a dialog appeared that no test scripted, and lists those dialogs. The next check
    // fails if a scripted answer was never used, so each AnswerColor must be met by exactly one
    // colour dialog.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    // Some tests never open the palette, hence the check. Closing it before the fixture is deleted
    // lets the last check confirm that the global pointer was cleared rather than left pointing at
    // a dead window.
    if (CSSForm)
        CSSForm->close();
    delete f;
    QVERIFY(CSSForm.isNull());
}

void TestCssPalette::declarations_data() {
    // The order of the letters does not matter. CssDeclarations fixes the output order, so "bi"
    // still gives italic before bold.
    QTest::addColumn<QString>("ticks"); // c colour, g background, s size, i italic, b bold, f font
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("result");
    // declarations() always uses red, so "c" gives #FF0000. When small is set, property names,
    // keywords and hex digits are lower-cased, but the font family keeps its case, as the Arial
    // rows show.
    QTest::newRow("red, 12 pt, bold") << "csb"
                                      << "" << false << "COLOR:#FF0000;FONT-SIZE:12PT;FONT-WEIGHT:BOLD";
    QTest::newRow("the same in lower case") << "csb"
                                            << "" << true << "color:#ff0000;font-size:12pt;font-weight:bold";
    QTest::newRow("italic before bold") << "bi"
                                        << "" << false << "FONT-STYLE:ITALIC;FONT-WEIGHT:BOLD";
    QTest::newRow("silver and Arial") << "gf"
                                      << "Arial" << false << "BACKGROUND:#C0C0C0;FONT-FAMILY:Arial";
    QTest::newRow("silver and Arial, lower case") << "gf"
                                                  << "Arial" << true << "background:#c0c0c0;font-family:Arial";
    // A ticked font with an empty name still writes FONT-FAMILY with nothing after the colon.
    // Declarations are joined by semicolons, and there is no semicolon after the last one.
    QTest::newRow("font ticked, none chosen") << "sf"
                                              << "" << false << "FONT-SIZE:12PT;FONT-FAMILY:";
    QTest::newRow("nothing") << ""
                             << "" << false << "";
    // A family name with blanks is written unquoted, exactly as given.
    QTest::newRow("a font name with blanks") << "f"
                                             << "Noto Sans CJK JP" << true << "font-family:Noto Sans CJK JP";
}

void TestCssPalette::declarations() {
    QFETCH(QString, ticks);
    QFETCH(QString, font);
    QFETCH(bool, small);
    QFETCH(QString, result);
    // The background colour is never set here, so the "g" rows show the default background,
    // #C0C0C0.
    CssOptions o;
    o.useColor = ticks.contains(u'c');
    o.color = QColor(255, 0, 0);
    o.useBackground = ticks.contains(u'g');
    o.useSize = ticks.contains(u's');
    o.italic = ticks.contains(u'i');
    o.bold = ticks.contains(u'b');
    o.useFont = ticks.contains(u'f');
    o.font = font;
    o.useSmall = small;
    QCOMPARE(CssDeclarations(o), result);
}

void TestCssPalette::forms_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    QTest::addColumn<QString>("text");
    // Every row composes around this one declaration, so the rows differ only in form, edit text
    // and case.
    const QString d = "COLOR:#0000FF";
    QTest::newRow("tag") << int(CssForm::Tag) << "div" << false << "<DIV STYLE=\"" + d + "\">"
                         << "</DIV>"
                         << "";
    // The tag name follows the case switch: "Span" becomes "span", not the typed spelling.
    QTest::newRow("tag, lower case") << int(CssForm::Tag) << "Span" << true << "<span style=\"" + d + "\">"
                                     << "</span>"
                                     << "";
    // The edit text is used as the tag name as it stands, even when empty. That gives a blank
    // after "<" and a bare "</>".
    QTest::newRow("tag with no name") << int(CssForm::Tag) << "" << false << "< STYLE=\"" + d + "\">"
                                      << "</>"
                                      << "";
    // The definition form gives no pair, only text: the selector, then the declarations in braces.
    // The selector keeps its case even when small is set.
    QTest::newRow("definition") << int(CssForm::Definition) << "P" << false << ""
                                << ""
                                << "P{" + d + "}";
    QTest::newRow("definition as typed") << int(CssForm::Definition) << "h1.Title" << true << ""
                                         << ""
                                         << "h1.Title{" + d + "}";
    // The style form ignores the edit text and returns the declarations alone.
    QTest::newRow("style") << int(CssForm::Style) << "ignored" << false << ""
                           << "" << d;
}

void TestCssPalette::forms() {
    QFETCH(int, form);
    QFETCH(QString, edit);
    QFETCH(bool, small);
    QFETCH(QString, front);
    QFETCH(QString, rear);
    QFETCH(QString, text);
    const CssInsertion i = ComposeCss(CssForm(form), edit, "COLOR:#0000FF", small);
    // Only the tag form sets a pair that wraps the selection. The other two forms give text that
    // replaces the selection.
    QCOMPARE(i.setsPair, CssForm(form) == CssForm::Tag);
    QCOMPARE(i.pair.front, front);
    QCOMPARE(i.pair.rear, rear);
    QCOMPARE(i.text, text);
}

void TestCssPalette::controlsAndEnabling() {
    TCSSForm* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("CSSパレット"));
    // Sizes are compared with the designed size after it passes through Designed, not with raw
    // pixels.
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(320, 142)));
    QCOMPARE(p->SizeCheckBox->text(), QString("&SIZE"));
    QCOMPARE(p->Label1->text(), QString("&PT"));
    QCOMPARE(p->BoldCheckBox->text(), QString("&BOLD"));
    QCOMPARE(p->ItalicCheckBox->text(), QString("&ITALIC"));
    QCOMPARE(p->FontCheckBox->text(), QString("書体(&F)"));
    QCOMPARE(p->Label2->text(), QString("↓&LIST"));
    QCOMPARE(p->ColorGroupBox->title(), QString("色"));
    QCOMPARE(p->ColorCheckBox->text(), QString("文字色(&C)"));
    QCOMPARE(p->ColorButton->text(), QString("変更(&W)..."));
    QCOMPARE(p->BGCheckBox->text(), QString("背景色(&G)"));
    QCOMPARE(p->BGButton->text(), QString("変更(&U)..."));
    QCOMPARE(p->GrammerGroupBox->title(), QString("文法"));
    QCOMPARE(p->TagRadioButton->text(), QString("タグ(&T)"));
    QCOMPARE(p->DefRadioButton->text(), QString("定義(&D)"));
    QCOMPARE(p->StyleRadioButton->text(), QString("ST&YLE"));
    QCOMPARE(p->Label4->text(), QString("↓編集欄(&E)"));
    QCOMPARE(p->OKButton->text(), QString("&OK"));
    // Defaults checked here: size 12 with a maximum of 99, a black text swatch, a #C0C0C0
    // background swatch, and the tag form with "DIV" in the edit.
    QCOMPARE(p->SizeSpinEdit->value(), 12);
    QCOMPARE(p->SizeSpinEdit->maximum(), 99);
    QCOMPARE(p->ColorPanel->size(), Designed(p->ColorPanel, QSize(17, 17)));
    QCOMPARE(SwatchColor(p->ColorPanel), QColor(Qt::black));
    QCOMPARE(SwatchColor(p->BGPanel), QColor(192, 192, 192));
    QVERIFY(p->TagRadioButton->isChecked());
    QCOMPARE(p->CSSEdit->text(), QString("DIV"));
    QVERIFY(p->CSSEdit->isEnabled());
    // Each tick box enables one control: size the spin edit, font the combo, text colour its
    // button, and background its button. All four start disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{p->SizeSpinEdit, p->FontComboBox, p->ColorButton, p->BGButton})
        QVERIFY(!w->isEnabled());
    QCOMPARE(p->FontComboBox->currentIndex(), -1);
    p->SizeCheckBox->click();
    p->FontCheckBox->click();
    p->ColorCheckBox->click();
    p->BGCheckBox->click();
    for (QWidget* w : std::initializer_list<QWidget*>{p->SizeSpinEdit, p->FontComboBox, p->ColorButton, p->BGButton})
        QVERIFY(w->isEnabled());
    // Unticking disables the control again, so enabling follows the box both ways.
    p->BGCheckBox->click();
    QVERIFY(!p->BGButton->isEnabled());
}

void TestCssPalette::outputForms() {
    TCSSForm* p = open();
    p->ColorCheckBox->click();
    p->SizeCheckBox->click();
    p->BoldCheckBox->click();
    // The scripted answer is consumed by the colour dialog that the next click opens.
    f->ui.AnswerColor(QColor(255, 0, 0));
    p->ColorButton->click();
    doc->Editor->setText("text");
    // SCI_SETSEL with anchor 0 and caret 4 selects all of "text", so the pair wraps the whole
    // word.
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 4L);
    p->OKButton->click();
    QCOMPARE(doc->Text(), QString("<DIV STYLE=\"COLOR:#FF0000;FONT-SIZE:12PT;FONT-WEIGHT:BOLD\">text</DIV>"));
    // The definition form empties the edit; the typed selector is used as typed.
    p->DefRadioButton->click();
    QCOMPARE(p->CSSEdit->text(), QString());
    p->CSSEdit->setText("p.note");
    doc->Editor->setText("x");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 1L);
    p->OKButton->click();
    // The selected "x" is replaced, not wrapped, because the definition form yields text only. The
    // red, 12 pt and bold settings carry over from the tag form.
    QCOMPARE(doc->Text(), QString("p.note{COLOR:#FF0000;FONT-SIZE:12PT;FONT-WEIGHT:BOLD}"));
    // STYLE keeps the text but disables the edit; nothing ticked deletes the selection.
    p->StyleRadioButton->click();
    QCOMPARE(p->CSSEdit->text(), QString("p.note"));
    QVERIFY(!p->CSSEdit->isEnabled());
    // Clicking the three boxes again unticks them, so the declarations are empty. The style form
    // then inserts nothing, which deletes the selection.
    p->ColorCheckBox->click();
    p->SizeCheckBox->click();
    p->BoldCheckBox->click();
    doc->Editor->setText("gone");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 4L);
    p->OKButton->click();
    QCOMPARE(doc->Text(), QString());
    // Back to the tag form: "DIV" again, the typed selector is lost.
    p->TagRadioButton->click();
    QCOMPARE(p->CSSEdit->text(), QString("DIV"));
    QVERIFY(p->CSSEdit->isEnabled());
    p->OKButton->click();
    // With nothing ticked, the tag form still writes an empty STYLE attribute. The document is
    // empty by now, so the pair lands there with nothing between its halves.
    QCOMPARE(doc->Text(), QString("<DIV STYLE=\"\"></DIV>"));
}

// Both colour buttons share one dialog state: whichever button opens it, the dialog starts on the
// last colour chosen through either of them.
void TestCssPalette::sharedColourDialog() {
    TCSSForm* p = open();
    p->ColorCheckBox->click();
    p->BGCheckBox->click();
    f->ui.AnswerColor(QColor(1, 2, 3));
    p->ColorButton->click();
    // The first dialog opens on black, the default text swatch.
    QCOMPARE(f->ui.lastInitialColor, QColor(Qt::black));
    f->ui.AnswerCancel();
    // The cancel leaves the background swatch at its default, as the check after it shows.
    p->BGButton->click();
    QCOMPARE(f->ui.lastInitialColor, QColor(1, 2, 3)); // the last choice, not the panel's colour
    QCOMPARE(SwatchColor(p->BGPanel), QColor(192, 192, 192));
    f->ui.AnswerColor(QColor(0, 0, 255));
    p->BGButton->click();
    QCOMPARE(SwatchColor(p->BGPanel), QColor(0, 0, 255));
    // Choosing the background left the text swatch at the colour picked earlier.
    QCOMPARE(SwatchColor(p->ColorPanel), QColor(1, 2, 3));
}

QTEST_MAIN(TestCssPalette)
#include "tst_csspalette.moc"
