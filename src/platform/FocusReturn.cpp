#include "platform/FocusReturn.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace larkspur {

FocusReturn::FocusReturn(QWidget* owner) {
    focus_ = QApplication::focusWidget();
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
    if (focus_ && focus_->isVisible() && focus_->window() == window_)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace larkspur
