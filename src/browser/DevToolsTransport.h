// The link to a Chromium-family browser (Chromium, Chrome, Edge, Vivaldi,
// Brave) through its DevTools protocol on a loopback port: the HTTP
// endpoints list, open and activate tabs, the page's WebSocket reloads one.
//
// WWW_OpenURL: a tab that shows the file already is reloaded and brought to
// the front, otherwise the file opens in a tab that shows only a start page
// (the empty tab of a browser just started) or else in a new tab.
// WWW_GetWindowInfo: the page the user looked at last, which is the first
// page of the browser's target list (it orders targets by their last
// activity).
//
// Requests wait in a local event loop: the window keeps repainting, takes no
// input meanwhile and shows a busy cursor. Live-preview updates wait for
// nothing: they go on in the background and report when they end.
//
// Live preview of a page (PagePatcher.h): a page without scripts is patched
// in place. A page with scripts: the tab reloads with a script registered
// for its next document that writes the text as that document, so the page
// keeps its address and its scripts run in a new global as on a load; the
// browser keeps the scroll position of a reload. A style sheet: the script
// of PreviewScripts.h in every page of a local file.
#pragma once

#include "browser/DdeClientConv.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace larkspur {

class PagePatcher;

class DevToolsTransport : public LinkTransport {
public:
    // `port` gives the loopback port at the moment of each request.
    explicit DevToolsTransport(std::function<int()> port);
    ~DevToolsTransport() override;

    bool Connect(int waitMs) override;
    void Disconnect() override {}
    std::optional<QString> Request(const QString& topic, const QString& item, int timeoutMs) override;
    void ReloadPagesShowing(const QString& path, int timeoutMs) override;
    bool StartPreview(const PreviewUpdate& update, std::function<void(PreviewResult)> done) override;

    // The arguments that start such a browser with its remote port open, on
    // a profile of Larkspur's own (the browser no longer opens the port on
    // the user's default profile).
    static QStringList StartArguments(int port, const QString& profile);

private:
    // The body of a reply with status 200, or nothing.
    std::optional<QByteArray> http(const QByteArray& verb, const QString& pathAndQuery, int timeoutMs);
    // Sends one command to a page over its WebSocket and waits until the
    // page has loaded; true when the page accepted the command.
    bool pageCommand(const QString& webSocketUrl, const QString& method, const QJsonObject& params, int timeoutMs);
    bool reload(const QString& webSocketUrl, int timeoutMs);
    // The page targets, most recently active first; nothing without an answer.
    std::optional<QList<QJsonObject>> pages(int timeoutMs);

    std::function<int()> port_;
    std::unique_ptr<QNetworkAccessManager> net_;
    std::unique_ptr<PagePatcher> patcher_; // what the tabs were last patched to
    std::unique_ptr<QObject> previews_;    // the live-preview updates under way
};

} // namespace larkspur
