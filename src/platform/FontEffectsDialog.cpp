/*
 * Puts Qt's widget-based font dialog inside an outer QDialog with a colour button and OK/Cancel.
 * The inner dialog has no buttons of its own and sends every accept or reject to the outer window,
 * so Enter or Escape anywhere ends the whole window with one result. Choice reads the font live
 * from the inner dialog and the colour from the last valid pick.
 */
#include "platform/FontEffectsDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace larkspur {

namespace {
// Qt's font dialog as a part of another window: where it would accept or
// reject itself (Enter in its lists, Escape anywhere) it ends the window
// around it instead of hiding and leaving that window empty.
class EmbeddedFontDialog : public QFontDialog {
public:
    EmbeddedFontDialog(const QFont& font, QDialog* outer) : QFontDialog(font, outer), outer_(outer) {
        setOption(QFontDialog::DontUseNativeDialog);
        setOption(QFontDialog::NoButtons);
        // Qt::Widget makes the dialog lay out as a child of the outer window rather than as a
        // window of its own.
        setWindowFlags(Qt::Widget);
    }

    // Each ending of the inner dialog, Escape through QDialog's own key handling among them, ends
    // the outer window with the same result.
    void done(int result) override { outer_->done(result); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Keypad Enter carries the keypad modifier, so it counts as plain too; Shift+Return and
        // the like go on to the font dialog.
        const bool plain = event->modifiers() == Qt::NoModifier ||
                           (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            outer_->accept();
            return;
        }
        QFontDialog::keyPressEvent(event); // Escape comes back through done()
    }

private:
    QDialog* outer_;
};
} // namespace

FontEffectsWindow::FontEffectsWindow(const FontChoice& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("フォント"));
    fonts_ = new EmbeddedFontDialog(initial.font, this);
    // An invalid initial colour starts as black, so Choice always returns a valid colour.
    color_ = initial.color.isValid() ? initial.color : QColor(Qt::black);
    colorButton_ = new QPushButton(QStringLiteral("色(&C)..."), this);
    // Without this, Enter while the button has focus would open the colour picker instead of
    // pressing OK.
    colorButton_->setAutoDefault(false);
    showColor();
    connect(colorButton_, &QPushButton::clicked, this, [this] {
        // A cancelled picker returns an invalid colour, which leaves the current one as it was.
        QColor c = QColorDialog::getColor(color_, this);
        if (c.isValid()) {
            color_ = c;
            showColor();
        }
    });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(colorButton_);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(bottom);
}

void FontEffectsWindow::showColor() {
    QPixmap swatch(16, 16);
    swatch.fill(color_);
    colorButton_->setIcon(QIcon(swatch));
}

FontChoice FontEffectsWindow::Choice() const { return FontChoice{fonts_->currentFont(), color_}; }

} // namespace larkspur
