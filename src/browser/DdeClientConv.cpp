/*
 * Drives one LinkTransport through connecting, starting the browser and retrying, relinking and
 * requesting. linked_ gates requests, and the start clock started_, shared by SetLink, Starting
 * and Relink, keeps a browser from being started twice.
 */
#include "browser/DdeClientConv.h"

#include "platform/Shell.h"

namespace larkspur {

DdeClientConv::DdeClientConv(std::unique_ptr<LinkTransport> transport, Shell& shell)
    : transport_(std::move(transport)), shell_(shell) {}

// The service argument is unused. One quick Connect(0) comes first. Only when it fails and a
// program is set is the browser started, at most once per start bound, and waited for up to
// kTimeoutMs. Without a transport the topic is still recorded and the result is false.
bool DdeClientConv::SetLink(const QString&, const QString& topic) {
    CloseLink();
    topic_ = topic;
    if (!transport_)
        return false;
    linked_ = transport_->Connect(0);
    if (!linked_ && !ServiceApplication.isEmpty()) {
        // A second instance on the same profile would only complain that
        // the first is running.
        if (!Starting()) {
            // Reset before the start, so that a failed StartProgram leaves no valid clock and
            // Starting() stays false.
            started_.invalidate();
            if (BeforeStart)
                BeforeStart();
            if (shell_.StartProgram(ServiceApplication, ServiceArguments))
                started_.start();
        }
        // Also true for a browser started by an earlier call and still within its bound: it is
        // waited for again.
        if (started_.isValid())
            linked_ = transport_->Connect(kTimeoutMs);
    }
    if (linked_)
        started_.invalidate();
    return linked_;
}

// An invalid clock (never started, or linked since) means not starting. With StartBoundMs at
// 60000, a start 61 s ago with no answer gives false.
bool DdeClientConv::Starting() const { return started_.isValid() && started_.elapsed() < StartBoundMs; }

bool DdeClientConv::Relink() {
    if (!transport_)
        return false;
    linked_ = transport_->Connect(0);
    if (linked_)
        started_.invalidate();
    return linked_;
}

// Uses the topic of the last SetLink; without a live link the result is nullopt and the transport
// is not contacted.
std::optional<QString> DdeClientConv::RequestData(const QString& item) {
    if (!linked_ || !transport_)
        return std::nullopt;
    return transport_->Request(topic_, item, kTimeoutMs);
}

void DdeClientConv::CloseLink() {
    if (linked_ && transport_)
        transport_->Disconnect();
    linked_ = false;
}

} // namespace larkspur
