/*
 * Builds the CSS palette's widgets by hand, keeps each dependent control enabled only while its
 * box is ticked, and on OK gathers every setting into CssOptions. ComposeCss turns those options,
 * the chosen form (tag, definition or STYLE) and the edit text into one of two results. One is a
 * front and rear pair, which the host stores and wraps around the selection; the other is plain
 * text, which the host inserts. The colours live only in the two swatches and are read back from
 * them at OK. CSSForm points at the open palette, and FormClose clears it.
 */
#include "palettes/css/CssForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "palettes/PaletteHost.h"
#include "palettes/css/CssComposition.h"
#include "platform/FontFit.h"
#include "platform/Fonts.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace larkspur {

// The open CSS palette, or null; being a QPointer, it also becomes null when the widget is
// deleted.
QPointer<TCSSForm> CSSForm;

void TCSSForm::Open(TFrameForm& frame) {
    ShowPalette<TCSSForm>(CSSForm, frame, [&frame] { return new TCSSForm(frame); });
}

TCSSForm::TCSSForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("CSSパレット"), QStringLiteral("ParetteCSS"), QSize(320, 142)) {
    setObjectName(QStringLiteral("CSSForm"));
    QWidget* c = Client();
    SizeGroupBox = new QGroupBox(c);
    SizeGroupBox->setGeometry(4, 2, 104, 46);
    SizeCheckBox = new QCheckBox(QStringLiteral("&SIZE"), SizeGroupBox);
    SizeCheckBox->setGeometry(6, 4, 92, 18);
    SizeSpinEdit = new QSpinBox(SizeGroupBox);
    SizeSpinEdit->setObjectName(QStringLiteral("SizeSpinEdit"));
    SizeSpinEdit->setGeometry(6, 22, 52, 21);
    // Point sizes run from 0 to 99 and start at 12. The value goes into CssOptions at OK even when
    // SIZE is unticked, alongside useSize.
    SizeSpinEdit->setRange(0, 99);
    SizeSpinEdit->setValue(12);
    Label1 = new QLabel(QStringLiteral("&PT"), SizeGroupBox);
    Label1->setGeometry(62, 25, 36, 16);
    Label1->setBuddy(SizeSpinEdit);

    StyleGroupBox = new QGroupBox(c);
    StyleGroupBox->setGeometry(4, 50, 104, 44);
    BoldCheckBox = new QCheckBox(QStringLiteral("&BOLD"), StyleGroupBox);
    BoldCheckBox->setGeometry(6, 4, 92, 18);
    ItalicCheckBox = new QCheckBox(QStringLiteral("&ITALIC"), StyleGroupBox);
    ItalicCheckBox->setGeometry(6, 22, 92, 18);

    FontGroupBox = new QGroupBox(c);
    FontGroupBox->setGeometry(4, 96, 104, 44);
    FontCheckBox = new QCheckBox(QStringLiteral("書体(&F)"), FontGroupBox);
    FontCheckBox->setGeometry(4, 2, 61, 18);
    Label2 = new QLabel(QStringLiteral("↓&LIST"), FontGroupBox);
    Label2->setGeometry(65, 3, 38, 16);
    FontComboBox = new QComboBox(FontGroupBox);
    FontComboBox->setObjectName(QStringLiteral("FontComboBox"));
    FontComboBox->setGeometry(4, 20, 96, 22);
    FontComboBox->addItems(InstalledFontFamilies());
    // Index -1 leaves no family selected, which OKButtonClick turns into an empty font name rather
    // than the first installed family.
    FontComboBox->setCurrentIndex(-1);
    Label2->setBuddy(FontComboBox);

    ColorGroupBox = new QGroupBox(QStringLiteral("色"), c);
    ColorGroupBox->setGeometry(112, 2, 204, 62);
    ColorCheckBox = new QCheckBox(QStringLiteral("文字色(&C)"), ColorGroupBox);
    ColorCheckBox->setGeometry(6, 16, 84, 18);
    // The swatch is the only store of the text colour: chooseColor repaints it and OKButtonClick
    // reads it back with SwatchColor.
    ColorPanel = MakeSwatch(ColorGroupBox, QRect(92, 17, 17, 17), Qt::black);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    ColorButton = new QPushButton(QStringLiteral("変更(&W)..."), ColorGroupBox);
    ColorButton->setGeometry(114, 14, 84, 22);
    BGCheckBox = new QCheckBox(QStringLiteral("背景色(&G)"), ColorGroupBox);
    BGCheckBox->setGeometry(6, 39, 84, 18);
    BGPanel = MakeSwatch(ColorGroupBox, QRect(92, 40, 17, 17), QColor(192, 192, 192));
    BGPanel->setObjectName(QStringLiteral("BGPanel"));
    BGButton = new QPushButton(QStringLiteral("変更(&U)..."), ColorGroupBox);
    BGButton->setGeometry(114, 37, 84, 22);

    GrammerGroupBox = new QGroupBox(QStringLiteral("文法"), c);
    GrammerGroupBox->setGeometry(112, 66, 116, 74);
    TagRadioButton = new QRadioButton(QStringLiteral("タグ(&T)"), GrammerGroupBox);
    TagRadioButton->setGeometry(8, 16, 104, 18);
    DefRadioButton = new QRadioButton(QStringLiteral("定義(&D)"), GrammerGroupBox);
    DefRadioButton->setGeometry(8, 34, 104, 18);
    StyleRadioButton = new QRadioButton(QStringLiteral("ST&YLE"), GrammerGroupBox);
    StyleRadioButton->setGeometry(8, 52, 104, 18);
    // Checked before the toggled signals are connected below, so TagRadioButtonClick does not run
    // here; the edit's initial "DIV" already matches the tag form.
    TagRadioButton->setChecked(true);

    Label4 = new QLabel(QStringLiteral("↓編集欄(&E)"), c);
    Label4->setGeometry(232, 70, 84, 16);
    CSSEdit = new QLineEdit(QStringLiteral("DIV"), c);
    CSSEdit->setObjectName(QStringLiteral("CSSEdit"));
    CSSEdit->setGeometry(232, 88, 84, 21);
    Label4->setBuddy(CSSEdit);
    OKButton = new QPushButton(QStringLiteral("&OK"), c);
    OKButton->setGeometry(232, 114, 84, 26);
    for (QPushButton* b : {ColorButton, BGButton, OKButton})
        b->setAutoDefault(false);

    // clicked is emitted for user clicks only, not for setChecked, so code that ticks a box itself
    // must also call the matching handler.
    connect(SizeCheckBox, &QCheckBox::clicked, this, &TCSSForm::SizeCheckBoxClick);
    connect(FontCheckBox, &QCheckBox::clicked, this, &TCSSForm::FontCheckBoxClick);
    connect(ColorCheckBox, &QCheckBox::clicked, this, &TCSSForm::ColorCheckBoxClick);
    connect(BGCheckBox, &QCheckBox::clicked, this, &TCSSForm::BGCheckBoxClick);
    // Each runs when its button becomes the selected one.
    connect(TagRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TagRadioButtonClick();
    });
    connect(DefRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            DefRadioButtonClick();
    });
    connect(StyleRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            StyleRadioButtonClick();
    });
    ConnectClick(ColorButton, [this] { ColorButtonClick(); });
    ConnectClick(BGButton, [this] { BGButtonClick(); });
    ConnectClick(OKButton, [this] { OKButtonClick(); });
    // The dependent controls follow their boxes, none of which is ticked.
    SizeCheckBoxClick();
    FontCheckBoxClick();
    ColorCheckBoxClick();
    BGCheckBoxClick();
    SetTabChain({SizeCheckBox, SizeSpinEdit, BoldCheckBox, ItalicCheckBox, FontCheckBox, FontComboBox, ColorCheckBox,
                 ColorButton, BGCheckBox, BGButton, TagRadioButton, DefRadioButton, StyleRadioButton, CSSEdit,
                 OKButton});
    FitToFont(Client());
    SizeCheckBox->setFocus();
}

// Each of these four mirrors one box onto one control and reads the box's state itself, so it can
// be called at any time to resync, as the constructor does.
void TCSSForm::SizeCheckBoxClick() { SizeSpinEdit->setEnabled(SizeCheckBox->isChecked()); }
void TCSSForm::FontCheckBoxClick() { FontComboBox->setEnabled(FontCheckBox->isChecked()); }
void TCSSForm::ColorCheckBoxClick() { ColorButton->setEnabled(ColorCheckBox->isChecked()); }
void TCSSForm::BGCheckBoxClick() { BGButton->setEnabled(BGCheckBox->isChecked()); }

// Tag form: the edit holds the element name, and it is reset to "DIV" every time this form is
// chosen, discarding what was typed.
void TCSSForm::TagRadioButtonClick() {
    CSSEdit->setEnabled(true);
    CSSEdit->setText(QStringLiteral("DIV"));
}

// Definition form: the edit is emptied, so each switch to this form starts from blank text.
void TCSSForm::DefRadioButtonClick() {
    CSSEdit->setEnabled(true);
    CSSEdit->clear();
}

// STYLE form: the edit is only disabled; its text is kept and still passed to ComposeCss at OK.
void TCSSForm::StyleRadioButtonClick() { CSSEdit->setEnabled(false); }

// A cancelled dialog yields no colour and leaves the swatch as it was; otherwise the swatch takes
// the colour, which OKButtonClick reads back later.
void TCSSForm::chooseColor(QFrame* panel) {
    auto color = ColorDialog.Run(Host().GetUi(), this); // shared by both buttons
    if (!color)
        return;
    SetSwatchColor(panel, *color);
}

void TCSSForm::ColorButtonClick() { chooseColor(ColorPanel); }
void TCSSForm::BGButtonClick() { chooseColor(BGPanel); }

// Every value is captured whether or not its box is ticked, and the use flags travel beside the
// values in CssOptions. For example, ticking only SIZE at 14 sends useSize true and size 14, plus
// both swatch colours with their flags false.
void TCSSForm::OKButtonClick() {
    CssOptions o;
    o.useColor = ColorCheckBox->isChecked();
    o.color = SwatchColor(ColorPanel);
    o.useBackground = BGCheckBox->isChecked();
    o.background = SwatchColor(BGPanel);
    o.useSize = SizeCheckBox->isChecked();
    o.size = SizeSpinEdit->value();
    o.italic = ItalicCheckBox->isChecked();
    o.bold = BoldCheckBox->isChecked();
    o.useFont = FontCheckBox->isChecked();
    o.font = FontComboBox->currentIndex() >= 0 ? FontComboBox->currentText() : QString();
    o.useSmall = Host().Settings().UseSmall;
    CssForm form = CssForm::Tag;
    if (DefRadioButton->isChecked())
        form = CssForm::Definition;
    else if (StyleRadioButton->isChecked())
        form = CssForm::Style;
    const CssInsertion insertion = ComposeCss(form, CSSEdit->text(), CssDeclarations(o), o.useSmall);
    // WrapSelection takes no arguments and works from what the host holds, so the pair is stored
    // first; the other results insert the text directly.
    if (insertion.setsPair) {
        Host().SetTagPair(insertion.pair.front, insertion.pair.rear);
        Host().WrapSelection();
    } else {
        Host().InsertText(insertion.text);
    }
}

// Clearing the global lets the next Open build a fresh palette instead of reaching this closing
// one.
void TCSSForm::FormClose() { CSSForm = nullptr; }

} // namespace larkspur
