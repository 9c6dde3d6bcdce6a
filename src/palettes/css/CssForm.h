// TCSSForm: the CSS palette. It composes style declarations (colours, size,
// italic, bold, font family) and writes them as the STYLE attribute of a tag
// pair, as a style rule, or as the bare list.
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global CSSForm is a QPointer.
#pragma once

#include "palettes/PaletteForm.h"

#include <QColor>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace larkspur {

class TFrameForm;

class TCSSForm : public TPaletteForm {
public:
    explicit TCSSForm(PaletteHost& host);

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QGroupBox* SizeGroupBox = nullptr;
    QCheckBox* SizeCheckBox = nullptr;
    QSpinBox* SizeSpinEdit = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* StyleGroupBox = nullptr;
    QCheckBox* BoldCheckBox = nullptr;
    QCheckBox* ItalicCheckBox = nullptr;
    QGroupBox* FontGroupBox = nullptr;
    QCheckBox* FontCheckBox = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* FontComboBox = nullptr;
    QGroupBox* ColorGroupBox = nullptr;
    QCheckBox* ColorCheckBox = nullptr;
    QFrame* ColorPanel = nullptr;
    QPushButton* ColorButton = nullptr;
    QCheckBox* BGCheckBox = nullptr;
    QFrame* BGPanel = nullptr;
    QPushButton* BGButton = nullptr;
    QGroupBox* GrammerGroupBox = nullptr;
    QRadioButton* TagRadioButton = nullptr;
    QRadioButton* DefRadioButton = nullptr;
    QRadioButton* StyleRadioButton = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* CSSEdit = nullptr;
    QPushButton* OKButton = nullptr;

    void SizeCheckBoxClick();
    void FontCheckBoxClick();
    void ColorCheckBoxClick();
    void BGCheckBoxClick();
    void TagRadioButtonClick();
    void DefRadioButtonClick();
    void StyleRadioButtonClick();
    void ColorButtonClick();
    void BGButtonClick();
    void OKButtonClick();

protected:
    void FormClose() override;

private:
    void chooseColor(QFrame* panel);

    RememberingColorDialog ColorDialog;
};

extern QPointer<TCSSForm> CSSForm;

} // namespace larkspur
