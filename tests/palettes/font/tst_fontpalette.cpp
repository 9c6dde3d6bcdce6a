// The FONT palette: its pair and its three switches.
#include "documents/EditForm.h"
#include "palettes/font/FontTagComposition.h"
#include "palettes/font/FontTagForm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

class TestFontPalette : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* doc = nullptr;
    // Triggers the palette action after refreshing action states and returns the FontTagForm
    // global.
    TFontTagForm* open() {
        f->frame->UpdateActions();
        f->frame->Action("ParetteFont")->trigger();
        return FontTagForm;
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void compose_data();
    void compose();
    void controlsAndEnabling();
    void colourAndApply();
    void oddFontNames();
};

void TestFontPalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

// The same teardown as the other palettes: no unused or unexpected dialogs, the palette closed,
// and its global pointer cleared once the fixture is deleted.
void TestFontPalette::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    if (FontTagForm)
        FontTagForm->close();
    delete f;
    QVERIFY(FontTagForm.isNull());
}

void TestFontPalette::compose_data() {
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("color");
    QTest::addColumn<bool>("face");
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    // With nothing ticked the front is a bare <FONT> even though a face name is supplied. The rear
    // is always the matching closing tag in the chosen case.
    QTest::newRow("nothing ticked") << false << false << false << "Arial" << false << "<FONT>"
                                    << "</FONT>";
    QTest::newRow("size and red") << true << true << false << "" << false << "<FONT SIZE=\"5\" COLOR=\"#FF0000\">"
                                  << "</FONT>";
    QTest::newRow("size and red, lower case")
        << true << true << false << "" << true << "<font size=\"5\" color=\"#ff0000\">"
        << "</font>";
    // Lower case applies to the tag and attribute names. The face value is written as it stands.
    QTest::newRow("face keeps its case") << false << false << true << "Noto Sans CJK JP" << true
                                         << "<font face=\"Noto Sans CJK JP\">"
                                         << "</font>";
    // The attributes always come in the order SIZE, COLOR, FACE.
    QTest::newRow("all three in order") << true << true << true << "ＭＳ 明朝" << false
                                        << "<FONT SIZE=\"5\" COLOR=\"#FF0000\" FACE=\"ＭＳ 明朝\">"
                                        << "</FONT>";
    // A ticked face with an empty name leaves FACE out altogether, unlike the CSS palette's empty
    // FONT-FAMILY.
    QTest::newRow("face ticked, no font") << false << false << true << "" << false << "<FONT>"
                                          << "</FONT>";
    // The face is inserted without escaping, so its quote and brackets appear literally inside the
    // attribute.
    QTest::newRow("quotes and brackets as they stand")
        << false << false << true << "a\"<b>" << false << "<FONT FACE=\"a\"<b>\">"
        << "</FONT>";
}

void TestFontPalette::compose() {
    QFETCH(bool, size);
    QFETCH(bool, color);
    QFETCH(bool, face);
    QFETCH(QString, font);
    QFETCH(bool, small);
    QFETCH(QString, front);
    QFETCH(QString, rear);
    // The size is fixed at 5 and the colour is given as the text "#FF0000", so the rows vary only
    // the switches and the case. In lower case the colour text becomes #ff0000.
    FontTagOptions o;
    o.useSize = size;
    o.size = 5;
    o.useColor = color;
    o.colorText = "#FF0000";
    o.useFace = face;
    o.face = font;
    o.useSmall = small;
    const TagPair pair = ComposeFontTag(o);
    QCOMPARE(pair.front, front);
    QCOMPARE(pair.rear, rear);
}

void TestFontPalette::controlsAndEnabling() {
    TFontTagForm* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("FONTタグパレット"));
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(325, 95)));
    QCOMPARE(p->GroupBox1->title(), QString("サイズ"));
    QCOMPARE(p->GroupBox2->title(), QString("色"));
    QCOMPARE(p->GroupBox3->title(), QString("フォント"));
    for (QCheckBox* box : {p->UseFontSize, p->UseFontColor, p->UseFont}) {
        QCOMPARE(box->text(), QString("指定する"));
        QVERIFY(!box->isChecked());
    }
    QCOMPARE(p->Button1->text(), QString("変更"));
    QCOMPARE(p->Button2->text(), QString("&OK"));
    // The size range is 1 to 7, starting at 3. The colour is held as text starting at "#000000",
    // not as a QColor.
    QCOMPARE(p->SpinFontSize->minimum(), 1);
    QCOMPARE(p->SpinFontSize->maximum(), 7);
    QCOMPARE(p->SpinFontSize->value(), 3);
    QCOMPARE(p->ColorPanel->size(), Designed(p->ColorPanel, QSize(29, 17)));
    QCOMPARE(p->ColorText, QString("#000000"));
    // The spin edit starts enabled, the other two dependent controls do not.
    QVERIFY(p->SpinFontSize->isEnabled());
    QVERIFY(!p->Button1->isEnabled());
    QVERIFY(!p->ComboBox1->isEnabled());
    // The font combo is filled from the installed fonts, so the test only asks for a non-empty
    // list that contains one known family, with nothing selected.
    QVERIFY(p->ComboBox1->count() > 0);
    QVERIFY(p->ComboBox1->findText("Noto Sans CJK JP") >= 0);
    QCOMPARE(p->ComboBox1->currentIndex(), -1);
    // Ticking and then unticking leaves the spin edit disabled, so its state follows the box from
    // the first toggle onwards.
    p->UseFontSize->click();
    p->UseFontSize->click();
    QVERIFY(!p->SpinFontSize->isEnabled());
    p->UseFontColor->click();
    QVERIFY(p->Button1->isEnabled());
    p->UseFont->click();
    QVERIFY(p->ComboBox1->isEnabled());
}

// Covers the colour text, the dialog's starting colour, a full three-attribute pair wrapping a
// selection, and reinsertion through "HTMLRetry".
void TestFontPalette::colourAndApply() {
    TFontTagForm* p = open();
    p->UseFontColor->click();
    // Ticked without choosing: black.
    p->Button2->click();
    // The composed front is stored on the frame's TagFront, where it can be checked even though
    // the document is empty.
    QCOMPARE(f->frame->TagFront, QString("<FONT COLOR=\"#000000\">"));
    f->ui.AnswerColor(QColor(0x12, 0xab, 0xef));
    p->Button1->click();
    // The chosen colour is stored as upper-case hex text, and the swatch shows the same colour.
    QCOMPARE(p->ColorText, QString("#12ABEF"));
    QCOMPARE(SwatchColor(p->ColorPanel), QColor(0x12, 0xab, 0xef));
    QCOMPARE(f->ui.lastInitialColor, QColor(Qt::black));
    // A cancelled dialog leaves the colour text as it was.
    f->ui.AnswerCancel();
    p->Button1->click();
    QCOMPARE(p->ColorText, QString("#12ABEF"));
    QCOMPARE(f->ui.lastInitialColor, QColor(0x12, 0xab, 0xef)); // opens on the last choice
    p->UseFontSize->click();
    p->SpinFontSize->setValue(7);
    p->UseFont->click();
    p->ComboBox1->setCurrentIndex(p->ComboBox1->findText("Noto Sans CJK JP"));
    doc->Editor->setText("text");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 4L);
    p->Button2->click();
    // The pair wraps the selected "text" with SIZE 7, the chosen colour and the chosen face, in
    // the fixed order.
    QCOMPARE(doc->Text(), QString("<FONT SIZE=\"7\" COLOR=\"#12ABEF\" FACE=\"Noto Sans CJK JP\">text</FONT>"));
    // The palette keeps its choices; "タグ再挿入" applies the pair again.
    doc->Editor->setText("again");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 5L);
    // "HTMLRetry" wraps the new selection in the pair last built. The palette's ticks stay as they
    // were.
    f->frame->UpdateActions();
    f->frame->Action("HTMLRetry")->trigger();
    QVERIFY(doc->Text().endsWith("again</FONT>"));
    QVERIFY(p->UseFont->isChecked());
}

void TestFontPalette::oddFontNames() {
    TFontTagForm* p = open();
    // An appended combo item reaches the output unescaped, quote and brackets included.
    p->ComboBox1->addItem("Q\"uote <b>");
    p->UseFont->click();
    p->ComboBox1->setCurrentIndex(p->ComboBox1->count() - 1);
    p->Button2->click();
    QCOMPARE(f->frame->TagFront, QString("<FONT FACE=\"Q\"uote <b>\">"));
    // Status panel 2 shows the pair around a placeholder of five asterisks.
    QCOMPARE(f->frame->StatusPanels[2]->text(), QString("<FONT FACE=\"Q\"uote <b>\">*****</FONT>"));
}

QTEST_MAIN(TestFontPalette)
#include "tst_fontpalette.moc"
