// The browser link of the main window: the Browser menu's listed browsers
// and the two link slots (a Chromium-family browser and Firefox) that show
// the document and hand back the page they show for editing.
//
// Owned by the main window; holds references to its BrowserHost and its
// Shell. The per-browser actions belong to the main window's action list;
// ClearBrowserMenu frees exactly those that BuildBrowserMenu made last.
#pragma once

#include "browser/BrowserRules.h"
#include "browser/DdeClientConv.h"

#include <QIcon>
#include <QList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace larkspur {

class BrowserHost;
class LivePreview;
class Shell;

class BrowserLink {
public:
    // Makes the transport of a slot's conversation (tests install their
    // own). By default the Chromium slot speaks the DevTools protocol; a slot
    // without a transport keeps its commands disabled.
    using TransportFactory = std::function<std::unique_ptr<LinkTransport>(BrowserSlot slot, BrowserHost& host)>;
    static void SetTransportFactory(TransportFactory factory);

    BrowserLink(BrowserHost& host, Shell& shell);
    ~BrowserLink();

    void BuildBrowserMenu();
    void ClearBrowserMenu();
    const QList<QAction*>& BrowserActions() const { return actions_; }

    void BrowserEntryExecute(QAction* sender);
    bool BrowserEntryUpdate(QAction* sender) const;

    void OpenExecute(BrowserSlot slot); // BrowserIEOpen, BrowserIE, BrowserNNOpen, BrowserNN
    void EditExecute(BrowserSlot slot); // BrowserIEEdit, BrowserNNEdit
    bool SlotUpdate(BrowserSlot slot) const;
    bool OpenUpdate(BrowserSlot slot) const;
    // After a save: the tabs of the linked browsers that show the file
    // reload, so that the preview follows the file (with the live preview
    // on, unless they show the saved text already).
    void ReloadPreviews(const QString& path);
    // The live preview: the setting changed (the check item follows it),
    // a document was edited or closed.
    void LivePreviewChanged();
    void DocumentEdited(const QString& path);
    void DocumentClosed(const QString& path);
    // The window closes, its documents closed: pages that show unsaved text
    // show their files again.
    void ShowFilesAtExit();
    LivePreview& Live() { return *live_; }
    // The files waiting for a browser that was started and is still coming
    // up: each is shown once its browser answers, without holding up the
    // window meanwhile ("Link failed！" when it never does). Runs on a timer.
    void PollPendingOpens();
    bool OpenPending(BrowserSlot slot) const { return !pendingPath_[int(slot)].isEmpty(); }

    DdeClientConv& Conversation(BrowserSlot slot) {
        return slot == BrowserSlot::IE ? *DdeClientConvIE : *DdeClientConvNN;
    }

    std::unique_ptr<DdeClientConv> DdeClientConvIE;
    std::unique_ptr<DdeClientConv> DdeClientConvNN;

private:
    // The executable of a link slot.
    QString slotPath(BrowserSlot slot) const;
    void linkFailed();
    // Asks the linked browser to show the file; "Request failed！" without an answer.
    void request(DdeClientConv& conv, const QString& path);

    BrowserHost& host_;
    Shell& shell_;
    QList<QAction*> actions_;
    bool openingInBrowser_ = false;
    // Per slot, the file to show once its starting browser answers.
    QString pendingPath_[2];
    QTimer pendingTimer_;
    std::unique_ptr<LivePreview> live_;
};

// The icon of a browser executable: that of the desktop entry whose Exec
// names it, from the icon theme; a generic browser icon otherwise; none for
// a file that does not exist.
QIcon ExecutableIcon(const QString& path);

} // namespace larkspur
