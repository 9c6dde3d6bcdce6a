// The keyboard focus back where it was after a modal dialog.
//
// Without a window manager (and with some) nothing gives the focus back to
// the main window when a dialog closes: typed text and mnemonics go nowhere
// until the user clicks. Every dialog that Ui runs holds one of these: when
// it ends, the window, the inner (MDI) window and the control that had the
// focus before the dialog opened are active and focused again. While it
// lives, a dialog that shows is made the active window, so that it has the
// keyboard without a window manager too.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QMdiSubWindow;

namespace larkspur {

class FocusReturn {
public:
    // `owner` stands in for the focus when no control has it.
    explicit FocusReturn(QWidget* owner);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    std::unique_ptr<QObject> activator_;
    QPointer<QWidget> focus_;
    QPointer<QWidget> window_;
    QPointer<QMdiSubWindow> inner_;
};

} // namespace larkspur
