#include "browser/PreviewJob.h"

#include <algorithm>

namespace larkspur {

int PreviewJob::TimeoutFor(const PreviewUpdate& update) {
    // 4 s more for each million characters.
    return kTimeoutMs + int(std::min<qsizetype>(update.text.size(), 64 << 20) / 250);
}

PreviewJob::PreviewJob(QObject* parent, const PreviewUpdate& update, std::function<void(PreviewResult)> done)
    : QObject(parent), done_(std::move(done)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Finish(PreviewResult::Failed); });
    timer_.start(TimeoutFor(update));
}

void PreviewJob::Finish(PreviewResult result) {
    if (!done_)
        return;
    timer_.stop();
    QTimer::singleShot(0, this, [this, result, done = std::exchange(done_, nullptr)] {
        deleteLater();
        done(result);
    });
}

std::function<void(bool)> PreviewJob::Part() {
    ++open_;
    return [this](bool ok) {
        failed_ = failed_ || !ok;
        if (--open_ == 0)
            Finish(failed_ ? PreviewResult::Failed : PreviewResult::Done);
    };
}

} // namespace larkspur
