// SIGTERM, as a desktop session or `kill` sends it at the end, handled the
// way the user's close is: in the event loop, through the program's own
// close (which asks about unsaved documents and writes the settings).
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace larkspur {

class TerminationSignal : public QObject {
public:
    // While this object lives, SIGTERM calls `handler` in the event loop.
    explicit TerminationSignal(std::function<void()> handler);
    ~TerminationSignal() override;

private:
    std::function<void()> handler_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace larkspur
