// DdeClientConv: a conversation with a browser, in the shape the browser
// link works with (connect with a service and topic, request an item, start
// the browser when nothing answers). What carries it is a LinkTransport: the
// browser's remote protocol on a loopback port, or a scripted peer in tests.
//
// Ownership: the main window's browser link owns one conversation per slot,
// and each conversation its transport.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace larkspur {

class Shell;

// One update of the live preview: the tabs that show a document's file
// show `text` in its place, or (kind File) the file again.
struct PreviewUpdate {
    enum class Kind { Text, File };
    Kind kind = Kind::Text;
    QString path;
    QString text;
    // A style sheet: the pages that use it are restyled in place; otherwise
    // the file is a page and the tabs showing it show the text.
    bool styleSheet = false;
};

// How a live-preview update ended: taken by the browser, no browser
// listening on the slot's port (not a fault: the user has not started it),
// or a browser that answered wrongly or not in time.
enum class PreviewResult { Done, NoBrowser, Failed };

class LinkTransport {
public:
    virtual ~LinkTransport() = default;
    // True when the browser's endpoint answers. `waitMs` is how long to keep
    // trying (a browser just started needs a moment); 0 tries once.
    virtual bool Connect(int waitMs) = 0;
    virtual void Disconnect() = 0;
    // One request of `topic` ("WWW_OpenURL", "WWW_GetWindowInfo") for
    // `item`; nothing when no reply came within `timeoutMs`.
    virtual std::optional<QString> Request(const QString& topic, const QString& item, int timeoutMs) = 0;
    // Reloads, without bringing them forward, the pages that show the file
    // at `path`, when the browser is there; opens nothing.
    virtual void ReloadPagesShowing(const QString& path, int timeoutMs) {
        (void)path;
        (void)timeoutMs;
    }
    // Starts one live-preview update of the tabs the browser already has
    // and returns at once, never waiting on the browser: `done` runs later,
    // on this thread, exactly once. False when this transport has no live
    // preview (`done` never runs then).
    virtual bool StartPreview(const PreviewUpdate& update, std::function<void(PreviewResult)> done) {
        (void)update;
        (void)done;
        return false;
    }
};

class DdeClientConv {
public:
    static constexpr int kTimeoutMs = 10000;

    DdeClientConv(std::unique_ptr<LinkTransport> transport, Shell& shell);

    // How long a browser started here may take to come up (a first start
    // on a fresh profile, on a busy machine).
    int StartBoundMs = 60000;

    // Closes the previous link and connects; when nothing answers and a
    // ServiceApplication is set, starts it and tries again (waiting up to
    // kTimeoutMs for it to come up). A browser started here and still
    // coming up (Starting()) is waited for again, not started once more.
    bool SetLink(const QString& service, const QString& topic);
    // The browser was started here less than StartBoundMs ago and has not
    // answered yet.
    bool Starting() const;
    // Tries once more, without waiting, to link a starting browser on the
    // topic of the last SetLink.
    bool Relink();
    // The reply to `item` on the linked topic, or nothing.
    std::optional<QString> RequestData(const QString& item);
    void CloseLink();
    bool HasTransport() const { return transport_ != nullptr; }
    LinkTransport* Transport() const { return transport_.get(); }

    // The program started when no browser answers, and its arguments.
    QString ServiceApplication;
    QStringList ServiceArguments;
    // Runs right before ServiceApplication starts (its profile folder).
    std::function<void()> BeforeStart;

private:
    std::unique_ptr<LinkTransport> transport_;
    Shell& shell_;
    QString topic_;
    bool linked_ = false;
    QElapsedTimer started_; // valid while a browser started here has not answered
};

} // namespace larkspur
