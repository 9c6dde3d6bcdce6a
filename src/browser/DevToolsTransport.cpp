#include "browser/DevToolsTransport.h"

#include "browser/BrowserRules.h"
#include "platform/Wait.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>
#include <unistd.h>

namespace larkspur {

namespace {
// Replies bigger than this are no answer of a browser's endpoint.
constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

} // namespace

DevToolsTransport::DevToolsTransport(std::function<int()> port)
    : port_(std::move(port)), net_(std::make_unique<QNetworkAccessManager>()) {}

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

bool DevToolsTransport::pageCommand(const QString& webSocketUrl, const QString& method, const QJsonObject& params,
                                    int timeoutMs) {
    const QUrl url(webSocketUrl);
    if (url.host() != u"127.0.0.1" && url.host() != u"localhost" && url.host() != u"::1")
        return false; // the protocol is only ever spoken on this machine
    QWebSocket socket;
    bool open = false, answered = false, refused = false, loaded = false;
    QObject::connect(&socket, &QWebSocket::connected, &socket, [&] {
        open = true;
        socket.sendTextMessage(QStringLiteral("{\"id\":1,\"method\":\"Page.enable\"}"));
        const QJsonObject command{
            {QStringLiteral("id"), 2}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&](const QString& message) {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (object.value(QStringLiteral("id")).toInt() == 2)
            (object.contains(QStringLiteral("error")) ? refused : answered) = true;
        if (object.value(QStringLiteral("method")).toString() == u"Page.loadEventFired")
            loaded = true;
    });
    socket.open(url);
    // Until the page has loaded: while it loads, the browser's list does not
    // show its address.
    WaitWithoutInput([&] { return loaded || refused || (open && socket.state() == QAbstractSocket::UnconnectedState); },
                     timeoutMs);
    socket.close();
    return answered;
}

bool DevToolsTransport::reload(const QString& webSocketUrl, int timeoutMs) {
    return pageCommand(webSocketUrl, QStringLiteral("Page.reload"), QJsonObject{{QStringLiteral("ignoreCache"), true}},
                       timeoutMs);
}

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

void DevToolsTransport::ReloadPagesShowing(const QString& path, int timeoutMs) {
    if (const auto list = pages(timeoutMs))
        for (const QJsonObject& page : *list)
            if (ShowsFile(page.value(QStringLiteral("url")).toString(), path))
                reload(page.value(QStringLiteral("webSocketDebuggerUrl")).toString(), timeoutMs);
}

std::optional<QString> DevToolsTransport::Request(const QString& topic, const QString& item, int timeoutMs) {
    const auto found = pages(timeoutMs);
    if (!found)
        return std::nullopt;
    const QList<QJsonObject>& pages = *found;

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

} // namespace larkspur
