// TFormColorList: the RGB palette's modal list editor. It reorders and
// deletes the palette's named colours on a copy and hands the copy back on
// OK; every other way out changes nothing.
//
// Ownership: made on the stack by the palette for one showing.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace larkspur {

class TForm16;

class TFormColorList : public QDialog {
public:
    explicit TFormColorList(TForm16& palette);

    QListWidget* ListBoxColor = nullptr;
    QPushButton* ButtonUp = nullptr;
    QPushButton* ButtonDown = nullptr;
    QPushButton* ButtonDel = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void ButtonUpClick();
    void ButtonDownClick();
    void ButtonDelClick();
    void ButtonOKClick();
    void ButtonCancelClick();

private:
    void FormCreate();
    void swap(int a, int b);

    TForm16& palette_;
};

} // namespace larkspur
