// The Firefox link slot against a real headless Firefox, started and stopped
// by the test on a free loopback port with a temporary profile.
#include "browser/BiDiTransport.h"
#include "browser/BrowserLink.h"
#include "browser/BrowserRules.h"
#include "browser/DevToolsTransport.h"
#include "browser/LivePreview.h"
#include "documents/EditForm.h"
#include "platform/Wait.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QWebSocket>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;

namespace {
const QString kFirefox = QStringLiteral("/usr/bin/firefox-esr");
// The addresses of the top-level browsing contexts, through a session of
// its own (ended again); nothing when no session could be made.
std::optional<QStringList> topLevelAddresses(int port) {
    QWebSocket socket;
    QHash<int, QJsonObject> replies;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&](const QString& message) {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        replies.insert(object.value("id").toInt(), object);
    });
    socket.open(QUrl(QString("ws://127.0.0.1:%1/session").arg(port)));
    WaitWithoutInput([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000);
    int id = 0;
    auto command = [&](const QString& method, const QJsonObject& params) {
        const QJsonObject message{{"id", ++id}, {"method", method}, {"params", params}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        const int sent = id;
        WaitWithoutInput([&] { return replies.contains(sent); }, 30000);
        return replies.take(sent);
    };
    if (command("session.new", QJsonObject{{"capabilities", QJsonObject()}}).value("type") != "success")
        return std::nullopt;
    QStringList addresses;
    const QJsonObject tree = command("browsingContext.getTree", QJsonObject{{"maxDepth", 0}});
    for (const QJsonValue& v : tree.value("result").toObject().value("contexts").toArray())
        addresses << v.toObject().value("url").toString();
    command("session.end", QJsonObject());
    return addresses;
}
} // namespace

class TestFirefoxLink : public QObject {
    Q_OBJECT
private:
    QTemporaryDir profile;
    bool startBrowser();
    void stopBrowser();
    QProcess browser;
    int port = 0;
    FrameFixture* f = nullptr;

    // What the frame's own session reports (Firefox allows one session).
    QString windowInfo() {
        auto reply = f->frame->Browser->Conversation(BrowserSlot::NN)
                         .Transport()
                         ->Request("WWW_GetWindowInfo", "0xFFFFFFFF", 5000);
        return reply.value_or("(none)");
    }
    // The title of the page Firefox shows, as the link reads it.
    QString shownTitle(const QString& page) {
        const QString reply = windowInfo();
        const QString prefix = WindowInfoReply(QString::fromLatin1(QUrl::fromLocalFile(page).toEncoded()), "");
        return reply.startsWith(prefix.chopped(1)) ? reply.mid(prefix.size() - 1).chopped(1) : "(" + reply + ")";
    }
    void openInBrowser(const QString& page) {
        f->ui.AnswerFile(page);
        run("FileOpen1");
        run("BrowserNNOpen");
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
    void coldStartShowsThePageInItsOnlyTab();
    void livePreviewFollowsTyping();
    void livePreviewRestylesPagesInPlace();
    void livePreviewSurvivesAKilledBrowser();
};

bool TestFirefoxLink::startBrowser() {
    browser.setProgram(kFirefox);
    browser.setArguments(BiDiTransport::StartArguments(port, profile.path()) << "--headless"
                                                                             << "about:blank");
    browser.setStandardOutputFile(QProcess::nullDevice());
    browser.setStandardErrorFile(QProcess::nullDevice());
    browser.start();
    if (!browser.waitForStarted())
        return false;
    // The remote agent answers any HTTP request (with 404) once it is up;
    // no session is made here, the window's own link makes the only one.
    QNetworkAccessManager net;
    for (int i = 0; i < 300; ++i) {
        QNetworkReply* r = net.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/").arg(port))));
        WaitWithoutInput([r] { return r->isFinished(); }, 2000);
        const bool up = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        r->deleteLater();
        if (up)
            return true;
        QTest::qWait(100);
    }
    return false;
}

void TestFirefoxLink::stopBrowser() {
    if (browser.state() != QProcess::NotRunning) {
        browser.terminate(); // by its own process id
        if (!browser.waitForFinished(15000)) {
            browser.kill();
            browser.waitForFinished(10000);
        }
    }
}

void TestFirefoxLink::initTestCase() {
    if (!QFile::exists(kFirefox))
        QSKIP("Firefox is not installed (scripts/install-deps.sh installs it)");
    port = FreeLoopbackPort();
    QVERIFY2(startBrowser(), "Firefox's remote agent did not answer");
}

void TestFirefoxLink::cleanupTestCase() {
    stopBrowser();
    for (int i = 0; i < 50 && !QDir(profile.path()).removeRecursively(); ++i)
        QTest::qWait(100);
}

void TestFirefoxLink::init() {
    f = new FrameFixture;
    f->Start();
    f->frame->NNPath = kFirefox;
    f->frame->NNPort = port;
}

void TestFirefoxLink::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY2(f->ui.messages.isEmpty(), qPrintable(f->ui.Texts().join(", ")));
    delete f;
}

void TestFirefoxLink::openEditBackAndReload() {
    QVERIFY(QDir(f->dir.path()).mkdir("サイト"));
    const QString page = f->Path("サイト/トップ ページ.html");
    const QString address = QString::fromLatin1(QUrl::fromLocalFile(page).toEncoded());
    QVERIFY(WriteFileBytes(page, "<title>トップ</title><p>first</p>"));
    f->ui.AnswerFile(page);
    run("FileOpen1");
    run("BrowserNNOpen");
    QTRY_COMPARE_WITH_TIMEOUT(windowInfo(), WindowInfoReply(address, "トップ"), 10000);
    // Edit-back opens the page the browser shows, once it is closed here.
    EditForm->CloseWithoutQuery();
    run("BrowserNNEdit");
    QVERIFY(EditForm);
    QCOMPARE(EditForm->windowTitle(), page);
    run("BrowserNNEdit");
    QCOMPARE(f->ui.Texts(), QStringList({page + "は既に開かれています"}));
    f->ui.messages.clear();
    // Opening it again reloads that tab; every save reloads it too.
    EditForm->Editor->setText("<title>二番</title><p>second</p>");
    run("BrowserNNOpen");
    QTRY_COMPARE_WITH_TIMEOUT(windowInfo(), WindowInfoReply(address, "二番"), 10000);
    EditForm->Editor->setText("<title>三番</title><p>third</p>");
    run("FileSave1");
    QTRY_COMPARE_WITH_TIMEOUT(windowInfo(), WindowInfoReply(address, "三番"), 10000);
    // The browser dies and comes back: the next command connects again.
    stopBrowser();
    QVERIFY(startBrowser());
    run("BrowserNNOpen");
    QTRY_COMPARE_WITH_TIMEOUT(windowInfo(), WindowInfoReply(address, "三番"), 10000);
}

void TestFirefoxLink::coldStartShowsThePageInItsOnlyTab() {
    // A new user: no Firefox on the link's port, a fresh home. The link
    // starts Firefox as it always does (headless here) on a profile of its
    // own, and the page is shown in its one and only tab.
    FreshHome home;
    LaunchingShell launcher({"--headless"});
    ScriptedUi ui;
    const int coldPort = FreeLoopbackPort();
    const QString page = QDir(home.Path()).filePath("page.html");
    const QString address = QString::fromLatin1(QUrl::fromLocalFile(page).toEncoded());
    QVERIFY(WriteFileBytes(page, "<title>初回</title><p>cold</p>"));
    auto open = [&](TFrameForm& frame) {
        frame.NNPath = kFirefox;
        frame.NNPort = coldPort;
        frame.Browser->ClearBrowserMenu();
        frame.Browser->BuildBrowserMenu();
        frame.show();
        // The second start has it back from the last session.
        if (!EditForm || EditForm->windowTitle() != page) {
            ui.AnswerFile(page);
            frame.Action("FileOpen1")->trigger();
        }
        frame.UpdateActions();
        frame.Action("BrowserNNOpen")->trigger();
        // A slow first start finishes while the window goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.Browser->OpenPending(BrowserSlot::NN), 70000);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.Texts().join(", ")));
        frame.close();
    };
    {
        TFrameForm frame(ui, launcher, QDir(home.Path()).filePath("larkspur.ini"));
        open(frame);
    }
    QCOMPARE(launcher.started, 1);
    // The profile the link made keeps Firefox from asking anything.
    QVERIFY(QFileInfo(QDir(home.Path()).filePath(".local/share")).isDir());
    // Ended with the window, the link's session leaves room for the next.
    QCOMPARE(topLevelAddresses(coldPort), QStringList({address}));
    // Larkspur started again while that Firefox runs: it links to it.
    {
        TFrameForm frame(ui, launcher, QDir(home.Path()).filePath("larkspur.ini"));
        open(frame);
    }
    QCOMPARE(launcher.started, 1);
    QCOMPARE(topLevelAddresses(coldPort), QStringList({address}));
    QVERIFY(ui.unexpected.isEmpty());
}

void TestFirefoxLink::livePreviewFollowsTyping() {
    // The page scrolls itself down; the typed one reports its scroll
    // position in its title.
    const QByteArray file = "<link rel=stylesheet href=live.css><title>file</title>"
                            "<div style='height:5000px'></div><p id=p>file</p><script>scrollTo(0, 1500)</script>";
    const QString page = f->Path("live.html");
    QVERIFY(WriteFileBytes(page, file));
    QVERIFY(WriteFileBytes(f->Path("live.css"), "p { color: rgb(0, 0, 255) }"));
    openInBrowser(page);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("file"), 10000);
    // Each update runs the typed scripts in a new global, as a load does:
    // a top-level declaration is not made twice.
    for (const char* n : {"1", "2"}) {
        EditForm->Editor->setText(QString("<link rel=stylesheet href=live.css><title>typed</title>"
                                          "<div style='height:5000px'></div><p id=p>typed</p>"
                                          "<script>let n = %1; setInterval(function () { document.title = "
                                          "'typed ' + n + ' ' + scrollY + ' ' + "
                                          "getComputedStyle(document.getElementById('p')).color; }, 20);</script>")
                                      .arg(n));
        QTest::keyClicks(EditForm->Editor, " ");
        // Scrolled back, and the style sheet the file shares with the text
        // applies.
        QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("typed %1 1500 rgb(0, 0, 255)").arg(n), 10000);
    }
    // A page without scripts is patched in place.
    for (const char* title : {"plain", "plainer"}) {
        EditForm->Editor->setText(QString("<title>%1</title><p id=p>typed</p>").arg(title));
        QTest::keyClicks(EditForm->Editor, " ");
        QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString(title), 10000);
    }
    QCOMPARE(ReadFileBytes(page), file);
    QStringList beside = QDir(f->dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    beside.removeAll("larkspur.ini");
    QCOMPARE(beside, QStringList({"live.css", "live.html"})); // nothing written beside them
    // Closed without saving: the tab shows the file again.
    EditForm->CloseWithoutQuery();
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("file"), 10000);
    QCOMPARE(ReadFileBytes(page), file);
}

void TestFirefoxLink::livePreviewRestylesPagesInPlace() {
    QVERIFY(QDir(f->dir.path()).mkdir("css"));
    const QString sheet = f->Path("css/site.css");
    QVERIFY(WriteFileBytes(sheet, "p { color: rgb(0, 0, 255) }"));
    // The page reports the colour of its paragraph and how often it loaded.
    const QString page = f->Path("styled.html");
    QVERIFY(WriteFileBytes(page, "<title>-</title><link rel=stylesheet href='css/site.css'><p id=p>styled</p>"
                                 "<script>var loads = (window.loads || 0) + 1; setInterval(function () { "
                                 "document.title = getComputedStyle(document.getElementById('p')).color + ' ' + "
                                 "loads; }, 20);</script>"));
    openInBrowser(page);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("rgb(0, 0, 255) 1"), 10000);
    f->ui.AnswerFile(sheet);
    run("FileOpen1");
    EditForm->Editor->setText("p { color: rgb(255, 0, 0) }");
    QTest::keyClicks(EditForm->Editor, " ");
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("rgb(255, 0, 0) 1"), 10000);
    QCOMPARE(ReadFileBytes(sheet), QByteArray("p { color: rgb(0, 0, 255) }"));
    EditForm->CloseWithoutQuery();
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("rgb(0, 0, 255) 1"), 10000);
}

void TestFirefoxLink::livePreviewSurvivesAKilledBrowser() {
    const QString page = f->Path("killed.html");
    QVERIFY(WriteFileBytes(page, "<title>file</title>"));
    openInBrowser(page);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("file"), 10000);
    QTest::keyClick(EditForm->Editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(EditForm->Editor, "<title>one</title>");
    QVERIFY(TypeWhileTheBrowserDies(*f->frame, BrowserSlot::NN, browser));
    // Back on its port: the page shown again (which saves it), the next
    // update works over a new session.
    QVERIFY(startBrowser());
    run("BrowserNNOpen");
    const QByteArray saved = ReadFileBytes(page);
    EditForm->Editor->selectAll();
    QTest::keyClicks(EditForm->Editor, "<title>back</title>");
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(page), QString("back"), 10000);
    QCOMPARE(ReadFileBytes(page), saved);
}

QTEST_MAIN(TestFirefoxLink)
#include "tst_firefoxlink.moc"
