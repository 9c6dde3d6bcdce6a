// TAboutBox: the about box. Product name and version, a notice, the link to
// the project's page (the help page that comes with the program) and the
// version of each palette.
//
// Ownership: made by the main window for one modal showing.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace larkspur {

class Shell;

class TAboutBox : public QDialog {
public:
    TAboutBox(QWidget* owner, Shell& shell, const QUrl& page);

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Notice = nullptr;
    QLabel* UrlLabel = nullptr;
    QPushButton* OKButton = nullptr;
    QPlainTextEdit* MemoVer = nullptr;

    void UrlLabelClick();
    void OKButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Shell& shell_;
    QUrl page_;
};

extern QPointer<TAboutBox> AboutBox;

} // namespace larkspur
