// The live preview: while a document is typed, the tabs of the linked
// browsers that show its file show its current text, the file untouched.
//
// Typing only marks the document and restarts the pause timer (no copy, no
// browser). When typing pauses for kPauseMs, each marked document's text is
// taken once and handed to each link slot. Per slot, one update is in
// flight at a time; the updates waiting behind it hold at most one per file,
// the latest text replacing an older one that was not sent yet.
//
// Owned by the browser link; holds a reference to its BrowserHost.
#pragma once

#include "browser/BrowserRules.h"
#include "browser/DdeClientConv.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace larkspur {

class BrowserHost;

// What the live preview does with a file: a page shows the text, a style
// sheet restyles the pages that use it, anything else waits for the save.
enum class PreviewKind { None, Page, StyleSheet };
PreviewKind PreviewKindOf(const QString& path);

class LivePreview {
public:
    // The pause after the last keystroke before the tabs follow.
    static constexpr int kPauseMs = 150;
    // Documents above this size (UTF-8 bytes) are shown at the save only.
    static constexpr qsizetype kMaxBytes = 8 * 1024 * 1024;

    // `transport` gives a slot's transport while the slot is set up (its
    // browser names an existing file), else null.
    LivePreview(BrowserHost& host, std::function<LinkTransport*(BrowserSlot)> transport);

    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    // A keystroke (any change) in the document saved as `path`.
    void DocumentEdited(const QString& path);
    // The pause ended: the marked documents go to the browsers.
    void PauseEnded();
    // The document was closed: tabs that show its unsaved text show the
    // file again.
    void DocumentClosed(const QString& path);
    // The document was saved as `path`. True when the live preview sees to
    // the tabs (a reload unless they already show the saved text); false
    // when it is off and the caller reloads them as without it.
    bool DocumentSaved(const QString& path);
    // The program ends: tabs that show unsaved text of pages show their
    // files again now, waiting for each browser up to `timeoutMs`, as a
    // save's reload does. Nothing is sent after this.
    void ShowFilesNow(int timeoutMs);

    // What a slot is doing, for the window and for tests.
    bool InFlight(BrowserSlot slot) const { return slots_[int(slot)].inFlight.has_value(); }
    QList<PreviewUpdate> Waiting(BrowserSlot slot) const { return slots_[int(slot)].waiting; }
    // Whether the slot's tabs show unsaved text of `path`, and which.
    bool ShowsText(BrowserSlot slot, const QString& path) const { return slots_[int(slot)].shown.contains(path); }
    QString ShownText(BrowserSlot slot, const QString& path) const { return slots_[int(slot)].shown.value(path); }

    static QString TooLargeMessage();
    static QString FailedMessage();

private:
    struct Slot {
        std::optional<PreviewUpdate> inFlight;
        QList<PreviewUpdate> waiting;    // at most one per file
        QHash<QString, QString> shown;   // file -> the text its tabs show in its place
        bool failing = false;            // noted once until an update goes through
        QHash<QString, QString> retried; // file -> a text sent once more after it failed
    };
    void queue(BrowserSlot slot, PreviewUpdate update);
    void pump(BrowserSlot slot);
    void finished(BrowserSlot slot, PreviewResult result);
    // Whether the slot's tabs show, or are about to show, exactly `text`
    // for `path`, with nothing else waiting for it.
    bool settledOn(const Slot& s, const QString& path, const QString& text) const;
    bool touches(const Slot& s, const QString& path) const;
    static bool touchesWaiting(const Slot& s, const QString& path);

    BrowserHost& host_;
    std::function<LinkTransport*(BrowserSlot)> transport_;
    bool enabled_ = true;
    QSet<QString> edited_;
    QSet<QString> tooLargeNoted_;
    QTimer pause_;
    Slot slots_[2];
};

} // namespace larkspur
