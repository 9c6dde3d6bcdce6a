/*
 * Drives one Firefox WebDriver BiDi session over a single QWebSocket, through both blocking calls
 * and callbacks. Every command gets an id from send(), and the socket's message handler routes
 * each answer by that id. The pending session.new answer sets session_ and wakes sessionWaiters_,
 * an id in callbacks_ goes to its callback, and any other answer is parked in replies_. Blocking
 * paths spin WaitWithoutInput until replies_ holds their id or the link drops. newSocket resets
 * all of this state.
 */
#include "browser/BiDiTransport.h"

#include "browser/BrowserRules.h"
#include "browser/PreviewJob.h"
#include "browser/PagePatcher.h"
#include "browser/PreviewScripts.h"
#include "platform/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>

namespace larkspur {

namespace {
// How long a browser that listens may take to answer a connect: one that
// does not listen refuses at once, a busy one can be slow to start a
// session, and a session given up half-made would block the next one.
constexpr int kHandshakeMs = 5000;

// Arguments of script.callFunction.
QJsonObject stringValue(const QString& text) {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("value"), text}};
}

QJsonObject numberValue(qsizetype n) {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("number")}, {QStringLiteral("value"), double(n)}};
}

// Messages bigger than this are no answer of a browser.
constexpr qsizetype kMaxMessageChars = 16 * 1024 * 1024;
} // namespace

// The port is asked for afresh each time newSocket opens a connection.
BiDiTransport::BiDiTransport(std::function<int()> port) : port_(std::move(port)) {}

// Ending the session waits for its reply, so destruction can block for up to kHandshakeMs; without
// a live connection nothing is sent.
BiDiTransport::~BiDiTransport() {
    // Firefox keeps a session until it is ended, even after its connection
    // closed, and allows one at a time: the next run of Larkspur could not
    // link to this browser otherwise.
    if (session_ && connected())
        command(QStringLiteral("session.end"), QJsonObject(), kHandshakeMs);
    // Deleting the socket cuts its connections, whose handlers capture this.
    delete socket_;
}

// For port 9222 and profile P the list is --remote-debugging-port=9222, --profile, P, --no-remote,
// in that order.
QStringList BiDiTransport::StartArguments(int port, const QString& profile) {
    return {QStringLiteral("--remote-debugging-port=%1").arg(port), QStringLiteral("--profile"), profile,
            QStringLiteral("--no-remote")};
}

QByteArray BiDiTransport::ProfilePrefs() {
    // A fresh profile asks nothing and opens one empty tab: no welcome or
    // privacy notice pages, no default-browser question, no session restore.
    return "// Written by Larkspur for the profile of its browser link.\n"
           "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
           "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
           "user_pref(\"browser.startup.homepage\", \"about:blank\");\n"
           "user_pref(\"browser.startup.page\", 0);\n"
           "user_pref(\"browser.startup.firstrunSkipsHomepage\", true);\n"
           "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
           "user_pref(\"startup.homepage_welcome_url.additional\", \"\");\n"
           "user_pref(\"startup.homepage_override_url\", \"\");\n"
           "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
           "user_pref(\"trailhead.firstrun.didSeeAboutWelcome\", true);\n"
           "user_pref(\"browser.startup.upgradeDialog.enabled\", false);\n"
           "user_pref(\"datareporting.policy.dataSubmissionPolicyBypassNotification\", true);\n"
           "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
           "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n"
           "user_pref(\"browser.tabs.warnOnClose\", false);\n";
}

// mkpath also succeeds when the folder exists. A user.js with exactly these bytes is left
// untouched; otherwise QSaveFile writes a temporary file that commit() puts in place, so a failed
// or short write returns false and leaves the old file as it was.
bool BiDiTransport::PrepareProfile(const QString& profile) {
    if (!QDir().mkpath(profile))
        return false;
    const QString path = QDir(profile).filePath(QStringLiteral("user.js"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == ProfilePrefs())
        return true;
    file.close();
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(ProfilePrefs()) == ProfilePrefs().size() && out.commit();
}

// Ids start at 1 and only grow, so 0 never names a command; sessionRequest_ uses 0 to mean no
// session.new outstanding.
int BiDiTransport::send(const QString& method, const QJsonObject& params) {
    const int id = nextId_++;
    const QJsonObject message{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return id;
}

bool BiDiTransport::connected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

// Handlers of the old socket are cut first, so a late signal from it cannot touch the new state.
// Pending callbacks and session waiters are then failed, so anything meant to wait on the new
// socket must be queued after this call.
void BiDiTransport::newSocket() {
    if (socket_) {
        QObject::disconnect(socket_, nullptr, nullptr, nullptr);
        socket_->deleteLater(); // this may run in one of its handlers
    }
    socket_ = new QWebSocket;
    // Qt refuses incoming messages above this size instead of handing them to the handler below.
    socket_->setMaxAllowedIncomingMessageSize(quint64(kMaxMessageChars));
    session_ = false;
    sessionRequest_ = 0;
    replies_.clear();
    failCallbacks();
    QObject::connect(socket_, &QWebSocket::textMessageReceived, socket_, [this](const QString& message) {
        // Text that is not a JSON object parses to an empty object and is dropped along with the
        // events, which carry no id.
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (!object.contains(QStringLiteral("id")))
            return;
        const int id = object.value(QStringLiteral("id")).toInt();
        // The reply is also kept in replies_ so a blocking trySession waiting on this id still
        // sees it.
        if (id == sessionRequest_) {
            // Whoever asked for the session, it is there for both ways.
            sessionRequest_ = 0;
            session_ = object.value(QStringLiteral("type")).toString() == u"success";
            replies_.insert(id, object);
            for (auto& waiter : std::exchange(sessionWaiters_, {}))
                waiter(session_ ? PreviewResult::Done : PreviewResult::Failed);
        } else if (auto next = callbacks_.take(id)) {
            if (object.value(QStringLiteral("type")).toString() == u"success")
                next(object.value(QStringLiteral("result")).toObject());
            else
                next(std::nullopt);
        } else {
            replies_.insert(id, object);
        }
    });
    // A sessionAsync call made while the socket was still connecting sends its session.new from
    // here.
    QObject::connect(socket_, &QWebSocket::connected, socket_, [this] {
        if (!sessionWaiters_.empty())
            askForSession();
    });
    // A connection that could not be made says why through error(), which
    // the waiters for a session hear; commands under way fail here.
    QObject::connect(socket_, &QWebSocket::disconnected, socket_, [this] {
        session_ = false;
        for (auto& next : std::exchange(callbacks_, {}))
            next(std::nullopt);
    });
    QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket_,
                     [this](QAbstractSocket::SocketError error) {
                         // A refused connection means nothing listens on the port, so waiters get
                         // NoBrowser; any other socket error is Failed.
                         const PreviewResult result = error == QAbstractSocket::ConnectionRefusedError
                                                          ? PreviewResult::NoBrowser
                                                          : PreviewResult::Failed;
                         for (auto& waiter : std::exchange(sessionWaiters_, {}))
                             waiter(result);
                     });
    // open() returns at once; the socket then passes through lookup and connecting, which
    // trySession waits out.
    socket_->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/session").arg(port_())));
}

void BiDiTransport::askForSession() {
    // At most one session.new is outstanding: a second asker shares the first request's id and its
    // answer.
    if (sessionRequest_ == 0)
        sessionRequest_ =
            send(QStringLiteral("session.new"), QJsonObject{{QStringLiteral("capabilities"), QJsonObject()}});
}

// Both containers are swapped out before the loops, so a callback that queues new work adds to a
// fresh container and no entry is called twice.
void BiDiTransport::failCallbacks() {
    for (auto& next : std::exchange(callbacks_, {}))
        next(std::nullopt);
    for (auto& waiter : std::exchange(sessionWaiters_, {}))
        waiter(PreviewResult::Failed);
}

bool BiDiTransport::trySession(int timeoutMs) {
    // A socket that is connecting or connected is reused; only a missing or closed one is
    // replaced.
    if (!socket_ || socket_->state() == QAbstractSocket::UnconnectedState)
        newSocket();
    // Even with timeoutMs 0 the handshake gets kHandshakeMs to finish.
    WaitWithoutInput(
        [this] {
            return socket_->state() != QAbstractSocket::ConnectingState &&
                   socket_->state() != QAbstractSocket::HostLookupState;
        },
        std::max(timeoutMs, kHandshakeMs));
    if (!connected())
        return false;
    // Firefox answers a new session once its first window is up, which on a
    // first start can take long. The request is never given up: a session
    // made after its asker left would refuse every later one, so a later
    // try waits for the same answer.
    askForSession();
    const int id = sessionRequest_;
    // The wait ends early when the connection drops, since no answer can come then.
    WaitWithoutInput([&] { return replies_.contains(id) || !connected(); }, timeoutMs);
    if (!replies_.contains(id))
        return false;
    // The answer is taken out of replies_ so it does not linger there.
    sessionRequest_ = 0;
    session_ = replies_.take(id).value(QStringLiteral("type")).toString() == u"success";
    return session_;
}

// Example: with waitMs 3000, a first try that fails after 1200 ms leaves the second try 1800 ms,
// and a refused connection pauses 200 ms between tries. With waitMs 0 or less the loop runs once,
// and that try gets kHandshakeMs.
bool BiDiTransport::Connect(int waitMs) {
    // A session that still answers is kept.
    if (session_ && connected() && command(QStringLiteral("session.status"), QJsonObject(), kHandshakeMs))
        return true;
    // A session request already on its way is only looked at: its answer
    // comes while the window goes on.
    if (waitMs == 0 && sessionRequest_ != 0 && connected())
        return trySession(0);
    QElapsedTimer clock;
    clock.start();
    do {
        if (trySession(waitMs > 0 ? int(std::max<qint64>(waitMs - clock.elapsed(), 0)) : kHandshakeMs))
            return true;
        if (waitMs > 0 && clock.elapsed() < waitMs && !connected())
            WaitWithoutInput([] { return false; }, 200);
    } while (clock.elapsed() < waitMs);
    return false;
}

// A timeout, a dropped link and an error reply end alike: take() on a missing id yields an empty
// object, whose type is not success.
std::optional<QJsonObject> BiDiTransport::command(const QString& method, const QJsonObject& params, int timeoutMs) {
    if (!connected())
        return std::nullopt;
    const int id = send(method, params);
    WaitWithoutInput([&] { return replies_.contains(id) || !connected(); }, timeoutMs);
    const QJsonObject reply = replies_.take(id);
    if (reply.value(QStringLiteral("type")).toString() != u"success")
        return std::nullopt;
    return reply.value(QStringLiteral("result")).toObject();
}

// maxDepth 0 limits the tree to top-level contexts, so each Tab is one browser tab with its id and
// its current address.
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
    // Acts only on a session that already exists and never connects; failed reloads are ignored.
    if (!session_)
        return;
    if (const auto list = tabs(timeoutMs))
        for (const Tab& tab : *list)
            if (ShowsFile(tab.url, path))
                command(QStringLiteral("browsingContext.reload"), QJsonObject{{QStringLiteral("context"), tab.context}},
                        timeoutMs);
}

std::optional<QString> BiDiTransport::Request(const QString& topic, const QString& item, int timeoutMs) {
    // Without a tab list no topic is answered, not even an unknown one.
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
            // The result is a remote array whose items are themselves remote values, so each field
            // is read one level deeper.
            const QJsonArray values =
                state->value(QStringLiteral("result")).toObject().value(QStringLiteral("value")).toArray();
            const bool hasFocus = values.at(0).toObject().value(QStringLiteral("value")).toBool();
            const bool shown = values.at(1).toObject().value(QStringLiteral("value")).toString() == u"visible";
            const QString title = values.at(2).toObject().value(QStringLiteral("value")).toString();
            // Only the first focused tab and the first visible tab in tree order are kept.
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
        // An empty string rather than nothing: the tabs answered, but none has focus or is
        // visible.
        return QString();
    }
    if (topic != u"WWW_OpenURL")
        return std::nullopt;
    const QString path = OpenUrlItemPath(item);
    // An item that yields no path is not answered.
    if (path.isEmpty())
        return std::nullopt;
    for (const Tab& tab : *list) {
        if (!ShowsFile(tab.url, path))
            continue;
        const QJsonObject target{{QStringLiteral("context"), tab.context}};
        // A failed reload fails the request; a failed activate does not.
        if (!command(QStringLiteral("browsingContext.reload"), target, timeoutMs))
            return std::nullopt;
        command(QStringLiteral("browsingContext.activate"), target, timeoutMs);
        return QStringLiteral("reloaded");
    }
    // A tab of the browser's own (the empty one it starts with, a new-tab
    // page) shows the file rather than standing empty beside it.
    QString context;
    // The context.isEmpty() test keeps the first start page in tree order.
    for (const Tab& tab : *list)
        if (IsStartPage(tab.url) && context.isEmpty())
            context = tab.context;
    if (context.isEmpty()) {
        const auto created =
            command(QStringLiteral("browsingContext.create"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("tab")}, {QStringLiteral("background"), false}},
                    timeoutMs);
        if (!created)
            return std::nullopt;
        context = created->value(QStringLiteral("context")).toString();
    }
    const QJsonObject navigate{{QStringLiteral("context"), context},
                               {QStringLiteral("url"), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())},
                               {QStringLiteral("wait"), QStringLiteral("complete")}};
    if (!command(QStringLiteral("browsingContext.navigate"), navigate, timeoutMs))
        return std::nullopt;
    command(QStringLiteral("browsingContext.activate"), QJsonObject{{QStringLiteral("context"), context}}, timeoutMs);
    return QStringLiteral("opened");
}

// ---------------------------------------------------------------- live preview

void BiDiTransport::sessionAsync(std::function<void(PreviewResult)> next) {
    // With a live session the callback runs at once, inside this call.
    if (session_ && connected()) {
        next(PreviewResult::Done);
        return;
    }
    // The waiter is queued after newSocket, because newSocket fails every waiter already queued.
    if (!socket_ || socket_->state() == QAbstractSocket::UnconnectedState) {
        newSocket();
        sessionWaiters_.push_back(std::move(next)); // asked for once connected
        return;
    }
    // On a socket that is still connecting, the connected handler asks later; a connected one
    // without a session asks now, or joins a request already out.
    sessionWaiters_.push_back(std::move(next));
    if (connected())
        askForSession();
}

void BiDiTransport::commandAsync(const QString& method, const QJsonObject& params,
                                 std::function<void(std::optional<QJsonObject>)> next) {
    // When the link is down, the callback runs with nothing before this call returns.
    if (!connected()) {
        next(std::nullopt);
        return;
    }
    // The message handler answers the callback, or it gets nothing when the connection drops or
    // newSocket replaces the socket.
    callbacks_.insert(send(method, params), std::move(next));
}

bool BiDiTransport::StartPreview(const PreviewUpdate& update, std::function<void(PreviewResult)> done) {
    // Jobs are children of previews_, which is made on first use, so they go away with the
    // transport.
    if (!previews_)
        previews_ = std::make_unique<QObject>();
    QPointer<PreviewJob> job = new PreviewJob(previews_.get(), update, std::move(done));
    // The QPointer turns null once the job object is destroyed, so answers that come later are
    // dropped.
    sessionAsync([this, job, update](PreviewResult session) {
        if (!job)
            return;
        // NoBrowser or Failed from the session is passed on unchanged.
        if (session != PreviewResult::Done) {
            job->Finish(session);
            return;
        }
        commandAsync(QStringLiteral("browsingContext.getTree"), QJsonObject{{QStringLiteral("maxDepth"), 0}},
                     [this, job, update](std::optional<QJsonObject> tree) {
                         if (job)
                             updateTabs(job, update, tree);
                     });
    });
    // Always true; the outcome arrives only through done.
    return true;
}

void BiDiTransport::updateTabs(PreviewJob* job, const PreviewUpdate& update, const std::optional<QJsonObject>& tree) {
    if (!tree) {
        job->Finish(PreviewResult::Failed);
        return;
    }
    const QString address = QString::fromLatin1(QUrl::fromLocalFile(update.path).toEncoded());
    QStringList tabs;
    for (const QJsonValue& v : tree->value(QStringLiteral("contexts")).toArray())
        tabs << v.toObject().value(QStringLiteral("context")).toString();
    // The patcher is told which contexts exist now, before any tab is handled.
    patcher_.KeepOnly(tabs);
    for (const QJsonValue& v : tree->value(QStringLiteral("contexts")).toArray()) {
        const QString url = v.toObject().value(QStringLiteral("url")).toString();
        const QString context = v.toObject().value(QStringLiteral("context")).toString();
        // Only pages loaded from local files take part.
        if (!QUrl(url).isLocalFile())
            continue;
        const bool showsFile = ShowsFile(url, update.path);
        // Each branch takes one part of the job. Another page gets the style sheet, with its text
        // for a Text update and null otherwise. For a File update, the file's own page is reloaded
        // from disk. For a Text update, it goes to the patcher, with loadText as its alternative.
        if (update.styleSheet && !showsFile) {
            const QJsonObject text = update.kind == PreviewUpdate::Kind::Text
                                         ? stringValue(update.text)
                                         : QJsonObject{{QStringLiteral("type"), QStringLiteral("null")}};
            callFunction(context, RestyleFunction(), QJsonArray{stringValue(address), text},
                         [part = job->Part()](std::optional<QJsonObject> value) { part(value.has_value()); });
        } else if (showsFile && update.kind == PreviewUpdate::Kind::File) {
            // The patcher's record for this tab is dropped, since the reload replaces the
            // document.
            patcher_.Forget(context);
            commandAsync(
                QStringLiteral("browsingContext.reload"),
                QJsonObject{{QStringLiteral("context"), context}, {QStringLiteral("wait"), QStringLiteral("complete")}},
                [part = job->Part()](std::optional<QJsonObject> result) { part(result.has_value()); });
        } else if (showsFile && !update.styleSheet) {
            auto part = job->Part();
            patcher_.Show(
                context, update.path, update.text,
                [this, context](const PatchArguments& arguments, std::function<void(const QString&)> answer) {
                    callFunction(context, PatchDocumentFunction(),
                                 QJsonArray{stringValue(arguments.base), stringValue(arguments.id),
                                            numberValue(arguments.change.start), numberValue(arguments.change.removed),
                                            stringValue(arguments.change.inserted)},
                                 [answer](std::optional<QJsonObject> value) {
                                     // A failed call answers the patcher with an empty string.
                                     answer(value ? value->value(QStringLiteral("value")).toString() : QString());
                                 });
                },
                [this, context, url, text = update.text, part] { loadText(context, url, text, part); }, part);
        }
    }
    // commandAsync answers at once when the link is gone, so parts may be finished before the loop
    // ends. The job finishes here only when Idle() reports nothing outstanding.
    if (job->Idle())
        job->Finish(PreviewResult::Done);
}

// There are two levels of success: commandAsync only unwraps the BiDi message, and its result
// carries a type of its own, success or exception. Only a successful evaluation's remote value
// reaches next.
void BiDiTransport::callFunction(const QString& context, const QString& function, const QJsonArray& arguments,
                                 std::function<void(std::optional<QJsonObject>)> next) {
    commandAsync(QStringLiteral("script.callFunction"),
                 QJsonObject{{QStringLiteral("functionDeclaration"), function},
                             {QStringLiteral("arguments"), arguments},
                             {QStringLiteral("target"), QJsonObject{{QStringLiteral("context"), context}}},
                             {QStringLiteral("awaitPromise"), true}},
                 [next](std::optional<QJsonObject> result) {
                     if (result && result->value(QStringLiteral("type")).toString() == u"success")
                         next(result->value(QStringLiteral("result")).toObject());
                     else
                         next(std::nullopt);
                 });
}

// The steps run in order: read the scroll position, add a preload script limited to this context
// that carries the address, the text and the position, reload, then remove the script.
void BiDiTransport::loadText(const QString& context, const QString& url, const QString& text,
                             std::function<void(bool)> done) {
    // Where the view is now, for the new document to scroll back to.
    callFunction(
        context, QStringLiteral("function () { return [Math.round(scrollX), Math.round(scrollY)]; }"), QJsonArray(),
        [this, context, url, text, done](std::optional<QJsonObject> scroll) {
            // Example: a value of two number remote values, 0 and 480, gives x 0 and y 480. If
            // reading failed, at is empty and at() past the end reads as 0, so the page returns to
            // (0, 0).
            const QJsonArray at = scroll ? scroll->value(QStringLiteral("value")).toArray() : QJsonArray();
            auto coordinate = [&at](int i) {
                return int(at.at(i).toObject().value(QStringLiteral("value")).toDouble());
            };
            commandAsync(
                QStringLiteral("script.addPreloadScript"),
                QJsonObject{{QStringLiteral("functionDeclaration"),
                             PageLoadPreloadFunction(url, text, coordinate(0), coordinate(1))},
                            {QStringLiteral("contexts"), QJsonArray{context}}},
                [this, context, done](std::optional<QJsonObject> added) {
                    // Without a preload script the tab is not reloaded, and done hears false.
                    if (!added) {
                        done(false);
                        return;
                    }
                    // The script id is kept so the script can be removed after the reload.
                    const QString script = added->value(QStringLiteral("script")).toString();
                    commandAsync(QStringLiteral("browsingContext.reload"),
                                 QJsonObject{{QStringLiteral("context"), context},
                                             {QStringLiteral("wait"), QStringLiteral("complete")}},
                                 [this, script, done](std::optional<QJsonObject> reloaded) {
                                     // Taken back even when the reload failed: it must not
                                     // write this text over a later load of the tab.
                                     commandAsync(QStringLiteral("script.removePreloadScript"),
                                                  QJsonObject{{QStringLiteral("script"), script}},
                                                  [](std::optional<QJsonObject>) {});
                                     // The removal is not awaited; done reports only whether the
                                     // reload succeeded.
                                     done(reloaded.has_value());
                                 });
                });
        });
}

} // namespace larkspur
