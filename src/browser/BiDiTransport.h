// The link to Firefox through WebDriver BiDi on a loopback port: one session
// over the browser's WebSocket, kept while Larkspur runs (Firefox allows one
// at a time).
//
// WWW_OpenURL: a tab that shows the file already is reloaded and brought to
// the front, otherwise the file opens in a tab that shows only a start page
// (the empty tab of a browser just started) or else in a new tab, brought
// to the front. WWW_GetWindowInfo: the page the user looked at last, which
// is the tab whose document has the focus, else the one that is visible.
//
// Live preview, without waiting: a page without scripts is patched in place
// (PagePatcher.h). A page with scripts is reloaded with a preload script
// that holds back the file's scripts and writes the text as the document, so
// the page keeps its address and its scripts run in a new global as on a
// load (the scroll position is put back). A style sheet goes through the
// script of PreviewScripts.h in every page of a local file. The session is made on the
// way when there is none (a browser restarted), never a browser started.
#pragma once

#include "browser/DdeClientConv.h"
#include "browser/PagePatcher.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWebSocket;

namespace larkspur {

class PreviewJob;

class BiDiTransport : public LinkTransport {
public:
    explicit BiDiTransport(std::function<int()> port);
    ~BiDiTransport() override;

    bool Connect(int waitMs) override;
    void Disconnect() override {} // the session stays for the next request
    std::optional<QString> Request(const QString& topic, const QString& item, int timeoutMs) override;
    void ReloadPagesShowing(const QString& path, int timeoutMs) override;
    bool StartPreview(const PreviewUpdate& update, std::function<void(PreviewResult)> done) override;

    // The arguments that start Firefox with its remote port open, on a
    // profile of Larkspur's own (the folder must exist).
    static QStringList StartArguments(int port, const QString& profile);
    // The preferences of that profile (its user.js), and the profile folder
    // made with them; false when it could not be made.
    static QByteArray ProfilePrefs();
    static bool PrepareProfile(const QString& profile);

private:
    struct Tab {
        QString context;
        QString url;
    };
    // Connects when there is no connection and asks for a session (or goes
    // on waiting for the answer to the last request), up to `timeoutMs`.
    bool trySession(int timeoutMs);
    bool connected() const;
    // A new connection; what waited on the old one fails.
    void newSocket();
    void failCallbacks();
    // Sends session.new unless one is on its way already.
    void askForSession();
    // Without waiting: `next` learns whether there is a session (asked for
    // on the way when there is none).
    void sessionAsync(std::function<void(PreviewResult)> next);
    // Sends one command without waiting: `next` gets its result, or nothing
    // on an error or a lost connection.
    void commandAsync(const QString& method, const QJsonObject& params,
                      std::function<void(std::optional<QJsonObject>)> next);
    // Sends one command; its id.
    int send(const QString& method, const QJsonObject& params);
    // The result of one command, or nothing on an error or no answer.
    std::optional<QJsonObject> command(const QString& method, const QJsonObject& params, int timeoutMs);
    std::optional<QList<Tab>> tabs(int timeoutMs);
    void updateTabs(PreviewJob* job, const PreviewUpdate& update, const std::optional<QJsonObject>& tree);
    // Calls `function` with `arguments` in the tab, awaiting a promise it
    // returns, without waiting: `next` gets the value it gave (the remote
    // value: its type and value), or nothing on an error or an exception.
    void callFunction(const QString& context, const QString& function, const QJsonArray& arguments,
                      std::function<void(std::optional<QJsonObject>)> next);
    // Reloads the tab at `url` to show `text` in its place; `done` learns
    // whether the browser did.
    void loadText(const QString& context, const QString& url, const QString& text, std::function<void(bool)> done);

    std::function<int()> port_;
    QWebSocket* socket_ = nullptr;
    int nextId_ = 1;
    QHash<int, QJsonObject> replies_;
    bool session_ = false;
    int sessionRequest_ = 0; // id of a session.new not answered yet
    QHash<int, std::function<void(std::optional<QJsonObject>)>> callbacks_;
    std::vector<std::function<void(PreviewResult)>> sessionWaiters_;
    PagePatcher patcher_;               // what the tabs were last patched to
    std::unique_ptr<QObject> previews_; // the live-preview updates under way
};

} // namespace larkspur
