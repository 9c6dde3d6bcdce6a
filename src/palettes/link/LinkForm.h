// TLinkForm: the link palette. It wraps the selection in an A tag: a link
// (HREF) to a typed, chosen or imported address, or an anchor (NAME).
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global LinkForm is a QPointer.
#pragma once

#include "palettes/PaletteForm.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace larkspur {

class TFrameForm;

class TLinkForm : public TPaletteForm {
public:
    explicit TLinkForm(PaletteHost& host);

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QRadioButton* RadioButtonHREF = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditPath = nullptr;
    QCheckBox* CheckBoxRelativePath = nullptr;
    QPushButton* ButtonPath = nullptr;
    QRadioButton* RadioButtonName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditJump = nullptr;
    QPushButton* ButtonURL = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EditOption = nullptr;
    QPushButton* ButtonInsert = nullptr;

    void RadioButtonHREFClick();
    void RadioButtonNameClick();
    void ButtonPathClick();
    void ButtonURLClick();
    void ButtonInsertClick();

protected:
    void FormClose() override;

private:
    void applyMode();

    PaletteFileDialog OpenDialogPath;
};

extern QPointer<TLinkForm> LinkForm;

} // namespace larkspur
