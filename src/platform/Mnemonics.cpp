/*
 * Routes Alt+letter keys to controls of registered scopes before the window's shortcuts see them.
 * One filter on the whole application holds the list of scopes. On ShortcutOverride it looks for a
 * control in a scope that holds the focus whose caption claims the letter. It then accepts the
 * override, so the key arrives as a key press, and on that press to the focus widget it activates
 * the remembered control. Scopes are held by QPointer, so a destroyed scope is skipped and is
 * pruned at the next registration.
 */
#include "platform/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>

namespace larkspur {

namespace {

class LocalMnemonicFilter : public QObject {
public:
    QList<QPointer<QWidget>> scopes;

    static LocalMnemonicFilter& instance() {
        // Built once on first use and never deleted. Installed on qApp, it sees key events for
        // every widget.
        static auto* filter = [] {
            auto* f = new LocalMnemonicFilter;
            qApp->installEventFilter(f);
            return f;
        }();
        return *filter;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Alt on its own counts; Alt+Shift or Ctrl+Alt combinations pass through untouched.
        if (key->modifiers() != Qt::AltModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Kept between the override and the press that follows it; a key no control claims
            // sets it back to null.
            pending_ = target(key->key());
            if (pending_) {
                key->accept(); // a key for the focus widget, not a shortcut
                return true;
            }
            return false;
        }
        // Only the delivery to the focus widget activates, and the target is cleared before
        // activating so the press acts once.
        if (pending_ && watched == QApplication::focusWidget()) {
            QPointer<QWidget> t = pending_;
            pending_ = nullptr;
            activate(t);
            return true;
        }
        return false;
    }

private:
    QWidget* target(int key) const {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return nullptr;
        for (const QPointer<QWidget>& scope : scopes) {
            // A scope counts only when the focus is the scope or inside it. The first claiming
            // control found, in scope order and then child order, wins.
            if (!scope || !(scope == focus || scope->isAncestorOf(focus)))
                continue;
            const QKeySequence wanted(Qt::AltModifier | Qt::Key(key));
            for (QWidget* w : scope->findChildren<QWidget*>()) {
                // Hidden or disabled controls claim nothing, so a letter on a hidden page can fall
                // to the main menu.
                if (!w->isVisibleTo(scope) || !w->isEnabled())
                    continue;
                // A label claims its letter only when it has a buddy to hand the focus to.
                QString text;
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    text = b->text();
                else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                    text = l->text();
                else if (auto* g = qobject_cast<QGroupBox*>(w))
                    text = g->title();
                if (!text.isEmpty() && QKeySequence::mnemonic(text) == wanted)
                    return w;
            }
        }
        return nullptr;
    }

    static void activate(QWidget* w) {
        if (!w)
            return;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            l->buddy()->setFocus(Qt::ShortcutFocusReason);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setFocus(Qt::ShortcutFocusReason);
            b->click();
        } else if (QWidget* first = w->nextInFocusChain(); first && w->isAncestorOf(first)) {
            first->setFocus(Qt::ShortcutFocusReason); // a group box: its first control
        }
    }

    QPointer<QWidget> pending_;
};

} // namespace

void InstallLocalMnemonics(QWidget* scope) {
    auto& scopes = LocalMnemonicFilter::instance().scopes;
    scopes.removeIf([](const QPointer<QWidget>& s) { return s.isNull(); });
    scopes << scope;
}

void LeaveCloseKeyToFrame(QMdiSubWindow* window) {
    const QKeySequence closeKey(Qt::ControlModifier | Qt::Key_F4);
    // Only Ctrl+F4 is taken out; any other keys of the same action stay bound.
    for (QAction* action : window->findChildren<QAction*>()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeAll(closeKey) > 0)
            action->setShortcuts(keys);
    }
}

} // namespace larkspur
