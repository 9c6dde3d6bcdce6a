/*
 * The RGB palette window builds its controls, loads the colour list from the colour name file, and
 * keeps the slider values, the mixed colour and the list colour in step. A slider move goes
 * through ScrollBarChange into sliders_, and UpdateColor mixes sliders_ in the current mode into
 * color_, which the swatch and Edit4 show. Choosing a list entry or changing the mode works the
 * other way: SlidersFor turns listColor_ into slider values, and setSliders moves all three before
 * one mix. The buttons hand Edit4's text to the host, and SaveData writes the list back only when
 * it differs from savedList_.
 */
#include "palettes/rgb/RgbForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "palettes/PaletteHost.h"
#include "palettes/rgb/ColorListForm.h"
#include "palettes/rgb/ColorListItems.h"
#include "platform/FontFit.h"
#include "platform/IniFile.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cstdlib>
#include <ctime>

namespace larkspur {

QPointer<TForm16> Form16;

void TForm16::Open(TFrameForm& frame) {
    ShowPalette<TForm16>(Form16, frame, [&frame] { return new TForm16(frame); });
}

TForm16::TForm16(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("RGBパレット"), QStringLiteral("ParetteRGB"), QSize(447, 132)) {
    setObjectName(QStringLiteral("Form16"));
    // Each run gives the random button a sequence of its own.
    std::srand(unsigned(std::time(nullptr)));
    QWidget* c = Client();
    GroupBox1 = new QGroupBox(QStringLiteral("色成分数値"), c);
    GroupBox1->setGeometry(4, 2, 238, 86);
    const QStringList captions = {QStringLiteral("R(&1)"), QStringLiteral("G(&2)"), QStringLiteral("B(&3)")};
    for (int i = 0; i < 3; ++i) {
        const int y = 18 + 22 * i;
        Labels[i] = new QLabel(captions[i], GroupBox1);
        Labels[i]->setGeometry(8, y + 1, 36, 16);
        ScrollBars[i] = new QScrollBar(Qt::Horizontal, GroupBox1);
        ScrollBars[i]->setObjectName(QStringLiteral("ScrollBar%1").arg(i + 1));
        ScrollBars[i]->setGeometry(46, y, 146, 18);
        ScrollBars[i]->setRange(0, 255);
        ScrollBars[i]->setSingleStep(1);
        ScrollBars[i]->setPageStep(1);
        // A page step of 1 makes a click in the trough move the value by one, like the arrows.
        ScrollBars[i]->setFocusPolicy(Qt::StrongFocus);
        Labels[i]->setBuddy(ScrollBars[i]);
        Edits[i] = new QLineEdit(QStringLiteral("0"), GroupBox1);
        Edits[i]->setGeometry(196, y - 1, 36, 20);
        Edits[i]->setReadOnly(true);
        Edits[i]->setMaxLength(3);
        // Each slider's handler gets its own index, which picks the slider, its edit and its place
        // in sliders_.
        connect(ScrollBars[i], &QScrollBar::valueChanged, this, [this, i] { ScrollBarChange(i); });
    }

    GroupBox2 = new QGroupBox(QStringLiteral("状態"), c);
    GroupBox2->setGeometry(4, 90, 238, 40);
    PanelColor = MakeSwatch(GroupBox2, QRect(8, 16, 96, 19), Qt::black);
    PanelColor->setObjectName(QStringLiteral("PanelColor"));
    Edit4 = new QLineEdit(QStringLiteral("#000000"), GroupBox2);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(112, 15, 84, 21);
    Edit4->setReadOnly(true);
    Edit4->setMaxLength(7);
    Edit4->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    ButtonPaste = new QPushButton(QStringLiteral("貼り付け(&P)"), c);
    ButtonPaste->setGeometry(248, 6, 96, 24);
    ButtonFont = new QPushButton(QStringLiteral("&FONTタグ"), c);
    ButtonFont->setGeometry(348, 6, 95, 24);
    ButtonRandom = new QPushButton(QStringLiteral("ランダム(&R)"), c);
    ButtonRandom->setGeometry(248, 32, 96, 24);
    ButtonRegister = new QPushButton(QStringLiteral("追加(&A)"), c);
    ButtonRegister->setGeometry(348, 32, 95, 24);
    Label4 = new QLabel(QStringLiteral("モード(&M)"), c);
    Label4->setGeometry(248, 62, 62, 16);
    ComboBoxMode = new QComboBox(c);
    ComboBoxMode->setObjectName(QStringLiteral("ComboBoxMode"));
    ComboBoxMode->setGeometry(310, 58, 68, 22);
    ComboBoxMode->setEditable(true);
    // Typed text is never added as an entry, so the box can show text that is neither RGB nor YMC,
    // and Mode then gives None.
    ComboBoxMode->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxMode->addItems({QStringLiteral("RGB"), QStringLiteral("YMC")});
    Label4->setBuddy(ComboBoxMode);
    ButtonList = new QPushButton(QStringLiteral("編集(&E)..."), c);
    ButtonList->setGeometry(382, 57, 61, 24);
    Label5 = new QLabel(QStringLiteral("色リスト(&C)"), c);
    Label5->setGeometry(248, 86, 120, 16);
    ComboBoxColor = new ColorComboBox(c);
    ComboBoxColor->setObjectName(QStringLiteral("ComboBoxColor"));
    ComboBoxColor->setGeometry(248, 104, 195, 22);
    // While the list is open, listColor_ follows the entry drawn highlighted, so its colour is
    // already known when activated runs ComboBoxColorChange.
    ComboBoxColor->setItemDelegate(new ColorItemDelegate(ComboBoxColor, [this](quint32 value) { listColor_ = value; }));
    ComboBoxColor->setMaxVisibleItems(16);
    Label5->setBuddy(ComboBoxColor);
    // Keeps these buttons from taking the default role when they get the focus.
    for (QPushButton* b : {ButtonPaste, ButtonFont, ButtonRandom, ButtonRegister, ButtonList})
        b->setAutoDefault(false);

    ConnectClick(ButtonPaste, [this] { ButtonPasteClick(); });
    ConnectClick(ButtonFont, [this] { ButtonFontClick(); });
    ConnectClick(ButtonRandom, [this] { ButtonRandomClick(); });
    ConnectClick(ButtonRegister, [this] { ButtonRegisterClick(); });
    ConnectClick(ButtonList, [this] { ButtonListClick(); });
    // FormCreate runs before the mode and list signals are connected, so its setCurrentIndex calls
    // start no handler; for that reason it sets listColor_ itself.
    FormCreate();
    connect(ComboBoxMode, &QComboBox::editTextChanged, this, &TForm16::ComboBoxModeChange);
    connect(ComboBoxColor, &QComboBox::activated, this, &TForm16::ComboBoxColorChange);
    // The entry shown in the closed box is the current one.
    connect(ComboBoxColor, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            listColor_ = ComboBoxColor->itemData(index, kColorRole).toUInt();
    });
    SetTabChain({ScrollBars[0], ScrollBars[1], ScrollBars[2], ButtonPaste, ButtonFont, ButtonRandom, ButtonRegister,
                 ComboBoxMode, ButtonList, ComboBoxColor});
    FitToFont(Client());
    // The first slider has the keyboard when the palette opens.
    ScrollBars[0]->setFocus();
}

TForm16::~TForm16() = default;

void TForm16::FormCreate() {
    ComboBoxMode->setCurrentIndex(0);
    // The file object lasts as long as the palette: SaveData writes through it and FormClose drops
    // it.
    ColorFile = std::make_unique<IniFile>(Host().Settings().RGBPath);
    // savedList_ keeps the list as it was read; SaveData compares against it.
    savedList_ = ReadColorList(*ColorFile);
    SetColorItems(*ComboBoxColor->model(), savedList_);
    if (ComboBoxColor->count() > 0) {
        // Entry 0 is current; the sliders stay at 0.
        ComboBoxColor->setCurrentIndex(0);
        listColor_ = ComboBoxColor->itemData(0, kColorRole).toUInt();
    }
    // Mixes the starting sliders so that the swatch and the text match them.
    UpdateColor();
}

ColorMode TForm16::Mode() const {
    const QString text = ComboBoxMode->currentText();
    // The comparison is exact and case-sensitive, so a typed "rgb" gives None.
    if (text == u"RGB")
        return ColorMode::Rgb;
    if (text == u"YMC")
        return ColorMode::Ymc;
    return ColorMode::None;
}

void TForm16::UpdateColor() {
    // With no mode, MixColor returns color_ itself, so the swatch and the text keep the last mixed
    // colour.
    color_ = MixColor(Mode(), sliders_, color_);
    SetSwatchColor(PanelColor, QColor(color_.red, color_.green, color_.blue));
    Edit4->setText(ColorText(color_, Host().Settings().UseSmall));
}

void TForm16::ScrollBarChange(int slider) {
    sliders_[slider] = ScrollBars[slider]->value();
    Edits[slider]->setText(QString::number(sliders_[slider]));
    UpdateColor();
}

void TForm16::setSliders(const Sliders& values) {
    // All three move before the colour is mixed once.
    for (int i = 0; i < 3; ++i) {
        sliders_[i] = values[i];
        // The blocker stops setValue from running ScrollBarChange, which would mix after each
        // slider while the others are not yet moved; that is why the edit is set here by hand.
        const QSignalBlocker block(ScrollBars[i]);
        ScrollBars[i]->setValue(values[i]);
        Edits[i]->setText(QString::number(values[i]));
    }
    UpdateColor();
}

void TForm16::ComboBoxModeChange() {
    const ColorMode mode = Mode();
    // The captions change only for a known mode; with other typed text they keep the last mode's
    // letters.
    if (mode != ColorMode::None) {
        const bool rgb = mode == ColorMode::Rgb;
        Labels[0]->setText(rgb ? QStringLiteral("R(&1)") : QStringLiteral("Y(&1)"));
        Labels[1]->setText(rgb ? QStringLiteral("G(&2)") : QStringLiteral("M(&2)"));
        Labels[2]->setText(rgb ? QStringLiteral("B(&3)") : QStringLiteral("C(&3)"));
    }
    // The current list entry is shown again in the new mode, so the colour stays the same while
    // the sliders change meaning: yellow (65535) reads 255, 255, 0 in RGB and 255, 0, 0 in YMC.
    // With no current entry, all sliders go to 0.
    if (ComboBoxColor->currentIndex() >= 0)
        ComboBoxColorChange();
    else
        setSliders({0, 0, 0});
}

// With no mode, SlidersFor returns sliders_ and nothing changes.
void TForm16::ComboBoxColorChange() { setSliders(SlidersFor(Mode(), listColor_, sliders_)); }

void TForm16::ButtonPasteClick() { Host().InsertText(Edit4->text()); }

void TForm16::ButtonFontClick() {
    const TagPair pair = FontColorPair(Edit4->text(), Host().Settings().UseSmall);
    Host().SetTagPair(pair.front, pair.rear);
    Host().WrapSelection();
}

void TForm16::ButtonRegisterClick() {
    Ui& ui = Host().GetUi();
    const auto name =
        ui.InputBox(this, QStringLiteral("RGBパレット"), QStringLiteral("色の名前を入力してください。"), QString());
    // A cancelled box gives no value; an empty name also registers nothing.
    if (!name || name->isEmpty())
        return;
    // A name of blanks would read back as no name and end the list there.
    if (name->trimmed().isEmpty()) {
        ui.MessageBox(this, QStringLiteral("空白だけの名前は登録できません。色の名前を入力してください。"),
                      QStringLiteral("RGBパレット"), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // What gets registered is the mixed colour, not the list colour.
    const quint32 value = PanelColorValue();
    for (int i = 0; i < ComboBoxColor->count(); ++i) {
        // Names must match exactly, case included; only the first match is offered for
        // overwriting.
        if (ComboBoxColor->itemText(i) != *name)
            continue;
        if (ui.MessageBox(this, QStringLiteral("色名") + *name + QStringLiteral("は存在します。上書きしますか?"),
                          QStringLiteral("RGBパレット"), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        ComboBoxColor->setItemData(i, value, kColorRole);
        ComboBoxColor->setCurrentIndex(i);
        // Set by hand because setCurrentIndex emits nothing when i is already current.
        listColor_ = value;
        return;
    }
    // A new name goes at the end of the list and becomes the current entry.
    ComboBoxColor->addItem(*name);
    ComboBoxColor->setItemData(ComboBoxColor->count() - 1, value, kColorRole);
    ComboBoxColor->setCurrentIndex(ComboBoxColor->count() - 1);
}

void TForm16::ButtonRandomClick() {
    const int x1 = std::rand(), x2 = std::rand(), x3 = std::rand();
    setSliders({x1 % 255, x2 % 255, x3 % 255});
}

void TForm16::ButtonListClick() {
    // The editor is built on this palette and lives only while this call runs.
    TFormColorList editor(*this);
    Host().GetUi().ExecModal(editor);
}

QList<NamedColor> TForm16::ColorList() const { return ColorItems(*ComboBoxColor->model()); }

void TForm16::SetColorList(const QList<NamedColor>& list) {
    // Blocking the signals keeps the currentIndexChanged handler from running while the items are
    // replaced, so listColor_, the sliders and the colour keep their values.
    const QSignalBlocker block(ComboBoxColor);
    SetColorItems(*ComboBoxColor->model(), list);
    ComboBoxColor->setCurrentIndex(-1);
}

void TForm16::SaveData() {
    // An unchanged list leaves the file as it is, with what the palette
    // does not read (entries after a gap, comments, the order of sections).
    const QList<NamedColor> list = ColorList();
    if (!ColorFile || list == savedList_)
        return;
    // savedList_ is updated only after WriteColorList returns; if it throws, the list still counts
    // as changed and the next SaveData tries again.
    WriteColorList(*ColorFile, list);
    savedList_ = list;
}

void TForm16::FormClose() {
    ColorFile.reset();
    // Clears the switch's pointer so that the next Open creates a new palette.
    Form16 = nullptr;
}

} // namespace larkspur
