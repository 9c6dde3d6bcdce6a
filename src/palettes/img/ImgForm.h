// TImgForm: the image palette. It composes an IMG tag from a source, its
// width and height (read from the file when the user browses for it) and
// further attributes, and puts it in place of the selection.
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global ImgForm is a QPointer.
#pragma once

#include "palettes/PaletteForm.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace larkspur {

class TFrameForm;

class TImgForm : public TPaletteForm {
public:
    explicit TImgForm(PaletteHost& host);

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);
    // The dialog's filter: the classic web formats, then today's.
    static const QString kImageFilter;

    QLabel* Label3 = nullptr;
    QLineEdit* SRCEdit = nullptr;
    QPushButton* ButtonFile = nullptr;
    QCheckBox* CheckBoxRelativePath = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* SizeCheckBox = nullptr;
    QCheckBox* AutoSizeCheckBox = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Width = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Height = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* OptionEdit = nullptr;
    QPushButton* ButtonOK = nullptr;

    void ButtonFileClick();
    void ButtonOKClick();

protected:
    void FormClose() override;

private:
    PaletteFileDialog OpenDialogImg;
};

extern QPointer<TImgForm> ImgForm;

} // namespace larkspur
