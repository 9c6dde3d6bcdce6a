// TWizardForm: the template wizard. It asks for a page title, up to five
// colours of the page body and a background image, and makes a new, unsaved
// document from the template file: the title goes in at "$TITLE", the BODY
// attributes at "$BODY".
//
// Ownership: made by the template command for one modal showing; the new
// document belongs to the main window.
#pragma once

#include "platform/Swatch.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace larkspur {

class TFrameForm;

// What the wizard's rows say about the BODY tag.
struct BodyChoice {
    // TEXT, LINK, ALINK, VLINK, BGCOLOR: ticked, and the swatch's colour.
    std::array<bool, 5> colorTicked{};
    std::array<QColor, 5> colors;
    bool backgroundTicked = false;
    QString backgroundFile;
};

// The BODY attribute text: ` NAME="value"` for each ticked row in the rows'
// order, colours as "#RRGGBB". With `useSmall` everything but the background
// file name is lower-cased.
QString BodyAttributes(const BodyChoice& choice, bool useSmall);

// The new page's text from the template's (UTF-8) text: its lines each
// ended by CR LF, then the first "$BODY" replaced by `body`, then, in the
// result, the first "$TITLE" by `title`.
QByteArray FillTemplate(QByteArrayView templateText, const QString& body, const QString& title);

class TWizardForm : public QDialog {
public:
    explicit TWizardForm(TFrameForm& frame);

    QLabel* Label1 = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    std::array<QCheckBox*, 5> Check{};
    std::array<QFrame*, 5> Panel{};
    std::array<QPushButton*, 5> Button{};
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* BGImage = nullptr;
    QPushButton* SeekButton = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* WizFileName = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Button1Click ... Button5Click: `row` counts from 0.
    void ButtonClick(int row);
    void SeekButtonClick();
    void OKButtonClick();
    void CancelButtonClick();

    // What the rows say now.
    BodyChoice Choice() const;

private:
    TFrameForm& frame_;
    RememberingColorDialog colorDialog_;
};

} // namespace larkspur
