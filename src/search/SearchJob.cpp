/*
 * Runs one search in files on a worker thread and hands the results back to the thread that owns
 * the object. run lists the files, searches each one (using an open document's text in place of
 * its file when there is one), keeps a running SearchSummary and passes batches to deliver.
 * deliver queues each batch to the object's own thread, where Results, Summary, onFound and
 * onProgress are updated. On the last batch it also joins the worker, clears running_ and emits
 * Finished. The worker reads options_, openTexts_ and stop_ but writes no field.
 */
#include "search/SearchJob.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace larkspur {

SearchJob::SearchJob(const FindInFilesOptions& options, QHash<QString, QString> openTexts, QObject* parent)
    : QObject(parent), options_(options), openTexts_(std::move(openTexts)) {}

SearchJob::~SearchJob() {
    // The worker checks stop_ only before each file, so the join can wait for the search of the
    // file in hand to finish.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void SearchJob::Start() {
    running_ = true;
    // running_ is set before the thread exists, so IsRunning is already true when Start returns;
    // only the last queued delivery clears it.
    thread_ = std::thread([this] { run(); });
}

void SearchJob::run() {
    const TextMatcher matcher(options_);
    const QStringList files = ListFiles(options_.folder, SplitPatterns(options_.patterns), options_.subfolders);
    const int total = int(files.size());
    SearchSummary summary;
    std::vector<FileMatches> batch;
    QElapsedTimer sincePost;
    sincePost.start();
    int done = 0;
    for (const QString& path : files) {
        if (stop_) {
            summary.stopped = true;
            break;
        }
        const auto open = openTexts_.constFind(path);
        // A path found in openTexts_ is searched through a pointer to that text; any other path
        // gets nullptr.
        FileMatches found = SearchFile(path, matcher, open == openTexts_.cend() ? nullptr : &*open);
        ++done;
        ++summary.files;
        if (found.status != FileStatus::Searched)
            ++summary.skipped;
        if (!found.matches.empty()) {
            ++summary.filesWithMatches;
            summary.matches += int(found.matches.size());
            batch.push_back(std::move(found));
        }
        // Results stream in about ten times a second.
        if (sincePost.elapsed() >= 100) {
            deliver(std::move(batch), done, total, false, summary);
            // After the move, batch is reset to empty so the next post carries only files found
            // since this one.
            batch = {};
            sincePost.restart();
        }
    }
    // This post is made whether the loop ended, was stopped or had no files, so Finished is
    // emitted even for an empty folder.
    deliver(std::move(batch), done, total, true, summary);
}

void SearchJob::deliver(std::vector<FileMatches> batch, int done, int total, bool last, SearchSummary summary) {
    QMetaObject::invokeMethod(
        this,
        [this, batch = std::move(batch), done, total, last, summary]() mutable {
            for (const FileMatches& f : batch)
                results_.push_back(f);
            summary_ = summary;
            if (!batch.empty() && onFound)
                onFound(batch);
            if (onProgress)
                onProgress(done, total);
            if (last) {
                // By the time this queued call runs, the worker has posted its last batch and only
                // has to return, so the join is short.
                if (thread_.joinable())
                    thread_.join();
                running_ = false;
                Q_EMIT Finished();
            }
        },
        Qt::QueuedConnection);
}

} // namespace larkspur
