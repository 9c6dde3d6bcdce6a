#include "browser/BiDiTransport.h"

#include "browser/BrowserRules.h"
#include "platform/Wait.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWebSocket>

namespace larkspur {

namespace {
// How long a browser that listens may take to answer a connect: one that
// does not listen refuses at once, a busy one can be slow to start a
// session, and a session given up half-made would block the next one.
constexpr int kHandshakeMs = 5000;

// Messages bigger than this are no answer of a browser.
constexpr qsizetype kMaxMessageChars = 16 * 1024 * 1024;
} // namespace

BiDiTransport::BiDiTransport(std::function<int()> port) : port_(std::move(port)) {}

BiDiTransport::~BiDiTransport() { delete socket_; }

QStringList BiDiTransport::StartArguments(int port, const QString& profile) {
    return {QStringLiteral("--remote-debugging-port=%1").arg(port), QStringLiteral("--profile"), profile,
            QStringLiteral("--no-remote")};
}

bool BiDiTransport::open(int timeoutMs) {
    delete socket_;
    socket_ = new QWebSocket;
    socket_->setMaxAllowedIncomingMessageSize(quint64(kMaxMessageChars));
    session_ = false;
    replies_.clear();
    QObject::connect(socket_, &QWebSocket::textMessageReceived, socket_, [this](const QString& message) {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (object.contains(QStringLiteral("id")))
            replies_.insert(object.value(QStringLiteral("id")).toInt(), object);
    });
    socket_->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/session").arg(port_())));
    WaitWithoutInput(
        [this] {
            return socket_->state() == QAbstractSocket::ConnectedState ||
                   socket_->state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    session_ =
        command(QStringLiteral("session.new"), QJsonObject{{QStringLiteral("capabilities"), QJsonObject()}}, timeoutMs)
            .has_value();
    return session_;
}

bool BiDiTransport::Connect(int waitMs) {
    // A session that still answers is kept.
    if (session_ && socket_ && socket_->state() == QAbstractSocket::ConnectedState &&
        command(QStringLiteral("session.status"), QJsonObject(), kHandshakeMs))
        return true;
    QElapsedTimer clock;
    clock.start();
    do {
        if (open(kHandshakeMs))
            return true;
        if (waitMs > 0)
            WaitWithoutInput([] { return false; }, 200);
    } while (clock.elapsed() < waitMs);
    return false;
}

std::optional<QJsonObject> BiDiTransport::command(const QString& method, const QJsonObject& params, int timeoutMs) {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return std::nullopt;
    const int id = nextId_++;
    const QJsonObject message{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    WaitWithoutInput([&] { return replies_.contains(id) || socket_->state() != QAbstractSocket::ConnectedState; },
                     timeoutMs);
    const QJsonObject reply = replies_.take(id);
    if (reply.value(QStringLiteral("type")).toString() != u"success")
        return std::nullopt;
    return reply.value(QStringLiteral("result")).toObject();
}

std::optional<QList<BiDiTransport::Tab>> BiDiTransport::tabs(int timeoutMs) {
    const auto tree =
        command(QStringLiteral("browsingContext.getTree"), QJsonObject{{QStringLiteral("maxDepth"), 0}}, timeoutMs);
    if (!tree)
        return std::nullopt;
    QList<Tab> list;
    for (const QJsonValue& v : tree->value(QStringLiteral("contexts")).toArray())
        list.append({v.toObject().value(QStringLiteral("context")).toString(),
                     v.toObject().value(QStringLiteral("url")).toString()});
    return list;
}

void BiDiTransport::ReloadPagesShowing(const QString& path, int timeoutMs) {
    if (!session_)
        return;
    if (const auto list = tabs(timeoutMs))
        for (const Tab& tab : *list)
            if (ShowsFile(tab.url, path))
                command(QStringLiteral("browsingContext.reload"), QJsonObject{{QStringLiteral("context"), tab.context}},
                        timeoutMs);
}

std::optional<QString> BiDiTransport::Request(const QString& topic, const QString& item, int timeoutMs) {
    const auto list = tabs(timeoutMs);
    if (!list)
        return std::nullopt;
    if (topic == u"WWW_GetWindowInfo") {
        // The tab whose document has the focus, else the visible one.
        const Tab* visible = nullptr;
        const Tab* focused = nullptr;
        QString focusedTitle, visibleTitle;
        for (const Tab& tab : *list) {
            const auto state =
                command(QStringLiteral("script.evaluate"),
                        QJsonObject{{QStringLiteral("expression"),
                                     QStringLiteral("[document.hasFocus(), document.visibilityState, document.title]")},
                                    {QStringLiteral("target"), QJsonObject{{QStringLiteral("context"), tab.context}}},
                                    {QStringLiteral("awaitPromise"), false}},
                        timeoutMs);
            if (!state)
                continue;
            const QJsonArray values =
                state->value(QStringLiteral("result")).toObject().value(QStringLiteral("value")).toArray();
            const bool hasFocus = values.at(0).toObject().value(QStringLiteral("value")).toBool();
            const bool shown = values.at(1).toObject().value(QStringLiteral("value")).toString() == u"visible";
            const QString title = values.at(2).toObject().value(QStringLiteral("value")).toString();
            if (hasFocus && !focused) {
                focused = &tab;
                focusedTitle = title;
            }
            if (shown && !visible) {
                visible = &tab;
                visibleTitle = title;
            }
        }
        if (focused)
            return WindowInfoReply(focused->url, focusedTitle);
        if (visible)
            return WindowInfoReply(visible->url, visibleTitle);
        return QString();
    }
    if (topic != u"WWW_OpenURL")
        return std::nullopt;
    const QString path = OpenUrlItemPath(item);
    if (path.isEmpty())
        return std::nullopt;
    for (const Tab& tab : *list) {
        if (!ShowsFile(tab.url, path))
            continue;
        const QJsonObject target{{QStringLiteral("context"), tab.context}};
        if (!command(QStringLiteral("browsingContext.reload"), target, timeoutMs))
            return std::nullopt;
        command(QStringLiteral("browsingContext.activate"), target, timeoutMs);
        return QStringLiteral("reloaded");
    }
    const auto created = command(QStringLiteral("browsingContext.create"),
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("tab")}}, timeoutMs);
    if (!created)
        return std::nullopt;
    const QJsonObject navigate{{QStringLiteral("context"), created->value(QStringLiteral("context")).toString()},
                               {QStringLiteral("url"), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())},
                               {QStringLiteral("wait"), QStringLiteral("complete")}};
    if (!command(QStringLiteral("browsingContext.navigate"), navigate, timeoutMs))
        return std::nullopt;
    return QStringLiteral("opened");
}

} // namespace larkspur
