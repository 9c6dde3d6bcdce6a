/*
 * Connects the editor host, the findings panel and a PageChecker that is created only on the first
 * check. Checks come from an explicit request (CheckActive), from a pause in typing (Edited,
 * through the single-shot pause_ timer) and from activation. check() records the text it sends in
 * sent_. answered() accepts an answer only when its revision matches both that record and the
 * document's current revision, and then turns the findings into editor ranges, marks and
 * findings_. Notes for each document, plus one service note, feed showActive, which redraws the
 * panel for the active document.
 */
#include "check/CheckController.h"

#include <QTreeWidget>
#include <algorithm>

namespace larkspur::check {

QString PreparingNote() { return QStringLiteral("検査の準備中…"); }

QString TooLargeToCheckWhileTypingNote() {
    return QStringLiteral("2 MB を超える文書は入力中には検査しません。F7 で検査できます。");
}

QString TooLargeToCheckNote(int megabytes) {
    return QStringLiteral("%1 MB を超える文書は検査できません。").arg(megabytes);
}

QString NotCheckedNote() { return QStringLiteral("検査するのは HTML と CSS の文書だけです。"); }

// The pause timer checks the last document typed in; a zero typedIn_ means no check is pending.
CheckController::CheckController(CheckHost& host, CheckPanel& panel, ServiceOptions options,
                                 std::function<QString(const QString&)> translate, QObject* parent)
    : QObject(parent), host_(host), panel_(panel), options_(std::move(options)), translate_(std::move(translate)) {
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, [this] {
        if (typedIn_)
            check(typedIn_, false);
    });
    panel_.onChosen = [this](int row) { host_.SelectMark(host_.ActiveDocument(), row); };
}

// The panel's callback captures `this`, so it is cleared before the controller goes.
CheckController::~CheckController() { panel_.onChosen = nullptr; }

// A static empty vector lets a reference be returned even for a document that has no findings.
const std::vector<Placed>& CheckController::FindingsOf(quintptr document) const {
    static const std::vector<Placed> none;
    const auto it = findings_.constFind(document);
    return it == findings_.cend() ? none : *it;
}

void CheckController::CheckActive() {
    panel_.show();
    panel_.raise();
    if (const quintptr document = host_.ActiveDocument())
        check(document, true);
}

void CheckController::ShowPanel() {
    panel_.show();
    panel_.raise();
    QTreeWidget* list = panel_.List();
    if (!list->currentItem() && list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
}

void CheckController::Edited(quintptr document) {
    // Documents checked before are checked again; the checker (a JVM of a
    // few hundred MB) starts only when a check is asked for.
    if (!host_.CheckWhileTyping() || !checker_ || !(findings_.contains(document) || sent_.contains(document)))
        return;
    // Only documents a check may ever be for; nothing here reads the text.
    if (host_.SizeOf(document) > kCheckWhileTypingBytes) {
        // sizeNoted_ keeps the note from being set again on every keystroke.
        if (!sizeNoted_ && document == host_.ActiveDocument()) {
            sizeNoted_ = true;
            notes_[document] = TooLargeToCheckWhileTypingNote();
            showActive();
        }
        return;
    }
    // Restarting the timer on each edit delays the check until pauseMs pass without typing. An
    // edit in another document takes over typedIn_.
    typedIn_ = document;
    pause_.start(pauseMs);
}

void CheckController::Activated(quintptr document) {
    showActive();
    // A page opened or switched to is checked as well, once the checker runs.
    if (document && host_.CheckWhileTyping() && checker_ && !findings_.contains(document) &&
        host_.SizeOf(document) <= kCheckWhileTypingBytes)
        check(document, false);
}

void CheckController::Closed(quintptr document) {
    findings_.remove(document);
    sent_.remove(document);
    notes_.remove(document);
    if (typedIn_ == document) {
        typedIn_ = 0;
        pause_.stop();
    }
    if (checker_)
        checker_->Forget(document);
}

void CheckController::check(quintptr document, bool asked) {
    // A check that runs now makes the pending pause check redundant.
    if (document == typedIn_)
        pause_.stop();
    std::optional<DocumentText> text = host_.TextOf(document);
    if (!text) {
        if (asked) {
            notes_[document] = NotCheckedNote();
            showActive();
        }
        return;
    }
    if (text->bytes.size() > (qint64(options_.maxDocumentMegabytes) << 20)) {
        notes_[document] = TooLargeToCheckNote(options_.maxDocumentMegabytes);
        showActive();
        return;
    }
    if (!checker_) {
        checker_ = std::make_unique<PageChecker>(options_);
        checker_->onFindings = [this](quintptr key, quint64 revision, const std::vector<Finding>& findings) {
            answered(key, revision, findings);
        };
        checker_->onFailed = [this](const QString& message) {
            serviceNote_ = message;
            sent_.clear();
            showActive();
        };
    }
    // While the service is not ready, the preparing note shows. Once it is ready, an old failure
    // message is cleared, but the preparing note stays until answered() clears it.
    if (checker_->Service().GetState() != CheckService::State::Ready)
        serviceNote_ = PreparingNote();
    else if (serviceNote_ != PreparingNote())
        serviceNote_.clear(); // a failed checker gets another try
    notes_.remove(document);
    CheckJob job{text->revision, text->bytes, ContentTypeFor(text->css, text->charset)};
    // The full text is kept, because the answer's line and column positions are mapped against
    // this text and not against the editor's later one.
    sent_[document] = std::move(*text);
    checker_->Check(document, std::move(job));
    showActive();
}

void CheckController::answered(quintptr document, quint64 revision, std::vector<Finding> findings) {
    serviceNote_.clear();
    const auto it = sent_.find(document);
    // An answer counts only for the revision last sent for this document.
    if (it == sent_.end() || it->revision != revision) {
        showActive();
        return; // the answer to a text that a newer one replaced
    }
    const DocumentText text = *it;
    if (!checker_->Busy(document))
        sent_.erase(it);
    // Stale: the text changed while it was checked. The marks would land in
    // the wrong places; the newer text is checked instead.
    if (host_.RevisionOf(document) != revision) {
        // A re-check is started only when no check is queued for the document and no running
        // typing pause is about to start one.
        if (!checker_->Busy(document) && !(host_.CheckWhileTyping() && typedIn_ == document && pause_.isActive()))
            check(document, false);
        showActive();
        return;
    }
    AdjustForEncoding(findings, text.utf8, text.clean);
    // PositionMap turns each finding's line and column into editor offsets. The stable sort orders
    // the findings by start and keeps the checker's order among equal starts.
    const PositionMap map(text.editorText);
    std::vector<Placed> placed;
    placed.reserve(findings.size());
    for (const Finding& f : findings) {
        const PositionMap::Range r = map.RangeOf(f);
        const bool first = f.firstColumn > 0;
        placed.push_back({r.start, r.end, f.kind, first ? f.firstLine : f.lastLine,
                          first ? f.firstColumn : f.lastColumn, translate_ ? translate_(f.message) : f.message,
                          f.message});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
    host_.SetMarks(document, placed);
    findings_[document] = std::move(placed);
    showActive();
}

void CheckController::showActive() {
    const quintptr document = host_.ActiveDocument();
    QString note = serviceNote_;
    // A service note, such as a failure or preparing, takes precedence over the active document's
    // own note.
    if (note.isEmpty() && document)
        note = notes_.value(document);
    panel_.SetNote(note);
    panel_.ShowFindings(FindingsOf(document));
}

} // namespace larkspur::check
