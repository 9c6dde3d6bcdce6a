// The scheduling of the live preview over a scripted transport: what goes to
// the browsers after a pause, one update in flight per slot, the latest text
// replacing one not sent yet, the size limit, closing, saving and faults.
#include "app/Settings.h"
#include "browser/BrowserHost.h"
#include "browser/LivePreview.h"
#include "platform/ActionList.h"
#include "support/ScriptedUi.h"

#include <QtTest>

using namespace larkspur;

namespace {
using Kind = PreviewUpdate::Kind;

// A browser that takes updates and finishes them when the test says.
class ScriptedPreviewTransport : public LinkTransport {
public:
    bool Connect(int) override { return true; }
    void Disconnect() override {}
    std::optional<QString> Request(const QString&, const QString&, int) override { return QString(); }
    void ReloadPagesShowing(const QString& path, int) override { reloaded << path; }
    bool StartPreview(const PreviewUpdate& update, std::function<void(PreviewResult)> done) override {
        started << update;
        pending.push_back(std::move(done));
        return true;
    }
    // Ends the update in flight.
    void Finish(PreviewResult result = PreviewResult::Done) {
        QVERIFY(!pending.empty());
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(result);
    }
    QList<PreviewUpdate> started;
    QStringList reloaded;
    std::vector<std::function<void(PreviewResult)>> pending;
};

class FakeHost : public BrowserHost {
public:
    Ui& GetUi() override { return ui; }
    QWidget* Window() override { return nullptr; }
    const FrameSettings& Settings() const override { return settings; }
    ActionList& Actions() override { return actions; }
    QMenu* BrowserMenu() override { return nullptr; }
    QMenu* BrowserPopupMenu() override { return nullptr; }
    QToolButton* BrowserButton() override { return nullptr; }
    QAction* Action(const QString&) const override { return nullptr; }
    void SetSlotMenuIcon(BrowserSlot, const QIcon&) override {}
    void UpdateActions() override {}
    std::optional<QString> ActiveDocument() const override { return std::nullopt; }
    std::optional<QString> SaveActiveDocument() override { return std::nullopt; }
    QStringList WindowCaptions() const override { return {}; }
    void OpenDocument(const QString&) override {}
    std::optional<PreviewDocument> DocumentText(const QString& path, qsizetype maxBytes) const override {
        ++textsTaken;
        if (!documents.contains(path))
            return std::nullopt;
        PreviewDocument d = documents.value(path);
        d.bytes = d.bytes ? d.bytes : d.text.toUtf8().size();
        if (d.bytes > maxBytes)
            d.text.clear();
        return d;
    }
    void ShowStatusMessage(const QString& text) override { notes << text; }

    // An open document with unsaved text.
    void Type(const QString& path, const QString& text) { documents[path] = {path, true, 0, text}; }

    ScriptedUi ui;
    ActionList actions{nullptr};
    FrameSettings settings;
    QHash<QString, PreviewDocument> documents;
    QStringList notes;
    mutable int textsTaken = 0;
};

const QString kPage = QStringLiteral("/site/index.html");
const QString kStyle = QStringLiteral("/site/style.css");
} // namespace

class TestLivePreview : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<ScriptedPreviewTransport> chromium, firefox;
    std::unique_ptr<LivePreview> live;
    bool firefoxSetUp = true;

    // Types `text` into `path` and lets the pause end.
    void typeAndPause(const QString& path, const QString& text) {
        host->Type(path, text);
        live->DocumentEdited(path);
        live->PauseEnded();
    }

private Q_SLOTS:
    void init() {
        host = std::make_unique<FakeHost>();
        chromium = std::make_unique<ScriptedPreviewTransport>();
        firefox = std::make_unique<ScriptedPreviewTransport>();
        firefoxSetUp = true;
        live = std::make_unique<LivePreview>(*host, [this](BrowserSlot slot) -> LinkTransport* {
            if (slot == BrowserSlot::IE)
                return chromium.get();
            return firefoxSetUp ? firefox.get() : nullptr;
        });
    }
    void cleanup() {
        live.reset();
        QVERIFY(host->ui.unexpected.isEmpty());
    }

    void previewKinds_data();
    void previewKinds();
    void keystrokesOnlyMark();
    void latestTextReplacesWaitingOne();
    void oneUpdateInFlightPerSlot();
    void styleSheetRestylesPages();
    void pagesGetTheTypedStyleSheetAgain();
    void unchangedTextIsNotSentAgain();
    void sizeLimitNotedOnce();
    void closingWithoutSavingShowsTheFile();
    void closingAnUntouchedDocumentSendsNothing();
    void backToTheFileTextShowsTheFile();
    void saveOfTheShownTextReloadsNothing();
    void saveOfOtherTextReloads();
    void offLeavesSavesToTheCaller();
    void switchingOffShowsTheFilesAgain();
    void faultsNotedOnceUntilAnUpdateGoesThrough();
    void aBrowserNotRunningIsNoFault();
    void aSlotNotSetUpGetsNothing();
    void atTheEndPagesShowTheirFilesAtOnce();
};

void TestLivePreview::previewKinds_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::newRow("html") << "/a/b.html" << int(PreviewKind::Page);
    QTest::newRow("htm in capitals") << "/a/B.HTM" << int(PreviewKind::Page);
    QTest::newRow("xhtml") << "/a/b.xhtml" << int(PreviewKind::Page);
    QTest::newRow("css") << "/a/site.css" << int(PreviewKind::StyleSheet);
    QTest::newRow("script") << "/a/app.js" << int(PreviewKind::None);
    QTest::newRow("plain text") << "/a/notes.txt" << int(PreviewKind::None);
    QTest::newRow("never saved") << "noname" << int(PreviewKind::None);
}

void TestLivePreview::previewKinds() {
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(int(PreviewKindOf(path)), kind);
}

void TestLivePreview::keystrokesOnlyMark() {
    host->Type(kPage, "<p>a");
    for (int i = 0; i < 100; ++i)
        live->DocumentEdited(kPage);
    // Typing neither copies the text nor reaches a browser.
    QCOMPARE(host->textsTaken, 0);
    QVERIFY(chromium->started.isEmpty() && firefox->started.isEmpty());
    live->PauseEnded();
    QCOMPARE(host->textsTaken, 1);
    QCOMPARE(chromium->started.size(), 1);
    QCOMPARE(firefox->started.size(), 1);
    QCOMPARE(int(chromium->started[0].kind), int(Kind::Text));
    QCOMPARE(chromium->started[0].path, kPage);
    QCOMPARE(chromium->started[0].text, QString("<p>a"));
    QVERIFY(!chromium->started[0].styleSheet);
}

void TestLivePreview::latestTextReplacesWaitingOne() {
    typeAndPause(kPage, "<p>1");
    typeAndPause(kPage, "<p>2");
    typeAndPause(kPage, "<p>3");
    // One in flight, one waiting: the latest text.
    QCOMPARE(chromium->started.size(), 1);
    QCOMPARE(live->Waiting(BrowserSlot::IE).size(), 1);
    QCOMPARE(live->Waiting(BrowserSlot::IE)[0].text, QString("<p>3"));
    chromium->Finish();
    QCOMPARE(chromium->started.size(), 2);
    QCOMPARE(chromium->started[1].text, QString("<p>3"));
    chromium->Finish();
    QVERIFY(!live->InFlight(BrowserSlot::IE));
    QVERIFY(live->ShowsText(BrowserSlot::IE, kPage));
}

void TestLivePreview::oneUpdateInFlightPerSlot() {
    typeAndPause(kPage, "<p>page");
    typeAndPause(kStyle, "p{}");
    QCOMPARE(chromium->started.size(), 1);
    QVERIFY(live->InFlight(BrowserSlot::IE));
    QCOMPARE(live->Waiting(BrowserSlot::IE).size(), 1);
    // A slow slot does not hold up the other one.
    firefox->Finish();
    QCOMPARE(firefox->started.size(), 2);
    QCOMPARE(chromium->started.size(), 1);
}

void TestLivePreview::styleSheetRestylesPages() {
    typeAndPause(kStyle, "p { color: red }");
    QCOMPARE(chromium->started.size(), 1);
    QVERIFY(chromium->started[0].styleSheet);
    QCOMPARE(chromium->started[0].path, kStyle);
}

void TestLivePreview::pagesGetTheTypedStyleSheetAgain() {
    // A page updated (loaded anew, perhaps) has the file's rules again: the
    // unsaved style sheet follows it, once.
    typeAndPause(kStyle, "p { color: red }");
    chromium->Finish();
    typeAndPause(kPage, "<p>page");
    chromium->Finish();
    QCOMPARE(chromium->started.size(), 3);
    QVERIFY(chromium->started[2].styleSheet);
    QCOMPARE(chromium->started[2].text, QString("p { color: red }"));
    chromium->Finish();
    QVERIFY(!live->InFlight(BrowserSlot::IE));
    QVERIFY(live->Waiting(BrowserSlot::IE).isEmpty());
}

void TestLivePreview::unchangedTextIsNotSentAgain() {
    typeAndPause(kPage, "<p>same");
    chromium->Finish();
    typeAndPause(kPage, "<p>same"); // typed and deleted again
    QCOMPARE(chromium->started.size(), 1);
}

void TestLivePreview::sizeLimitNotedOnce() {
    host->documents[kPage] = {kPage, true, LivePreview::kMaxBytes + 1, "x"};
    live->DocumentEdited(kPage);
    live->PauseEnded();
    live->DocumentEdited(kPage);
    live->PauseEnded();
    QVERIFY(chromium->started.isEmpty());
    QCOMPARE(host->notes,
             QStringList({"8 MB を超える文書は、ライブプレビューではなく保存したときにブラウザに表示されます"}));
    // At the limit it still goes.
    host->documents[kPage] = {kPage, true, LivePreview::kMaxBytes, "x"};
    live->DocumentEdited(kPage);
    live->PauseEnded();
    QCOMPARE(chromium->started.size(), 1);
}

void TestLivePreview::closingWithoutSavingShowsTheFile() {
    typeAndPause(kPage, "<p>unsaved");
    chromium->Finish();
    // Closed while a newer text waits for the pause: the file wins.
    host->Type(kPage, "<p>newer");
    live->DocumentEdited(kPage);
    live->DocumentClosed(kPage);
    host->documents.remove(kPage);
    live->PauseEnded();
    QCOMPARE(chromium->started.size(), 2);
    QCOMPARE(int(chromium->started[1].kind), int(Kind::File));
    QCOMPARE(chromium->started[1].path, kPage);
    chromium->Finish();
    QVERIFY(!live->ShowsText(BrowserSlot::IE, kPage));
    // Closed while its text is still in flight.
    firefox->Finish(); // "<p>unsaved" (Firefox)
    QCOMPARE(int(firefox->started.last().kind), int(Kind::File));
}

void TestLivePreview::closingAnUntouchedDocumentSendsNothing() {
    live->DocumentClosed(kPage);
    QVERIFY(chromium->started.isEmpty());
}

void TestLivePreview::backToTheFileTextShowsTheFile() {
    typeAndPause(kPage, "<p>edit");
    chromium->Finish();
    // Undone to the saved text, or read again from the file.
    host->documents[kPage].modified = false;
    live->DocumentEdited(kPage);
    live->PauseEnded();
    QCOMPARE(int(chromium->started.last().kind), int(Kind::File));
    // A document opened from its file sends nothing.
    host->documents["/site/other.html"] = {"/site/other.html", false, 0, "<p>file"};
    live->DocumentEdited("/site/other.html");
    live->PauseEnded();
    QCOMPARE(chromium->started.size(), 2);
}

void TestLivePreview::saveOfTheShownTextReloadsNothing() {
    typeAndPause(kPage, "<p>done");
    chromium->Finish();
    firefox->Finish();
    host->documents[kPage].modified = false;
    QVERIFY(live->DocumentSaved(kPage));
    QCOMPARE(chromium->started.size(), 1);
    QCOMPARE(firefox->started.size(), 1);
    // Saved while that text is still in flight: no reload either.
    typeAndPause(kPage, "<p>again");
    host->documents[kPage].modified = false;
    QVERIFY(live->DocumentSaved(kPage));
    QCOMPARE(chromium->started.size(), 2);
    QVERIFY(live->Waiting(BrowserSlot::IE).isEmpty());
}

void TestLivePreview::saveOfOtherTextReloads() {
    // Saved before the pause ended: the tabs reload, the text is not sent.
    host->Type(kPage, "<p>quick");
    live->DocumentEdited(kPage);
    host->documents[kPage].modified = false;
    QVERIFY(live->DocumentSaved(kPage));
    live->PauseEnded();
    QCOMPARE(chromium->started.size(), 1);
    QCOMPARE(int(chromium->started[0].kind), int(Kind::File));
}

void TestLivePreview::offLeavesSavesToTheCaller() {
    live->SetEnabled(false);
    typeAndPause(kPage, "<p>off");
    QVERIFY(chromium->started.isEmpty());
    QVERIFY(!live->DocumentSaved(kPage));
    QVERIFY(chromium->started.isEmpty());
}

void TestLivePreview::switchingOffShowsTheFilesAgain() {
    typeAndPause(kPage, "<p>shown");
    chromium->Finish();
    live->SetEnabled(false);
    QCOMPARE(chromium->started.size(), 2);
    QCOMPARE(int(chromium->started[1].kind), int(Kind::File));
    // The one still in flight in Firefox is followed by the file.
    QCOMPARE(live->Waiting(BrowserSlot::NN).size(), 1);
    QCOMPARE(int(live->Waiting(BrowserSlot::NN)[0].kind), int(Kind::File));
}

void TestLivePreview::faultsNotedOnceUntilAnUpdateGoesThrough() {
    firefoxSetUp = false;
    const QString failed = "ライブプレビューをブラウザに送れませんでした";
    for (int i = 0; i < 5; ++i) {
        typeAndPause(kPage, QString("<p>%1").arg(i));
        chromium->Finish(PreviewResult::Failed);
        // Sent once more, then left until newer text comes.
        QCOMPARE(chromium->started.last().text, QString("<p>%1").arg(i));
        chromium->Finish(PreviewResult::Failed);
        QVERIFY(!live->InFlight(BrowserSlot::IE));
    }
    QCOMPARE(chromium->started.size(), 10);
    QCOMPARE(host->notes, QStringList({failed}));
    typeAndPause(kPage, "<p>back");
    chromium->Finish();
    typeAndPause(kPage, "<p>gone again");
    chromium->Finish(PreviewResult::Failed);
    chromium->Finish(PreviewResult::Failed); // the second try
    QCOMPARE(host->notes, QStringList({failed, failed}));
    // What a failed update left is put right when the document closes.
    live->DocumentClosed(kPage);
    QCOMPARE(int(chromium->started.last().kind), int(Kind::File));
}

void TestLivePreview::aBrowserNotRunningIsNoFault() {
    typeAndPause(kPage, "<p>a");
    chromium->Finish(PreviewResult::NoBrowser);
    typeAndPause(kPage, "<p>b");
    chromium->Finish(PreviewResult::NoBrowser);
    QVERIFY(host->notes.isEmpty());
    // Its tabs went with it: closing sends nothing there.
    live->DocumentClosed(kPage);
    QCOMPARE(chromium->started.size(), 2);
}

void TestLivePreview::aSlotNotSetUpGetsNothing() {
    firefoxSetUp = false;
    typeAndPause(kPage, "<p>a");
    QVERIFY(firefox->started.isEmpty());
    QCOMPARE(chromium->started.size(), 1);
}

void TestLivePreview::atTheEndPagesShowTheirFilesAtOnce() {
    typeAndPause(kPage, "<p>shown");
    chromium->Finish();
    typeAndPause("/site/other.html", "<p>in flight"); // Chromium: waiting; Firefox: waiting behind the first
    typeAndPause(kStyle, "p{}");
    live->ShowFilesNow(1000);
    // Pages are reloaded, without waiting for the updates under way; style
    // sheets go with their pages.
    chromium->reloaded.sort();
    QCOMPARE(chromium->reloaded, QStringList({"/site/index.html", "/site/other.html"}));
    firefox->reloaded.sort();
    QCOMPARE(firefox->reloaded, QStringList({"/site/index.html", "/site/other.html"}));
    // Nothing more goes out.
    chromium->Finish();
    typeAndPause(kPage, "<p>late");
    QCOMPARE(chromium->started.size(), 2);
}

QTEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
