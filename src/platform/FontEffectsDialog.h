// The font dialog with a colour: Qt's font dialog (family, style, size,
// underline and strike-out) embedded in a window with a colour button and
// OK/Cancel. Enter accepts and Escape rejects the whole window, wherever in
// it the focus is.
#pragma once

#include "platform/Ui.h"

#include <QDialog>

class QFontDialog;
class QPushButton;

namespace larkspur {

class FontEffectsWindow : public QDialog {
public:
    FontEffectsWindow(const FontChoice& initial, QWidget* parent = nullptr);

    FontChoice Choice() const;
    QFontDialog* Fonts() const { return fonts_; }
    QPushButton* ColorButton() const { return colorButton_; }

private:
    void showColor();

    QFontDialog* fonts_;
    QPushButton* colorButton_;
    QColor color_;
};

} // namespace larkspur
