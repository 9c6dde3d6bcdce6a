// TTableForm: the table palette. It wraps the selection in a data cell,
// header cell, row or table pair; cells take their row and column spans from
// two counters.
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global TableForm is a QPointer.
#pragma once

#include "palettes/PaletteForm.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace larkspur {

class TFrameForm;
class TUpDown;

class TTableForm : public TPaletteForm {
public:
    explicit TTableForm(PaletteHost& host);

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // TD
    QRadioButton* RadioButton2 = nullptr; // TH
    QRadioButton* RadioButton3 = nullptr; // TR
    QRadioButton* RadioButton4 = nullptr; // TABLE
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    TUpDown* UpDown1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    TUpDown* UpDown2 = nullptr;
    QPushButton* Button1 = nullptr;

    void UpDown1Click();
    void UpDown2Click();
    void Button1Click();

protected:
    void FormClose() override;
};

extern QPointer<TTableForm> TableForm;

} // namespace larkspur
