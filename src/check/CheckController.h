// The page check of the main window: checks the active document on demand
// (F7) and, while the setting is on, a checked page or style sheet again
// after a pause in typing, and the documents turned to while the checker
// runs; places the findings in the document as marks and lists the active
// document's in the panel. Stale answers (the text changed
// while its check ran) are never applied over newer text.
#pragma once

#include "check/CheckHost.h"
#include "check/CheckPanel.h"
#include "check/PageChecker.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace larkspur::check {

// Documents above this size are checked only by the command, not while
// typing; above ServiceOptions::maxDocumentMegabytes not at all.
constexpr qint64 kCheckWhileTypingBytes = qint64(2) << 20;

QString PreparingNote();      // "検査の準備中…"
QString TooLargeToCheckWhileTypingNote();
QString TooLargeToCheckNote(int megabytes);
QString NotCheckedNote();     // a document that is neither page nor style sheet

class CheckController : public QObject {
public:
    CheckController(CheckHost& host, CheckPanel& panel, ServiceOptions options,
                    std::function<QString(const QString&)> translate, QObject* parent = nullptr);
    ~CheckController() override;

    // Checks the active document now and shows the panel.
    void CheckActive();
    // Shows the panel and gives its list the focus (a row chosen).
    void ShowPanel();
    // The text of `document` changed.
    void Edited(quintptr document);
    // `document` became active (0: none).
    void Activated(quintptr document);
    void Closed(quintptr document);
    // The findings of a document (as last placed).
    const std::vector<Placed>& FindingsOf(quintptr document) const;
    // The checker, once a check has started it.
    PageChecker* Checker() { return checker_.get(); }

    // Milliseconds of quiet typing before a check.
    int pauseMs = 1000;

private:
    void check(quintptr document, bool asked);
    void answered(quintptr document, quint64 revision, std::vector<Finding> findings);
    void showActive();

    CheckHost& host_;
    CheckPanel& panel_;
    ServiceOptions options_;
    std::function<QString(const QString&)> translate_;
    std::unique_ptr<PageChecker> checker_;
    QTimer pause_;
    quintptr typedIn_ = 0;
    QHash<quintptr, std::vector<Placed>> findings_;
    QHash<quintptr, DocumentText> sent_; // what the answer in flight is for
    QHash<quintptr, QString> notes_;     // per document
    QString serviceNote_;                // about the checker itself
    bool sizeNoted_ = false;
};

} // namespace larkspur::check
