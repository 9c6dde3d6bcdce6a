// Checks documents with the checker service: starts it when the first check
// comes, sends each document's bytes as an HTTP POST to 127.0.0.1, reads the
// findings. At most one check per document is in flight; a newer text that
// comes meanwhile waits, replacing any older one that waits (the latest text
// wins), and goes when the answer is in. A service that dies, hangs or
// answers garbage is started once more; when that fails too the checker
// says so and rests until the next check is asked for.
#pragma once

#include "check/CheckService.h"
#include "check/Findings.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace larkspur::check {

struct CheckJob {
    quint64 revision = 0;
    QByteArray body;
    QString contentType; // "text/html; charset=…" or "text/css; charset=…"
};

// The content type of a document's bytes, by its file name's kind.
QString ContentTypeFor(bool css, const QString& charset);

class PageChecker : public QObject {
public:
    explicit PageChecker(ServiceOptions options, QObject* parent = nullptr);
    ~PageChecker() override;

    // Asks for a check of the document `key`.
    void Check(quintptr key, CheckJob job);
    // Drops what waits or runs for `key` (its window closed).
    void Forget(quintptr key);
    bool Busy(quintptr key) const;
    CheckService& Service() { return service_; }

    // How long one answer may take before the service counts as hung.
    int answerTimeoutMs = 60000;

    // The answer for `key` to the text of `revision`.
    std::function<void(quintptr key, quint64 revision, const std::vector<Finding>& findings)> onFindings;
    // The checker cannot check now: `message` for the user (every key waiting
    // is dropped).
    std::function<void(const QString& message)> onFailed;

private:
    struct Slot {
        std::optional<CheckJob> waiting;
        QNetworkReply* reply = nullptr;
        CheckJob sent;
    };
    void sendWaiting();
    void send(quintptr key, Slot& slot);
    void answered(quintptr key, QNetworkReply* reply);
    void serviceLost(const QString& detail);
    void failAll(const QString& message);

    CheckService service_;
    QNetworkAccessManager* network_ = nullptr;
    QHash<quintptr, Slot> slots_;
    int restarts_ = 0; // since the last good answer
};

} // namespace larkspur::check
