// The Chromium link slot against a real headless Chromium, started and
// stopped by the test on a free loopback port with a temporary profile.
#include "browser/BrowserLink.h"
#include "browser/DevToolsTransport.h"
#include "documents/EditForm.h"
#include "platform/Wait.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;

namespace {
const QString kChromium = QStringLiteral("/usr/bin/chromium");
} // namespace

class TestChromiumLink : public QObject {
    Q_OBJECT
private:
    QTemporaryDir profile;
    QProcess browser;
    int port = 0;
    FrameFixture* f = nullptr;

    // The pages the browser shows, most recently active first.
    QList<QJsonObject> pages() {
        DevToolsTransport probe([this] { return port; });
        auto reply = probe.Request("WWW_GetWindowInfo", "0xFFFFFFFF", 5000); // keeps the endpoint honest
        Q_UNUSED(reply);
        QNetworkAccessManager net;
        QNetworkReply* r = net.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/json/list").arg(port))));
        WaitWithoutInput([r] { return r->isFinished(); }, 5000);
        QList<QJsonObject> list;
        for (const QJsonValue& v : QJsonDocument::fromJson(r->readAll()).array())
            if (v.toObject().value("type").toString() == "page")
                list << v.toObject();
        r->deleteLater();
        return list;
    }
    int tabsShowing(const QString& path) {
        int n = 0;
        for (const QJsonObject& p : pages())
            if (QUrl(p.value("url").toString()).toLocalFile() == path)
                ++n;
        return n;
    }
    void run(const char* action) {
        f->frame->UpdateActions();
        QVERIFY2(f->frame->Action(action)->isEnabled(), action);
        f->frame->Action(action)->trigger();
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openEditBackAndReload();
    void shiftJisPageKeepsItsEncoding();
    void coldStartShowsThePageInItsOnlyTab();
};

void TestChromiumLink::initTestCase() {
    if (!QFile::exists(kChromium))
        QSKIP("Chromium is not installed (scripts/install-deps.sh installs it)");
    port = FreeLoopbackPort();
    browser.setProgram(kChromium);
    browser.setArguments({"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                          "--disable-background-networking", "--disable-component-update", "--disable-sync",
                          QString("--remote-debugging-port=%1").arg(port), "--remote-debugging-address=127.0.0.1",
                          "--user-data-dir=" + profile.path(), "about:blank"});
    browser.setStandardOutputFile(QProcess::nullDevice());
    browser.setStandardErrorFile(QProcess::nullDevice()); // its complaints about the missing session bus
    browser.start();
    QVERIFY(browser.waitForStarted());
    DevToolsTransport probe([this] { return port; });
    QVERIFY2(probe.Connect(30000), "Chromium's endpoint did not answer");
}

void TestChromiumLink::cleanupTestCase() {
    if (browser.state() != QProcess::NotRunning) {
        browser.terminate(); // by its own process id; its helpers end with it
        if (!browser.waitForFinished(10000)) {
            browser.kill();
            browser.waitForFinished(10000);
        }
    }
    // Helper processes may still write into the profile for a moment.
    for (int i = 0; i < 50 && !QDir(profile.path()).removeRecursively(); ++i)
        QTest::qWait(100);
}

void TestChromiumLink::init() {
    f = new FrameFixture;
    f->Start();
    f->frame->IEPath = kChromium;
    f->frame->IEPort = port;
}

void TestChromiumLink::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY2(f->ui.messages.isEmpty(), qPrintable(f->ui.Texts().join(", ")));
    delete f;
}

void TestChromiumLink::openEditBackAndReload() {
    QVERIFY(QDir(f->dir.path()).mkdir("サイト"));
    const QString page = f->Path("サイト/トップ ページ.html");
    QVERIFY(WriteFileBytes(page, "<title>トップ</title><p>first</p>"));
    f->ui.AnswerFile(page);
    run("FileOpen1");
    // Opened in a new tab.
    run("BrowserIEOpen");
    QTRY_COMPARE_WITH_TIMEOUT(tabsShowing(page), 1, 10000);
    // Edit-back opens the page the browser shows, once it is closed here.
    EditForm->CloseWithoutQuery();
    run("BrowserIEEdit");
    QVERIFY(EditForm);
    QCOMPARE(EditForm->windowTitle(), page);
    QCOMPARE(EditForm->Text(), QString("<title>トップ</title><p>first</p>"));
    // Asked again while it is open: the Part's message.
    run("BrowserIEEdit");
    QCOMPARE(f->ui.Texts(), QStringList({page + "は既に開かれています"}));
    f->ui.messages.clear();
    // Opening it again reloads the tab that shows it, no second tab.
    EditForm->Editor->setText("<title>二番</title><p>second</p>");
    run("BrowserIEOpen");
    QCOMPARE(ReadFileBytes(page), QByteArray("<title>二番</title><p>second</p>"));
    QTRY_VERIFY_WITH_TIMEOUT(pages().value(0).value("title").toString() == "二番", 10000);
    QCOMPARE(tabsShowing(page), 1);
    // Every save reloads the tab: the preview follows the file.
    EditForm->Editor->setText("<title>三番</title><p>third</p>");
    run("FileSave1");
    QTRY_VERIFY_WITH_TIMEOUT(pages().value(0).value("title").toString() == "三番", 10000);
    QCOMPARE(tabsShowing(page), 1);
}

void TestChromiumLink::shiftJisPageKeepsItsEncoding() {
    // A Shift_JIS page gains characters Shift_JIS cannot hold: saved as
    // character references, the browser still reads the page right.
    const QString page = f->Path("sjis.html");
    QVERIFY(WriteFileBytes(page, "<meta charset=\"Shift_JIS\"><title>\x93\xfa\x96\x7b</title><p>x</p>"));
    f->ui.AnswerFile(page);
    run("FileOpen1");
    run("BrowserIEOpen");
    QTRY_VERIFY_WITH_TIMEOUT(pages().value(0).value("title").toString() == "日本", 10000);
    EditForm->Editor->setText("<meta charset=\"Shift_JIS\"><title>日本é😀</title><p>x</p>");
    run("FileSave1");
    QCOMPARE(ReadFileBytes(page),
             QByteArray("<meta charset=\"Shift_JIS\"><title>\x93\xfa\x96\x7b&#xE9;&#x1F600;</title><p>x</p>"));
    QTRY_VERIFY_WITH_TIMEOUT(pages().value(0).value("title").toString() == "日本é😀", 10000);
}

void TestChromiumLink::coldStartShowsThePageInItsOnlyTab() {
    // A new user: no browser running on the link's port, a fresh home. The
    // link starts Chromium as it always does (headless here) and the page
    // is its one and only tab.
    FreshHome home;
    LaunchingShell launcher({"--headless=new", "--disable-gpu"});
    ScriptedUi ui;
    const int coldPort = FreeLoopbackPort();
    {
        TFrameForm frame(ui, launcher, QDir(home.Path()).filePath("larkspur.ini"));
        frame.IEPath = kChromium;
        frame.IEPort = coldPort;
        frame.Browser->ClearBrowserMenu();
        frame.Browser->BuildBrowserMenu();
        frame.show();
        const QString page = QDir(home.Path()).filePath("page.html");
        QVERIFY(WriteFileBytes(page, "<title>初回</title><p>cold</p>"));
        ui.AnswerFile(page);
        frame.Action("FileOpen1")->trigger();
        frame.UpdateActions();
        frame.Action("BrowserIEOpen")->trigger();
        QCOMPARE(launcher.started, 1);
        // A slow start finishes while the window goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.Browser->OpenPending(BrowserSlot::IE), 70000);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.Texts().join(", ")));
        const int savedPort = port;
        port = coldPort;
        const QList<QJsonObject> shown = pages();
        port = savedPort;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(QUrl(shown[0].value("url").toString()).toLocalFile(), page);
        // The link made a profile of its own under the user's data folder.
        QVERIFY(QFileInfo(QDir(home.Path()).filePath(".local/share")).isDir());
        frame.close();
    }
    QVERIFY(ui.unexpected.isEmpty());
}

QTEST_MAIN(TestChromiumLink)
#include "tst_chromiumlink.moc"
