// SIGTERM, as a desktop session or `kill` sends it at the end, handled the
// way the user's close is: in the event loop, through the program's own
// close (which asks about unsaved documents and writes the settings).
//
// The handler only runs where the program is settled: never inside a modal
// box or another nested event loop, where closing would destroy windows
// whose code is still on the stack under the box. Open boxes are ended first
// as their Cancel would end them (a notice is confirmed); a yes-or-no
// question is left for the user. The handler runs once they have returned.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace larkspur {

class TerminationSignal : public QObject {
public:
    // While this object lives, SIGTERM calls `handler` in the event loop
    // that runs when the object is made or the one that `exec` starts next.
    explicit TerminationSignal(std::function<void()> handler);
    ~TerminationSignal() override;

    // True from a SIGTERM until its handler has run.
    static bool Pending();

private:
    void deliverWhenSettled();

    std::function<void()> handler_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* retry_ = nullptr;
    int baseLevel_ = 0;
};

} // namespace larkspur
