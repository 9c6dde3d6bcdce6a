/*
 * Records, on construction, the focused control, its top-level window and the nearest enclosing
 * MDI subwindow. On destruction it raises and activates that window, reselects the subwindow and
 * refocuses the control, each only while it still exists and is visible. Meanwhile an
 * application-wide event filter, owned by the object, activates each dialog window once it has
 * been shown.
 */
#include "platform/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace larkspur {

namespace {
class DialogActivator : public QObject {
public:
    DialogActivator() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow())
                QTimer::singleShot(0, dialog, [dialog] { dialog->activateWindow(); });
        }
        // Returning false lets every event, Show included, still reach its receiver as usual.
        return false;
    }
};
} // namespace

FocusReturn::FocusReturn(QWidget* owner) : activator_(std::make_unique<DialogActivator>()) {
    focus_ = QApplication::focusWidget();
    // Without a focused control, `owner` decides the window and subwindow; with neither, the
    // active window is used.
    QWidget* from = focus_ ? focus_.data() : owner;
    window_ = from ? from->window() : QApplication::activeWindow();
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* inner = qobject_cast<QMdiSubWindow*>(w)) {
            inner_ = inner;
            break;
        }
}

FocusReturn::~FocusReturn() {
    if (!window_ || !window_->isVisible())
        return;
    window_->raise();
    window_->activateWindow();
    if (inner_ && inner_->mdiArea() && inner_->isVisible())
        inner_->mdiArea()->setActiveSubWindow(inner_);
    // The window check skips a control that now sits in another window.
    if (focus_ && focus_->isVisible() && focus_->window() == window_)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace larkspur
