#include "browser/DevToolsTransport.h"

#include "browser/BrowserRules.h"
#include "browser/PagePatcher.h"
#include "browser/PreviewJob.h"
#include "browser/PreviewScripts.h"
#include "platform/Wait.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <memory>
#include <unistd.h>

namespace larkspur {

namespace {
// Replies bigger than this are no answer of a browser's endpoint.
constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

// A conversation with one page over a WebSocket of its own (on this machine
// only): commands, answers, and one event awaited. It ends once, on an
// error, a lost connection or when told; `finish` learns how.
class PageSession : public QObject {
public:
    // Messages with an id answer a Call: their handler is taken out of calls_, and an error answer
    // ends the session as failed. Messages without an id are events, and only the awaited one runs
    // its handler. A non-loopback host ends the session on a later event-loop turn, so finish
    // still runs after the constructor returns.
    PageSession(const QString& webSocketUrl, QObject* parent, std::function<void(bool)> finish)
        : QObject(parent), finish_(std::move(finish)) {
        QObject::connect(&socket_, &QWebSocket::connected, this, [this] {
            if (opened_)
                opened_();
        });
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, this, [this](const QString& message) {
            const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
            if (object.contains(QStringLiteral("id"))) {
                auto next = calls_.take(object.value(QStringLiteral("id")).toInt());
                if (object.contains(QStringLiteral("error")))
                    end(false);
                else if (next)
                    next(object.value(QStringLiteral("result")).toObject());
            } else if (event_ && object.value(QStringLiteral("method")).toString() == eventName_) {
                // The handler is cleared before it runs, so it runs at most once even if it
                // registers another event.
                std::exchange(event_, nullptr)();
            }
        });
        QObject::connect(&socket_, &QWebSocket::disconnected, this, [this] { end(false); });
        QObject::connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                         [this] { end(false); });
        const QUrl url(webSocketUrl);
        if (url.host() != u"127.0.0.1" && url.host() != u"localhost" && url.host() != u"::1") {
            QTimer::singleShot(0, this, [this] { end(false); }); // only ever spoken on this machine
            return;
        }
        // The same 16 MiB cap as the HTTP replies.
        socket_.setMaxAllowedIncomingMessageSize(quint64(kMaxReplyBytes));
        socket_.open(url);
    }
    // The socket goes last of the members, and closing it signals: it must
    // not reach the members gone before it.
    ~PageSession() override { QObject::disconnect(&socket_, nullptr, this, nullptr); }
    void OnOpen(std::function<void()> opened) { opened_ = std::move(opened); }
    // Runs `then` when the page sends the event `method` (once).
    void OnEvent(const QString& method, std::function<void()> then) {
        eventName_ = method;
        event_ = std::move(then);
    }
    void Call(const QString& method, const QJsonObject& params, std::function<void(const QJsonObject&)> next) {
        // Ids start at 1 and rise within the session; the handler is stored before sending, so the
        // answer finds it.
        const int id = nextId_++;
        calls_.insert(id, std::move(next));
        const QJsonObject command{
            {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    }
    // Only the first call reports, because finish_ is cleared first. The socket is disconnected
    // from this object before it closes, so its disconnected signal cannot call end again.
    void end(bool ok) {
        if (!finish_)
            return;
        auto finish = std::exchange(finish_, nullptr);
        QObject::disconnect(&socket_, nullptr, this, nullptr);
        socket_.close();
        finish(ok);
    }

private:
    QWebSocket socket_;
    int nextId_ = 1;
    QHash<int, std::function<void(const QJsonObject&)>> calls_;
    std::function<void()> opened_;
    QString eventName_;
    std::function<void()> event_;
    std::function<void(bool)> finish_;
};

} // namespace

DevToolsTransport::DevToolsTransport(std::function<int()> port)
    : port_(std::move(port)), net_(std::make_unique<QNetworkAccessManager>()),
      patcher_(std::make_unique<PagePatcher>()) {}

DevToolsTransport::~DevToolsTransport() = default;

QStringList DevToolsTransport::StartArguments(int port, const QString& profile) {
    QStringList args = {QStringLiteral("--remote-debugging-port=%1").arg(port),
                        QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--no-first-run"),
                        QStringLiteral("--no-default-browser-check")};
    if (geteuid() == 0)
        args << QStringLiteral("--no-sandbox"); // the browser refuses to start as root otherwise
    // Its first tab empty, loading nothing: the link shows the file there.
    args << QStringLiteral("about:blank");
    return args;
}

// Sends one request and waits up to timeoutMs, which is also the transfer timeout. The body is
// returned only for a finished, error-free reply with status 200; anything else is aborted. A
// download past kMaxReplyBytes is aborted midway, and the QPointer turns a reply deleted during
// the wait into nullopt.
std::optional<QByteArray> DevToolsTransport::http(const QByteArray& verb, const QString& pathAndQuery, int timeoutMs) {
    const QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(port_()) + pathAndQuery);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QPointer<QNetworkReply> reply = net_->sendCustomRequest(request, verb);
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&finished] { finished = true; });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    WaitWithoutInput([&] { return finished; }, timeoutMs);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> body;
    if (finished && reply->error() == QNetworkReply::NoError &&
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        body = reply->readAll();
    else
        reply->abort();
    reply->deleteLater();
    return body;
}

// Each try asks /json/version with a 5000 ms bound and accepts any JSON object. With waitMs 0 the
// loop runs once. With 10000 a refused connection fails quickly, so tries repeat about every 100
// ms until 10 s have passed.
bool DevToolsTransport::Connect(int waitMs) {
    QElapsedTimer clock;
    clock.start();
    do {
        // A browser that does not listen refuses at once; a busy one may be slow.
        if (auto body = http("GET", QStringLiteral("/json/version"), 5000);
            body && QJsonDocument::fromJson(*body).isObject())
            return true;
        if (waitMs > 0)
            WaitWithoutInput([] { return false; }, 100);
    } while (clock.elapsed() < waitMs);
    return false;
}

// Opens a session on the stack, enables page events, sends the command and waits until the load
// event ends the session, the socket fails, or timeoutMs passes. The result is whether the command
// was answered, even if the load event never came. The final end(false) closes a session that is
// still open and does nothing otherwise.
bool DevToolsTransport::pageCommand(const QString& webSocketUrl, const QString& method, const QJsonObject& params,
                                    int timeoutMs) {
    bool answered = false, ended = false;
    PageSession page(webSocketUrl, nullptr, [&ended](bool) { ended = true; });
    page.OnOpen([&] {
        page.Call(QStringLiteral("Page.enable"), {}, [](const QJsonObject&) {});
        page.Call(method, params, [&answered](const QJsonObject&) { answered = true; });
    });
    // Until the page has loaded: while it loads, the browser's list does not
    // show its address.
    page.OnEvent(QStringLiteral("Page.loadEventFired"), [&page] { page.end(true); });
    WaitWithoutInput([&ended] { return ended; }, timeoutMs);
    page.end(false);
    return answered;
}

bool DevToolsTransport::reload(const QString& webSocketUrl, int timeoutMs) {
    return pageCommand(webSocketUrl, QStringLiteral("Page.reload"), QJsonObject{{QStringLiteral("ignoreCache"), true}},
                       timeoutMs);
}

// Keeps only targets of type page. The result is nullopt when the list cannot be fetched or is not
// an array; an empty list is a valid result.
std::optional<QList<QJsonObject>> DevToolsTransport::pages(int timeoutMs) {
    const auto list = http("GET", QStringLiteral("/json/list"), timeoutMs);
    if (!list)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*list);
    if (!doc.isArray())
        return std::nullopt;
    QList<QJsonObject> result;
    for (const QJsonValue& v : doc.array())
        if (v.toObject().value(QStringLiteral("type")).toString() == u"page")
            result << v.toObject();
    return result;
}

// Matching tabs are reloaded one after another, each with its own bound, so n tabs can take n
// times timeoutMs.
void DevToolsTransport::ReloadPagesShowing(const QString& path, int timeoutMs) {
    if (const auto list = pages(timeoutMs))
        for (const QJsonObject& page : *list)
            if (ShowsFile(page.value(QStringLiteral("url")).toString(), path))
                reload(page.value(QStringLiteral("webSocketDebuggerUrl")).toString(), timeoutMs);
}

// For WWW_OpenURL, a tab already showing the file is reloaded and activated, giving "reloaded".
// Otherwise the first start-page tab that answers is navigated to the file and activated, and
// failing that a new tab opens through /json/new; both give "opened". Any other topic or a
// malformed item gives nullopt.
std::optional<QString> DevToolsTransport::Request(const QString& topic, const QString& item, int timeoutMs) {
    const auto found = pages(timeoutMs);
    if (!found)
        return std::nullopt;
    const QList<QJsonObject>& pages = *found;

    // The first page listed stands for the browser; with no pages the reply is empty, which
    // EditExecute reports as a failure.
    if (topic == u"WWW_GetWindowInfo") {
        if (pages.isEmpty())
            return QString();
        return WindowInfoReply(pages.first().value(QStringLiteral("url")).toString(),
                               pages.first().value(QStringLiteral("title")).toString());
    }
    if (topic != u"WWW_OpenURL")
        return std::nullopt;
    const QString path = OpenUrlItemPath(item);
    if (path.isEmpty())
        return std::nullopt;
    // Only the first tab that shows the file is handled. The reload's outcome is not checked; only
    // a failed activation gives nullopt.
    for (const QJsonObject& page : pages) {
        if (!ShowsFile(page.value(QStringLiteral("url")).toString(), path))
            continue;
        const QString id = page.value(QStringLiteral("id")).toString();
        reload(page.value(QStringLiteral("webSocketDebuggerUrl")).toString(), timeoutMs);
        if (!http("GET", QStringLiteral("/json/activate/") + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                  timeoutMs))
            return std::nullopt;
        return QStringLiteral("reloaded");
    }
    const QByteArray address = QUrl::fromLocalFile(path).toEncoded();
    // A tab of the browser's own (the empty one it starts with, a new-tab
    // page) shows the file rather than standing empty beside it.
    for (const QJsonObject& page : pages) {
        if (!IsStartPage(page.value(QStringLiteral("url")).toString()))
            continue;
        // An unanswered navigation stops the search for start pages, and the file opens in a new
        // tab instead.
        if (!pageCommand(page.value(QStringLiteral("webSocketDebuggerUrl")).toString(), QStringLiteral("Page.navigate"),
                         QJsonObject{{QStringLiteral("url"), QString::fromLatin1(address)}}, timeoutMs))
            break; // a new tab instead
        const QString id = page.value(QStringLiteral("id")).toString();
        if (!http("GET", QStringLiteral("/json/activate/") + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                  timeoutMs))
            return std::nullopt;
        return QStringLiteral("opened");
    }
    // The endpoint takes the address unescaped once: escape it once more.
    if (!http("PUT", QStringLiteral("/json/new?") + QString::fromLatin1(QUrl::toPercentEncoding(address)), timeoutMs))
        return std::nullopt;
    return QStringLiteral("opened");
}

// ---------------------------------------------------------------- live preview

namespace {
// Reloads the open page, with `script` (when not empty) registered for the
// document the reload makes and taken back once that document is parsed.
// The commands go out together: the page runs them in order.
void reloadNow(PageSession* page, const QString& script) {
    // Shared between callbacks: the answer to the script registration stores its identifier here
    // for the DOMContentLoaded handler to remove. An empty identifier (no script) ends the session
    // directly.
    auto identifier = std::make_shared<QString>();
    // The new document parsed: its text is there.
    page->OnEvent(QStringLiteral("Page.domContentEventFired"), [page, identifier] {
        if (identifier->isEmpty()) {
            page->end(true);
            return;
        }
        page->Call(QStringLiteral("Page.removeScriptToEvaluateOnNewDocument"),
                   QJsonObject{{QStringLiteral("identifier"), *identifier}},
                   [page](const QJsonObject&) { page->end(true); });
    });
    page->Call(QStringLiteral("Page.enable"), {}, [](const QJsonObject&) {});
    if (!script.isEmpty())
        page->Call(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"), QJsonObject{{QStringLiteral("source"), script}},
                   [identifier](const QJsonObject& result) {
                       *identifier = result.value(QStringLiteral("identifier")).toString();
                   });
    // The cache is bypassed only for a plain reload; a reload that carries a script may use it.
    page->Call(QStringLiteral("Page.reload"), QJsonObject{{QStringLiteral("ignoreCache"), script.isEmpty()}},
               [](const QJsonObject&) {});
}

// Defers reloadNow until the socket is open.
void reloadPage(PageSession* page, const QString& script) {
    page->OnOpen([page, script] { reloadNow(page, script); });
}

// Shows `text` in the page at `url` (the tab `tab`): patched in place, or
// reloaded with it.
void showText(PagePatcher* patcher, PageSession* page, const QString& tab, const QString& url,
              const PreviewUpdate& update) {
    // The patcher chooses the path. The first callback evaluates a patch expression in the page
    // and hands back its string value. The second reloads the page with the text injected by
    // PageLoadScript. The third ends the session with the outcome.
    page->OnOpen([patcher, page, tab, url, path = update.path, text = update.text] {
        patcher->Show(
            tab, path, text,
            [page](const PatchArguments& arguments, std::function<void(const QString&)> answer) {
                page->Call(QStringLiteral("Runtime.evaluate"),
                           QJsonObject{{QStringLiteral("expression"), PatchExpression(arguments)},
                                       {QStringLiteral("awaitPromise"), true},
                                       {QStringLiteral("returnByValue"), true}},
                           [answer](const QJsonObject& result) {
                               answer(result.value(QStringLiteral("result"))
                                          .toObject()
                                          .value(QStringLiteral("value"))
                                          .toString());
                           });
            },
            [page, url, text] { reloadNow(page, PageLoadScript(url, text)); }, [page](bool ok) { page->end(ok); });
    });
}

// Success means the evaluation raised no exception; the expression's value is not inspected.
void evaluateIn(PageSession* page, const QString& expression) {
    page->OnOpen([page, expression] {
        page->Call(
            QStringLiteral("Runtime.evaluate"),
            QJsonObject{{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}},
            [page](const QJsonObject& result) { page->end(!result.contains(QStringLiteral("exceptionDetails"))); });
    });
}
} // namespace

// Always returns true and never waits. A refused connection means no browser on the port
// (NoBrowser); any other error or a body that is not an array is Failed. Each page session takes
// one part from job->Part(), and a job with nothing left is Idle.
bool DevToolsTransport::StartPreview(const PreviewUpdate& update, std::function<void(PreviewResult)> done) {
    // Created on first use; as the parent of every job, it deletes them with itself.
    if (!previews_)
        previews_ = std::make_unique<QObject>();
    auto* job = new PreviewJob(previews_.get(), update, std::move(done));
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port_())));
    request.setTransferTimeout(PreviewJob::kTimeoutMs);
    QNetworkReply* reply = net_->get(request);
    reply->setParent(job);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    // The lambda holds its own copy of update because it runs after StartPreview has returned.
    QObject::connect(reply, &QNetworkReply::finished, job, [job, reply, update, patcher = patcher_.get()] {
        if (reply->error() == QNetworkReply::ConnectionRefusedError) {
            job->Finish(PreviewResult::NoBrowser);
            return;
        }
        const QJsonDocument list = QJsonDocument::fromJson(reply->readAll());
        if (reply->error() != QNetworkReply::NoError || !list.isArray()) {
            job->Finish(PreviewResult::Failed);
            return;
        }
        const QString address = QString::fromLatin1(QUrl::fromLocalFile(update.path).toEncoded());
        QStringList tabs;
        for (const QJsonValue& v : list.array())
            tabs << v.toObject().value(QStringLiteral("id")).toString();
        // Tab ids missing from the list are dropped from the patcher; every target's id counts
        // here, pages or not.
        patcher->KeepOnly(tabs);
        for (const QJsonValue& v : list.array()) {
            const QJsonObject target = v.toObject();
            const QString url = target.value(QStringLiteral("url")).toString();
            // Only pages that show a local file are touched.
            if (target.value(QStringLiteral("type")).toString() != u"page" || !QUrl(url).isLocalFile())
                continue;
            const QString socketUrl = target.value(QStringLiteral("webSocketDebuggerUrl")).toString();
            const bool showsFile = ShowsFile(url, update.path);
            // A style-sheet update restyles every other local page in place, passing null for a
            // File update. A File update reloads the tabs that show the file and clears their
            // patcher state. A Text update of a page shows the text in those tabs. A style sheet's
            // own tab is reloaded for a File update and otherwise left as it is.
            if (update.styleSheet && !showsFile) {
                const QString text =
                    update.kind == PreviewUpdate::Kind::Text ? JsString(update.text) : QStringLiteral("null");
                evaluateIn(new PageSession(socketUrl, job, job->Part()),
                           u'(' + RestyleFunction() + QStringLiteral(")(") + JsString(address) + u',' + text + u')');
            } else if (showsFile && update.kind == PreviewUpdate::Kind::File) {
                patcher->Forget(target.value(QStringLiteral("id")).toString());
                reloadPage(new PageSession(socketUrl, job, job->Part()), QString());
            } else if (showsFile && !update.styleSheet) {
                showText(patcher, new PageSession(socketUrl, job, job->Part()),
                         target.value(QStringLiteral("id")).toString(), url, update);
            }
        }
        // When no tab needed a session, the job ends here with Done.
        if (job->Idle())
            job->Finish(PreviewResult::Done);
    });
    return true;
}

} // namespace larkspur
