#include "browser/LivePreview.h"

#include "browser/BrowserHost.h"
#include "documents/Highlighting.h"

#include <algorithm>

namespace larkspur {

PreviewKind PreviewKindOf(const QString& path) {
    switch (LanguageOf(path)) {
    case Language::Html: return PreviewKind::Page;
    case Language::Css: return PreviewKind::StyleSheet;
    default: return PreviewKind::None;
    }
}

QString LivePreview::TooLargeMessage() {
    return QStringLiteral("8 MB を超える文書は、ライブプレビューではなく保存したときにブラウザに表示されます");
}

QString LivePreview::FailedMessage() { return QStringLiteral("ライブプレビューをブラウザに送れませんでした"); }

LivePreview::LivePreview(BrowserHost& host, std::function<LinkTransport*(BrowserSlot)> transport)
    : host_(host), transport_(std::move(transport)) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    QObject::connect(&pause_, &QTimer::timeout, &pause_, [this] { PauseEnded(); });
}

void LivePreview::SetEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        return;
    // Off: nothing more is sent while typing, and the tabs that show unsaved
    // text show their files again.
    pause_.stop();
    edited_.clear();
    for (BrowserSlot slot : {BrowserSlot::IE, BrowserSlot::NN}) {
        Slot& s = slots_[int(slot)];
        s.waiting.clear();
        QSet<QString> files(s.shown.keyBegin(), s.shown.keyEnd());
        if (s.inFlight)
            files.insert(s.inFlight->path);
        for (const QString& path : std::as_const(files))
            queue(slot, {PreviewUpdate::Kind::File, path, {}, PreviewKindOf(path) == PreviewKind::StyleSheet});
    }
}

void LivePreview::DocumentEdited(const QString& path) {
    if (!enabled_)
        return;
    edited_.insert(path);
    pause_.start();
}

void LivePreview::PauseEnded() {
    pause_.stop();
    const QSet<QString> edited = std::exchange(edited_, {});
    if (!enabled_)
        return;
    for (const QString& path : edited) {
        const PreviewKind kind = PreviewKindOf(path);
        if (kind == PreviewKind::None)
            continue;
        const std::optional<PreviewDocument> document = host_.DocumentText(path, kMaxBytes);
        if (!document)
            continue;
        if (document->bytes > kMaxBytes) {
            if (!tooLargeNoted_.contains(path)) {
                tooLargeNoted_.insert(path);
                host_.ShowStatusMessage(TooLargeMessage());
            }
            continue;
        }
        for (BrowserSlot slot : {BrowserSlot::IE, BrowserSlot::NN}) {
            const Slot& s = slots_[int(slot)];
            if (document->modified) {
                if (!settledOn(s, path, document->text))
                    queue(slot, {PreviewUpdate::Kind::Text, path, document->text, kind == PreviewKind::StyleSheet});
            } else if (touches(s, path)) {
                // Back to the file's text (undone, or read again from the
                // file): the tabs show the file.
                queue(slot, {PreviewUpdate::Kind::File, path, {}, kind == PreviewKind::StyleSheet});
            }
        }
    }
}

void LivePreview::DocumentClosed(const QString& path) {
    edited_.remove(path);
    tooLargeNoted_.remove(path);
    for (BrowserSlot slot : {BrowserSlot::IE, BrowserSlot::NN})
        if (touches(slots_[int(slot)], path))
            queue(slot, {PreviewUpdate::Kind::File, path, {}, PreviewKindOf(path) == PreviewKind::StyleSheet});
}

bool LivePreview::DocumentSaved(const QString& path) {
    if (!enabled_)
        return false;
    edited_.remove(path);
    const std::optional<PreviewDocument> saved = host_.DocumentText(path, kMaxBytes);
    for (BrowserSlot slot : {BrowserSlot::IE, BrowserSlot::NN}) {
        const Slot& s = slots_[int(slot)];
        // Tabs that already show the saved text are not reloaded once more.
        if (saved && saved->bytes <= kMaxBytes && settledOn(s, path, saved->text))
            continue;
        queue(slot, {PreviewUpdate::Kind::File, path, {}, PreviewKindOf(path) == PreviewKind::StyleSheet});
    }
    return true;
}

void LivePreview::ShowFilesNow(int timeoutMs) {
    pause_.stop();
    edited_.clear();
    enabled_ = false;
    for (BrowserSlot slot : {BrowserSlot::IE, BrowserSlot::NN}) {
        Slot& s = slots_[int(slot)];
        QSet<QString> files(s.shown.keyBegin(), s.shown.keyEnd());
        if (s.inFlight)
            files.insert(s.inFlight->path);
        for (const PreviewUpdate& u : std::as_const(s.waiting))
            files.insert(u.path);
        s.waiting.clear();
        s.shown.clear();
        LinkTransport* transport = transport_(slot);
        for (const QString& path : std::as_const(files))
            if (transport && PreviewKindOf(path) == PreviewKind::Page)
                transport->ReloadPagesShowing(path, timeoutMs);
    }
}

bool LivePreview::settledOn(const Slot& s, const QString& path, const QString& text) const {
    if (touchesWaiting(s, path))
        return false;
    if (s.inFlight && s.inFlight->path == path)
        return s.inFlight->kind == PreviewUpdate::Kind::Text && s.inFlight->text == text;
    const auto it = s.shown.constFind(path);
    return it != s.shown.constEnd() && *it == text;
}

bool LivePreview::touches(const Slot& s, const QString& path) const {
    return s.shown.contains(path) || (s.inFlight && s.inFlight->path == path) || touchesWaiting(s, path);
}

bool LivePreview::touchesWaiting(const Slot& s, const QString& path) {
    return std::any_of(s.waiting.cbegin(), s.waiting.cend(), [&](const PreviewUpdate& u) { return u.path == path; });
}

void LivePreview::queue(BrowserSlot slot, PreviewUpdate update) {
    Slot& s = slots_[int(slot)];
    // The latest update of a file replaces one that was not sent yet.
    bool replaced = false;
    for (PreviewUpdate& u : s.waiting) {
        if (u.path == update.path) {
            u = std::move(update);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        s.waiting.append(std::move(update));
    pump(slot);
}

void LivePreview::pump(BrowserSlot slot) {
    Slot& s = slots_[int(slot)];
    if (s.inFlight || s.waiting.isEmpty())
        return;
    LinkTransport* transport = transport_(slot);
    if (!transport) {
        // The slot is not set up (any more): its browser is not linked.
        s.waiting.clear();
        s.shown.clear();
        return;
    }
    s.inFlight = s.waiting.takeFirst();
    if (transport->StartPreview(*s.inFlight, [this, slot](PreviewResult result) { finished(slot, result); }))
        return;
    // A link without live preview: the tabs follow the file at the save, as
    // without it.
    const PreviewUpdate update = *std::exchange(s.inFlight, std::nullopt);
    if (update.kind == PreviewUpdate::Kind::File && !update.styleSheet)
        transport->ReloadPagesShowing(update.path, 1000);
    pump(slot);
}

void LivePreview::finished(BrowserSlot slot, PreviewResult result) {
    Slot& s = slots_[int(slot)];
    if (!s.inFlight)
        return;
    const PreviewUpdate update = *std::exchange(s.inFlight, std::nullopt);
    switch (result) {
    case PreviewResult::Done:
        s.failing = false;
        s.retried.remove(update.path);
        if (update.kind == PreviewUpdate::Kind::Text)
            s.shown.insert(update.path, update.text);
        else
            s.shown.remove(update.path);
        // A page loaded anew has the rules of the style sheet files again:
        // the unsaved text of those being typed goes to it once more.
        if (!update.styleSheet)
            for (auto it = s.shown.cbegin(); it != s.shown.cend(); ++it)
                if (PreviewKindOf(it.key()) == PreviewKind::StyleSheet && !it.value().isEmpty() &&
                    !touchesWaiting(s, it.key()))
                    s.waiting.append({PreviewUpdate::Kind::Text, it.key(), it.value(), true});
        break;
    case PreviewResult::NoBrowser:
        // Its tabs went with it.
        s.shown.clear();
        break;
    case PreviewResult::Failed:
        // Said once, not on every pause, until an update goes through.
        if (!s.failing) {
            s.failing = true;
            host_.ShowStatusMessage(FailedMessage());
        }
        // What the tabs show is not known: a later close or save puts the
        // file back.
        if (update.kind == PreviewUpdate::Kind::Text)
            s.shown.insert(update.path, QString());
        // A browser that was only slow gets the text once more, unless
        // newer text waits already; a browser that keeps failing does not
        // get it again and again.
        const bool newer = touchesWaiting(s, update.path);
        if (update.kind == PreviewUpdate::Kind::Text && !newer && s.retried.value(update.path) != update.text) {
            s.retried.insert(update.path, update.text);
            queue(slot, update);
            return;
        }
        break;
    }
    pump(slot);
}

} // namespace larkspur
