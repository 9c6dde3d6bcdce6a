// One live-preview update under way in a transport: the pages it concerns
// each do their part, and the job reports once, after all of them, or as
// failed when the browser has not finished it within kTimeoutMs (a browser
// that accepts and never answers; a large text gets longer, for the browser
// lays out a large page slowly). The report always comes later, from the
// event loop, never from inside the call that started the update.
//
// Owned by its transport (a child of an object the transport owns), it
// deletes itself once it has reported.
#pragma once

#include "browser/DdeClientConv.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace larkspur {

class PreviewJob : public QObject {
public:
    static constexpr int kTimeoutMs = 10000;
    // The time allowed for an update of `update`.
    static int TimeoutFor(const PreviewUpdate& update);

    PreviewJob(QObject* parent, const PreviewUpdate& update, std::function<void(PreviewResult)> done);

    // Reports `result` (the first call only) and goes.
    void Finish(PreviewResult result);
    // A page's part begins: the returned function ends it. When the last
    // part has ended the job reports, failed if any part failed.
    std::function<void(bool ok)> Part();
    // No part under way (none began, or all have ended).
    bool Idle() const { return open_ == 0; }

private:
    std::function<void(PreviewResult)> done_;
    QTimer timer_;
    int open_ = 0;
    bool failed_ = false;
};

} // namespace larkspur
