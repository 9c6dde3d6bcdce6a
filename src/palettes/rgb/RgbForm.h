// TForm16: the RGB palette. Three sliders mix a colour as red, green, blue or
// as yellow, magenta, cyan; the colour goes into the document as its text or
// as a FONT COLOR pair, and can be kept under a name in the colour list,
// which lives in the colour name file ([Parette] RGBPath).
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global Form16 is a QPointer. ColorFile lives as long as the palette.
#pragma once

#include "palettes/PaletteForm.h"
#include "palettes/rgb/ColorMix.h"

#include <QPointer>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace larkspur {

class TFrameForm;
class IniFile;
class ColorComboBox;

class TForm16 : public TPaletteForm {
public:
    explicit TForm16(PaletteHost& host);
    ~TForm16() override;

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QGroupBox* GroupBox1 = nullptr;
    std::array<QLabel*, 3> Labels{};         // Label1..Label3
    std::array<QScrollBar*, 3> ScrollBars{}; // ScrollBar1..ScrollBar3
    std::array<QLineEdit*, 3> Edits{};       // Edit1..Edit3
    QGroupBox* GroupBox2 = nullptr;
    QFrame* PanelColor = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* ButtonPaste = nullptr;
    QPushButton* ButtonFont = nullptr;
    QPushButton* ButtonRandom = nullptr;
    QPushButton* ButtonRegister = nullptr;
    QPushButton* ButtonList = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBoxMode = nullptr;
    QLabel* Label5 = nullptr;
    ColorComboBox* ComboBoxColor = nullptr;
    std::unique_ptr<IniFile> ColorFile;

    // The state the handlers work on.
    Sliders SliderValues() const { return sliders_; }
    quint32 ListColor() const { return listColor_; }
    quint32 PanelColorValue() const { return ColorValueOf(color_); }
    ColorMode Mode() const;
    QList<NamedColor> ColorList() const;
    // Replaces the list (the list editor's OK): no entry is selected after.
    void SetColorList(const QList<NamedColor>& list);

    void ScrollBarChange(int slider);
    void ComboBoxModeChange();
    void ComboBoxColorChange();
    void ButtonPasteClick();
    void ButtonFontClick();
    void ButtonRegisterClick();
    void ButtonRandomClick();
    void ButtonListClick();

    // Writes the list to the colour name file when it differs from what the
    // file holds; throws AppError when it cannot (the palette then stays
    // open with its list).
    void SaveData() override;

protected:
    void FormClose() override;

private:
    void FormCreate();
    void UpdateColor();
    void setSliders(const Sliders& values);

    Sliders sliders_{0, 0, 0};
    Components color_;
    quint32 listColor_ = 0;
    QList<NamedColor> savedList_; // the list as the file holds it
};

extern QPointer<TForm16> Form16;

} // namespace larkspur
