/*
 * Builds the FONT palette, in which three boxes each enable one control: the size spin box, the
 * colour button and the font list. The colour button stores its choice both in the swatch and as
 * HTML text in ColorText. OK composes a FONT pair from the ticked choices and wraps the selection
 * in it. FontTagForm points at the open palette, and FormClose clears it.
 */
#include "palettes/font/FontTagForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "palettes/PaletteHost.h"
#include "palettes/font/FontTagComposition.h"
#include "platform/FontFit.h"
#include "platform/Fonts.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

namespace larkspur {

QPointer<TFontTagForm> FontTagForm;

void TFontTagForm::Open(TFrameForm& frame) {
    ShowPalette<TFontTagForm>(FontTagForm, frame, [&frame] { return new TFontTagForm(frame); });
}

TFontTagForm::TFontTagForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("FONTタグパレット"), QStringLiteral("ParetteFont"), QSize(325, 95)) {
    setObjectName(QStringLiteral("FontTagForm"));
    QWidget* c = Client();
    GroupBox1 = new QGroupBox(QStringLiteral("サイズ"), c);
    GroupBox1->setGeometry(4, 2, 86, 62);
    UseFontSize = new QCheckBox(QStringLiteral("指定する"), GroupBox1);
    UseFontSize->setGeometry(8, 18, 76, 18);
    SpinFontSize = new QSpinBox(GroupBox1);
    SpinFontSize->setObjectName(QStringLiteral("SpinFontSize"));
    SpinFontSize->setGeometry(8, 37, 50, 21);
    SpinFontSize->setRange(1, 7);
    SpinFontSize->setValue(3);

    GroupBox2 = new QGroupBox(QStringLiteral("色"), c);
    GroupBox2->setGeometry(94, 2, 96, 62);
    UseFontColor = new QCheckBox(QStringLiteral("指定する"), GroupBox2);
    UseFontColor->setGeometry(8, 18, 84, 18);
    ColorPanel = MakeSwatch(GroupBox2, QRect(8, 39, 29, 17), Qt::black);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    Button1 = new QPushButton(QStringLiteral("変更"), GroupBox2);
    Button1->setGeometry(42, 36, 48, 22);
    // Starts disabled to match its unticked box, and UseFontColorClick keeps it in step
    // afterwards; the font list below is handled the same way.
    Button1->setEnabled(false);

    GroupBox3 = new QGroupBox(QStringLiteral("フォント"), c);
    GroupBox3->setGeometry(194, 2, 127, 62);
    UseFont = new QCheckBox(QStringLiteral("指定する"), GroupBox3);
    UseFont->setGeometry(8, 18, 110, 18);
    ComboBox1 = new QComboBox(GroupBox3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 37, 113, 22);
    ComboBox1->addItems(InstalledFontFamilies());
    // Index -1 means no family is chosen. Button2Click turns that into an empty face, so no FACE
    // attribute is written even when UseFont is ticked.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEnabled(false);

    Button2 = new QPushButton(QStringLiteral("&OK"), c);
    Button2->setGeometry(245, 67, 76, 25);
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);

    connect(UseFontSize, &QCheckBox::clicked, this, &TFontTagForm::UseFontSizeClick);
    connect(UseFontColor, &QCheckBox::clicked, this, &TFontTagForm::UseFontColorClick);
    connect(UseFont, &QCheckBox::clicked, this, &TFontTagForm::UseFontClick);
    ConnectClick(Button1, [this] { Button1Click(); });
    ConnectClick(Button2, [this] { Button2Click(); });
    FitToFont(Client());
    UseFontSize->setFocus();
}

void TFontTagForm::UseFontSizeClick() { SpinFontSize->setEnabled(UseFontSize->isChecked()); }
void TFontTagForm::UseFontColorClick() { Button1->setEnabled(UseFontColor->isChecked()); }
void TFontTagForm::UseFontClick() { ComboBox1->setEnabled(UseFont->isChecked()); }

// Cancelling changes nothing. A chosen colour repaints the swatch and replaces ColorText, and
// ColorText is what Button2Click writes into COLOR.
void TFontTagForm::Button1Click() {
    auto color = ColorDialog1.Run(Host().GetUi(), this);
    if (!color)
        return;
    SetSwatchColor(ColorPanel, *color);
    ColorText = HtmlColor(*color, false);
}

void TFontTagForm::Button2Click() {
    FontTagOptions o;
    o.useSize = UseFontSize->isChecked();
    // Size and colour text are copied even when unticked, and ComposeFontTag checks the flags.
    // With only size 5 ticked, the pair is <FONT SIZE="5"> and </FONT>.
    o.size = SpinFontSize->value();
    o.useColor = UseFontColor->isChecked();
    o.colorText = ColorText;
    o.useFace = UseFont->isChecked();
    o.face = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    o.useSmall = Host().Settings().UseSmall;
    const TagPair pair = ComposeFontTag(o);
    // WrapSelection takes no arguments and gets the pair through the host, so SetTagPair must come
    // first.
    Host().SetTagPair(pair.front, pair.rear);
    Host().WrapSelection();
}

// Clearing the global lets the next Open build a new palette.
void TFontTagForm::FormClose() { FontTagForm = nullptr; }

} // namespace larkspur
