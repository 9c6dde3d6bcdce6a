#include "platform/TerminationSignal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace larkspur {

namespace {
// The signal handler may only write a byte; the event loop reads it.
int g_pipe[2] = {-1, -1};
bool g_pending = false;

extern "C" void onTerm(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

// Ends a modal box the way its Cancel or Escape would, so the command that
// raised it returns and leaves its document as it was; a box that only
// informs is confirmed. A question without a way to cancel (yes or no) is
// left for the user to answer.
void endModal(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* escape = box->escapeButton())
            escape->click();
        else if (box->buttons().size() == 1)
            box->buttons().constFirst()->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    }
}
} // namespace

TerminationSignal::TerminationSignal(std::function<void()> handler)
    : handler_(std::move(handler)), baseLevel_(QThread::currentThread()->loopLevel()) {
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    retry_ = new QTimer(this);
    retry_->setInterval(50);
    connect(retry_, &QTimer::timeout, this, &TerminationSignal::deliverWhenSettled);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_pipe[1], &byte, 1);
        g_pending = true;
        deliverWhenSettled();
    });
    struct sigaction action {};
    action.sa_handler = onTerm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (!notifier_)
        return;
    ::signal(SIGTERM, SIG_DFL);
    g_pending = false;
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TerminationSignal::Pending() { return g_pending; }

void TerminationSignal::deliverWhenSettled() {
    // The outermost loop is the one running beside this object's maker, or
    // the one exec() started after it.
    QWidget* modal = QApplication::activeModalWidget();
    const bool nested = QThread::currentThread()->loopLevel() > baseLevel_ + 1;
    if (modal || nested) {
        if (modal)
            endModal(modal);
        retry_->start();
        return;
    }
    retry_->stop();
    g_pending = false;
    if (handler_)
        handler_();
}

} // namespace larkspur
