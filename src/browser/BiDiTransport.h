// The link to Firefox through WebDriver BiDi on a loopback port: one session
// over the browser's WebSocket, kept while Larkspur runs (Firefox allows one
// at a time).
//
// WWW_OpenURL: a tab that shows the file already is reloaded and brought to
// the front, otherwise the file opens in a new tab. WWW_GetWindowInfo: the
// page the user looked at last, which is the tab whose document has the
// focus, else the one that is visible.
#pragma once

#include "browser/DdeClientConv.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <functional>

class QWebSocket;

namespace larkspur {

class BiDiTransport : public LinkTransport {
public:
    explicit BiDiTransport(std::function<int()> port);
    ~BiDiTransport() override;

    bool Connect(int waitMs) override;
    void Disconnect() override {} // the session stays for the next request
    std::optional<QString> Request(const QString& topic, const QString& item, int timeoutMs) override;
    void ReloadPagesShowing(const QString& path, int timeoutMs) override;

    // The arguments that start Firefox with its remote port open, on a
    // profile of Larkspur's own (the folder must exist).
    static QStringList StartArguments(int port, const QString& profile);

private:
    struct Tab {
        QString context;
        QString url;
    };
    bool open(int timeoutMs);
    // The result of one command, or nothing on an error or no answer.
    std::optional<QJsonObject> command(const QString& method, const QJsonObject& params, int timeoutMs);
    std::optional<QList<Tab>> tabs(int timeoutMs);

    std::function<int()> port_;
    QWebSocket* socket_ = nullptr;
    int nextId_ = 1;
    QHash<int, QJsonObject> replies_;
    bool session_ = false;
};

} // namespace larkspur
