// TFontTagForm: the FONT palette. It wraps the selection in a FONT pair
// with any of SIZE, COLOR and FACE, each switched on by its own box.
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global FontTagForm is a QPointer.
#pragma once

#include "palettes/PaletteForm.h"

#include <QColor>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace larkspur {

class TFrameForm;

class TFontTagForm : public TPaletteForm {
public:
    explicit TFontTagForm(PaletteHost& host);

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* UseFontSize = nullptr;
    QSpinBox* SpinFontSize = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* UseFontColor = nullptr;
    QFrame* ColorPanel = nullptr;
    QPushButton* Button1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* UseFont = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button2 = nullptr;
    QString ColorText = QStringLiteral("#000000");

    void UseFontSizeClick();
    void UseFontColorClick();
    void UseFontClick();
    void Button1Click();
    void Button2Click();

protected:
    void FormClose() override;

private:
    RememberingColorDialog ColorDialog1;
};

extern QPointer<TFontTagForm> FontTagForm;

} // namespace larkspur
