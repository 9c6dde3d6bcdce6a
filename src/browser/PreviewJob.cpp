#include "browser/PreviewJob.h"

#include <QPointer>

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
    // A part may end after the job has gone (a browser that answers after
    // the job timed out): then it does nothing.
    return [job = QPointer<PreviewJob>(this)](bool ok) {
        if (!job)
            return;
        job->failed_ = job->failed_ || !ok;
        if (--job->open_ == 0)
            job->Finish(job->failed_ ? PreviewResult::Failed : PreviewResult::Done);
    };
}

} // namespace larkspur
