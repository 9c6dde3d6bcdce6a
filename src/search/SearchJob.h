// One search in files, run on a thread of its own so that the window stays
// responsive. What it finds comes back to the thread that started it in
// batches, through `onFound`, and the end through the Finished signal.
//
// Ownership: a QObject child of whoever starts it; destroying it stops the
// search and waits for its thread.
#pragma once

#include "search/FileSearch.h"

#include <QHash>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace larkspur {

struct SearchSummary {
    int files = 0;            // files looked at
    int filesWithMatches = 0;
    int matches = 0;
    int skipped = 0;          // binary, too large or unreadable
    bool stopped = false;
};

class SearchJob : public QObject {
    Q_OBJECT
public:
    // `openTexts`: the texts of the open documents by path, searched instead
    // of their files.
    SearchJob(const FindInFilesOptions& options, QHash<QString, QString> openTexts, QObject* parent = nullptr);
    ~SearchJob() override;

    // Called on the starting thread with each batch of files that matched,
    // and with the count of files done and to do.
    std::function<void(const std::vector<FileMatches>&)> onFound;
    std::function<void(int done, int total)> onProgress;

    void Start();
    void Stop() { stop_ = true; }
    bool IsRunning() const { return running_; }
    const SearchSummary& Summary() const { return summary_; }
    // Every file that matched, in order.
    const std::vector<FileMatches>& Results() const { return results_; }

Q_SIGNALS:
    void Finished();

private:
    void run();
    void deliver(std::vector<FileMatches> batch, int done, int total, bool last, SearchSummary summary);

    FindInFilesOptions options_;
    QHash<QString, QString> openTexts_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    SearchSummary summary_;
    std::vector<FileMatches> results_;
    std::thread thread_;
};

} // namespace larkspur
