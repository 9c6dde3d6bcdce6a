/*
 * Runs a local Qt event loop that polls `done` every 10 ms until it holds or the timeout passes.
 * User input events are held back and a busy cursor is shown meanwhile.
 */
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace larkspur {

namespace {
// The cursor is changed only when the application is a GUI one, so a console application can call
// the wait too.
struct BusyCursor {
    BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};
} // namespace

bool WaitWithoutInput(const std::function<bool()>& done, int timeoutMs) {
    // Checked first, so an answer that is already there costs no loop and no cursor change.
    if (done())
        return true;
    BusyCursor busy;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    tick.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

} // namespace larkspur
