/*
 * Sends page checks to a local checker service over HTTP, with at most one request out per
 * document key. Check stores the job as the slot's waiting job and then sends it, leaves it for
 * the service's onReady, or starts the service. send moves the waiting job into sent and posts it.
 * answered either passes the findings to onFindings and sends any newer waiting job, or puts the
 * job back and calls serviceLost. The slots_ hash and restarts_ are the state all these paths
 * share, and failAll empties slots_ before it calls onFailed.
 */
#include "check/PageChecker.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace larkspur::check {

// Joins the media type and the charset as given: css false with "UTF-8" gives "text/html;
// charset=UTF-8".
QString ContentTypeFor(bool css, const QString& charset) {
    return (css ? QStringLiteral("text/css; charset=") : QStringLiteral("text/html; charset=")) + charset;
}

PageChecker::PageChecker(ServiceOptions options, QObject* parent)
    : QObject(parent), service_(std::move(options), this),
      network_(new QNetworkAccessManager(this)) {
    // Only the service on 127.0.0.1 is ever asked: no proxy in between.
    network_->setProxy(QNetworkProxy::NoProxy);
    // Jobs queued while the service starts or restarts go out from here, through sendWaiting.
    service_.onReady = [this] { sendWaiting(); };
    service_.onFailed = [this](const QString& message) { failAll(message); };
}

PageChecker::~PageChecker() {
    // The callbacks are cleared first so nothing run during teardown reaches the owner, and each
    // reply is disconnected before abort so answered never runs for it.
    onFindings = nullptr;
    onFailed = nullptr;
    for (Slot& slot : slots_)
        if (slot.reply) {
            slot.reply->disconnect(this);
            slot.reply->abort();
        }
}

void PageChecker::Check(quintptr key, CheckJob job) {
    Slot& slot = slots_[key];
    // A newer job replaces any job already waiting for the key, so the latest text wins; a request
    // already out is left alone.
    slot.waiting = std::move(job);
    switch (service_.GetState()) {
    case CheckService::State::Ready:
        // With a request already out, the job waits and answered sends it once that reply is in.
        if (!slot.reply)
            send(key, slot);
        break;
    case CheckService::State::Starting:
        break; // sent when it is ready
    default:
        // Any other state starts the service afresh with a clean restart count, and onReady sends
        // the job.
        restarts_ = 0;
        service_.Start();
    }
}

void PageChecker::Forget(quintptr key) {
    const auto it = slots_.find(key);
    if (it == slots_.end())
        return;
    if (it->reply) {
        // Disconnected before abort, so a finished signal from the abort cannot reach answered for
        // a key that is being erased.
        it->reply->disconnect(this);
        it->reply->abort();
        it->reply->deleteLater();
    }
    slots_.erase(it);
}

bool PageChecker::Busy(quintptr key) const {
    const auto it = slots_.constFind(key);
    // An unknown key is not busy.
    return it != slots_.cend() && (it->reply || it->waiting);
}

void PageChecker::sendWaiting() {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
        if (!it->reply && it->waiting)
            send(it.key(), *it);
}

void PageChecker::send(quintptr key, Slot& slot) {
    // Requires a waiting job; it is kept as sent so it can be queued again if the answer fails.
    slot.sent = std::move(*slot.waiting);
    slot.waiting.reset();
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/?out=json").arg(service_.Port())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, slot.sent.contentType);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Larkspur"));
    // A reply slower than this ends with an error, which answered treats as a lost service.
    request.setTransferTimeout(answerTimeoutMs);
    QNetworkReply* reply = network_->post(request, slot.sent.body);
    slot.reply = reply;
    // The reply pointer is captured so that answered can tell this reply from a later one for the
    // same key.
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { answered(key, reply); });
}

void PageChecker::answered(quintptr key, QNetworkReply* reply) {
    // Scheduled before any check, so the reply is freed on every path, the early returns included.
    reply->deleteLater();
    const auto it = slots_.find(key);
    if (it == slots_.end() || it->reply != reply)
        return;
    it->reply = nullptr;
    const QByteArray body = reply->readAll();
    std::optional<std::vector<Finding>> findings;
    if (reply->error() == QNetworkReply::NoError)
        findings = ParseAnswer(body);
    if (!findings) {
        // Refused, cut, timed out or not an answer: the service is not well.
        if (!it->waiting)
            it->waiting = std::move(it->sent);
        // The failed job goes back in line unless a newer text already waits; a transfer that
        // worked but could not be parsed reports a fixed Japanese note instead of Qt's error text.
        serviceLost(reply->error() == QNetworkReply::NoError ? QStringLiteral("（応答を読めません）")
                                                             : reply->errorString());
        return;
    }
    // A good answer ends the run of failures, so the next loss gets its restart again.
    restarts_ = 0;
    const quint64 revision = it->sent.revision;
    it->sent = {};
    // The revision and whether a newer job waits are read before the callback, which may change
    // the slot.
    const bool more = bool(it->waiting);
    if (onFindings)
        onFindings(key, revision, *findings);
    // The callback may have forgotten the key.
    const auto again = slots_.find(key);
    if (more && again != slots_.end() && again->waiting && !again->reply &&
        service_.GetState() == CheckService::State::Ready)
        send(key, *again);
}

void PageChecker::serviceLost(const QString& detail) {
    // Allows one restart per run of failures: the first loss takes restarts_ from 0 to 1 and
    // restarts, and a second loss before any good answer stops the service and fails everything.
    if (restarts_ >= 1) {
        service_.Stop();
        failAll(ServiceFailedMessage(detail));
        return;
    }
    ++restarts_;
    // Everything in flight goes again once the new service is up.
    for (Slot& slot : slots_)
        if (slot.reply) {
            slot.reply->disconnect(this);
            slot.reply->abort();
            slot.reply->deleteLater();
            slot.reply = nullptr;
            if (!slot.waiting)
                slot.waiting = std::move(slot.sent);
        }
    service_.Stop();
    service_.Start();
}

void PageChecker::failAll(const QString& message) {
    for (Slot& slot : slots_)
        if (slot.reply) {
            slot.reply->disconnect(this);
            slot.reply->abort();
            slot.reply->deleteLater();
        }
    // Waiting jobs are dropped as well, so the checker holds no slots until the next Check.
    slots_.clear();
    if (onFailed)
        onFailed(message);
}

} // namespace larkspur::check
