/*
 * Makes the first navigation key in a list that has no selection select the row it lands on. A key
 * filter, owned by the view as its child, drops the view's current row before the view handles the
 * key.
 */
#include "platform/ListKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace larkspur {

namespace {
class FirstMoveSelects : public QObject {
public:
    explicit FirstMoveSelects(QAbstractItemView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // With no current row the move starts from nothing and selects
            // where it lands.
            if (view_->selectionModel() && !view_->selectionModel()->hasSelection())
                view_->selectionModel()->clearCurrentIndex();
            break;
        default: break;
        }
        // The key is never consumed, so the view still makes the move itself, now from no current
        // row.
        return false;
    }

private:
    QAbstractItemView* view_;
};
} // namespace

void SelectOnFirstMove(QAbstractItemView* view) { view->installEventFilter(new FirstMoveSelects(view)); }

} // namespace larkspur
