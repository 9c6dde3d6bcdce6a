// The Chromium link slot against a real headless Chromium, started and
// stopped by the test on a free loopback port with a temporary profile.
#include "browser/BrowserLink.h"
#include "browser/DevToolsTransport.h"
#include "browser/LivePreview.h"
#include "browser/PreviewScripts.h"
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
#include <QRandomGenerator>
#include <QStatusBar>
#include <QWebSocket>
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
    // The value of `expression` in the tab that shows `path` (null without one).
    QJsonValue evaluate(const QString& path, const QString& expression) {
        QString socketUrl;
        for (const QJsonObject& p : pages())
            if (QUrl(p.value("url").toString()).toLocalFile() == path)
                socketUrl = p.value("webSocketDebuggerUrl").toString();
        if (socketUrl.isEmpty())
            return {};
        QWebSocket socket;
        QJsonValue value;
        bool answered = false;
        QObject::connect(&socket, &QWebSocket::connected, &socket, [&] {
            const QJsonObject command{{"id", 1},
                                      {"method", "Runtime.evaluate"},
                                      {"params", QJsonObject{{"expression", expression},
                                                             {"returnByValue", true},
                                                             {"awaitPromise", true}}}};
            socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
        });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&](const QString& message) {
            const QJsonObject reply = QJsonDocument::fromJson(message.toUtf8()).object();
            if (reply.value("id").toInt() != 1)
                return;
            value = reply.value("result").toObject().value("result").toObject().value("value");
            answered = true;
        });
        socket.open(QUrl(socketUrl));
        WaitWithoutInput([&] { return answered; }, 5000);
        return value;
    }
    // Makes `text` the active document's text, NUL characters included, as
    // typing would (the editor's text changes).
    void setEditorText(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        EditForm->Editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        EditForm->Editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(utf8.size()), utf8.constData());
    }
    // Opens the file as a document and in a tab of the browser.
    void openInBrowser(const QString& path) {
        f->ui.AnswerFile(path);
        run("FileOpen1");
        run("BrowserIEOpen");
        QTRY_COMPARE_WITH_TIMEOUT(tabsShowing(path), 1, 10000);
    }
    void run(const char* action) {
        f->frame->UpdateActions();
        QVERIFY2(f->frame->Action(action)->isEnabled(), action);
        f->frame->Action(action)->trigger();
    }

    // Starts the browser headless on `port`.
    void startBrowser();

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openEditBackAndReload();
    void shiftJisPageKeepsItsEncoding();
    void coldStartShowsThePageInItsOnlyTab();
    void livePreviewFollowsTyping();
    void livePreviewPatchesAPageWithoutScripts();
    void livePreviewOfAnXhtmlPage();
    void patchedPagesAreWhatAParseGives();
    void livePreviewRestylesPagesInPlace();
    void livePreviewOfHostileText_data();
    void livePreviewOfHostileText();
    void livePreviewOfAShiftJisPage();
    void livePreviewSurvivesAKilledBrowser(); // last: it ends the browser
};

void TestChromiumLink::initTestCase() {
    if (!QFile::exists(kChromium))
        QSKIP("Chromium is not installed (scripts/install-deps.sh installs it)");
    port = FreeLoopbackPort();
    startBrowser();
}

void TestChromiumLink::startBrowser() {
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

void TestChromiumLink::livePreviewFollowsTyping() {
    // A page whose script declares a global: on each update it runs again,
    // in a new global as on a load.
    const QByteArray file = "<title>file</title><script>let n = 1; document.title += ' ' + n;</script>"
                            "<div style='height:5000px'></div><p id=p>file</p><img src='missing.png'>";
    const QString page = f->Path("live.html");
    QVERIFY(WriteFileBytes(page, file));
    openInBrowser(page);
    QCOMPARE(evaluate(page, "scrollTo(0, 1500); scrollY").toInt(), 1500);
    // Typing: the tab follows, the file stays as it is.
    EditForm->Editor->setText("<title>typed</title><script>let n = 2; document.title += ' ' + n;</script>"
                              "<div style='height:5000px'></div><p id=p>typed</p>");
    QTest::keyClicks(EditForm->Editor, "!");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.getElementById('p').textContent").toString(), QString("typed"),
                              10000);
    QTRY_VERIFY_WITH_TIMEOUT(!f->frame->Browser->Live().InFlight(BrowserSlot::IE), 10000);
    QCOMPARE(evaluate(page, "document.title").toString(), QString("typed 2"));
    QCOMPARE(evaluate(page, "location.href").toString(), QUrl::fromLocalFile(page).toString());
    // Where the reload left it: the browser restores a position by an element
    // in view, within a few pixels.
    QVERIFY2(qAbs(evaluate(page, "scrollY").toInt() - 1500) <= 40,
             qPrintable(evaluate(page, "String(scrollY)").toString()));
    QCOMPARE(ReadFileBytes(page), file);
    QStringList beside = QDir(f->dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    beside.removeAll("larkspur.ini");
    QCOMPARE(beside, QStringList({"live.html"})); // nothing written beside it
    QCOMPARE(tabsShowing(page), 1);
    // Closed without saving: the tab shows the file again.
    EditForm->CloseWithoutQuery();
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.getElementById('p').textContent").toString(), QString("file"),
                              10000);
    QCOMPARE(ReadFileBytes(page), file);
}

void TestChromiumLink::livePreviewPatchesAPageWithoutScripts() {
    const QByteArray file = "<title>file</title><div style='height:5000px'></div>"
                            "<table id=t><tr><td>1</td></tr><tr><td>2</td></tr><tr><td>3</td></tr></table>"
                            "<input id=i><p id=p>file</p>";
    const QString page = f->Path("patched.html");
    QVERIFY(WriteFileBytes(page, file));
    openInBrowser(page);
    // State a reload would lose: the page's global, form input, the exact
    // scroll position, a node's own property.
    evaluate(page, "window.mark = 42; document.getElementById('i').value = 'kept'; scrollTo(0, 1500); "
                   "document.getElementById('t').rows[2].mark = 'row'");
    // A cell changed, a row put in between, the title and a paragraph.
    setEditorText("<title>typed</title><div style='height:5000px'></div>"
                  "<table id=t><tr><td>one</td></tr><tr><td>new</td></tr><tr><td>2</td></tr><tr><td>3</td></tr>"
                  "</table><input id=i><p id=p>typed</p>");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.getElementById('p').textContent").toString(), QString("typed"),
                              10000);
    QTRY_VERIFY_WITH_TIMEOUT(!f->frame->Browser->Live().InFlight(BrowserSlot::IE), 10000);
    QCOMPARE(evaluate(page, "document.title + ' ' + document.getElementById('t').textContent").toString(),
             QString("typed onenew23"));
    QCOMPARE(evaluate(page, "window.mark").toInt(), 42);
    QCOMPARE(evaluate(page, "document.getElementById('i').value").toString(), QString("kept"));
    QCOMPARE(evaluate(page, "scrollY").toInt(), 1500);
    QCOMPARE(evaluate(page, "document.getElementById('t').rows[3].mark").toString(), QString("row"));
    // A row taken out again.
    setEditorText("<title>typed</title><div style='height:5000px'></div>"
                  "<table id=t><tr><td>one</td></tr><tr><td>2</td></tr><tr><td>3</td></tr></table>"
                  "<input id=i><p id=p>typed again</p>");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.getElementById('p').textContent").toString(),
                              QString("typed again"), 10000);
    QCOMPARE(evaluate(page, "document.getElementById('t').textContent").toString(), QString("one23"));
    QCOMPARE(evaluate(page, "window.mark").toInt(), 42);
    // An attribute half typed, with a name no script could set: still patched.
    setEditorText("<title>typed</title><div style='height:5000px'></div>"
                  "<table id=t><tr><td>one</td></tr><tr><td>2</td></tr><tr><td>3</td></tr></table>"
                  "<input id=i><p id=p =x>typed again</p>");
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, "document.getElementById('p').hasAttribute('=x')").toBool(),
                             10000);
    QCOMPARE(evaluate(page, "window.mark").toInt(), 42);
    // Another rendering mode (a doctype now): loaded anew with the text.
    setEditorText("<!DOCTYPE html><title>typed</title><p id=p>standards</p>");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.getElementById('p').textContent").toString(),
                              QString("standards"), 10000);
    QCOMPARE(evaluate(page, "document.compatMode + ' ' + typeof window.mark").toString(),
             QString("CSS1Compat undefined"));
    QCOMPARE(evaluate(page, "location.href").toString(), QUrl::fromLocalFile(page).toString());
    QCOMPARE(ReadFileBytes(page), file);
}

void TestChromiumLink::livePreviewOfAnXhtmlPage() {
    // Read as XML: no document a script could write anew. Patched, also
    // through a text that is not well-formed (the browser's error shows, as
    // after a save) and back.
    auto page = [](const QString& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
               "<head><title>x</title></head><body>" +
               body + "</body></html>";
    };
    const QString path = f->Path("page.xhtml");
    const QByteArray file = page("<p id=\"p\">file</p>").toUtf8();
    QVERIFY(WriteFileBytes(path, file));
    openInBrowser(path);
    setEditorText(page("<p id=\"p\">typed</p><script>document.title = 'ran';</script>"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(path, "String(document.getElementById('p') && "
                                             "document.getElementById('p').textContent)")
                                  .toString(),
                              QString("typed"), 10000);
    QCOMPARE(evaluate(path, "document.contentType + ' ' + document.title").toString(),
             QString("application/xhtml+xml x"));
    setEditorText(page("<p id=\"p\">unclosed"));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(path, "document.getElementsByTagName('parsererror').length").toInt() > 0,
                             10000);
    setEditorText(page("<p id=\"p\">back</p>"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(path, "String(document.getElementById('p') && "
                                             "document.getElementById('p').textContent)")
                                  .toString(),
                              QString("back"), 10000);
    QCOMPARE(ReadFileBytes(path), file);
}

void TestChromiumLink::patchedPagesAreWhatAParseGives() {
    // Random edits of markup, half-typed tags and attributes included, each
    // sent as the change since the text before: after each, the page's tree
    // is the one a fresh parse of the text gives.
    const QString page = f->Path("edited.html");
    QString text = "<html lang=ja><head><title>t</title></head><body><h1 id=h>見出し</h1>"
                   "<table><tr><td>1</td><td>2</td></tr></table><ul><li>a<li>b</ul><p class=x>本文</p></body></html>";
    QVERIFY(WriteFileBytes(page, text.toUtf8()));
    openInBrowser(page);
    QCOMPARE(evaluate(page, PatchExpression(PatchFor(nullptr, text))).toString(), QString("done"));
    const QStringList bits = {"<p>", "</p>", "<div class=\"a\">", "</div>", "<table>", "<tr>", "<td>", "</td>",
                              "</table>", "<li>", "</ul>", "<b>", "</b>", " ", "x", "テキスト", "\n", "<br>",
                              "<img src=\"i.png\" alt=a>", "<!--", "-->", "<span style=\"color:red\">", "&amp;",
                              "<", ">", "\"", "='", " id=\"q\"", "<svg><circle r=\"3\"/></svg>", "<textarea>t",
                              "<select><option>1<option selected>2</select>", "<pre>\n p</pre>", "<title>T</title>",
                              "<template><p>t</template>", "<table><td>foster<p>x</table>", "😀"};
    QRandomGenerator random(7);
    for (int round = 0; round < 80; ++round) {
        QString next = text;
        for (int edits = 1 + random.bounded(3); edits > 0; --edits) {
            const int at = random.bounded(int(next.size()) + 1);
            if (random.bounded(3) == 0)
                next.remove(at, 1 + random.bounded(12));
            else
                next.insert(at, bits[random.bounded(int(bits.size()))]);
        }
        // Never half a surrogate pair: the editor holds whole characters.
        if (QString::fromUtf8(next.toUtf8()) != next)
            continue;
        QCOMPARE(evaluate(page, PatchExpression(PatchFor(&text, next))).toString(), QString("done"));
        text = next;
        QVERIFY2(evaluate(page, "(function () { var f = new DOMParser().parseFromString(" + JsString(text) +
                                    ", 'text/html'); return document.documentElement.isEqualNode("
                                    "f.documentElement); })()")
                     .toBool(),
                 qPrintable(text));
    }
}

void TestChromiumLink::livePreviewRestylesPagesInPlace() {
    QVERIFY(QDir(f->dir.path()).mkdir("css"));
    const QString sheet = f->Path("css/site.css");
    const QString imported = f->Path("css/more.css");
    QVERIFY(WriteFileBytes(sheet, "p { color: rgb(0, 0, 255) }"));
    QVERIFY(WriteFileBytes(imported, "em { color: rgb(0, 0, 255) }"));
    QVERIFY(WriteFileBytes(f->Path("styled.html"),
                           "<link rel=stylesheet href='css/site.css'><style>@import 'css/more.css';</style>"
                           "<p id=p>styled <em id=e>x</em></p><input id=i>"));
    openInBrowser(f->Path("styled.html"));
    const QString page = f->Path("styled.html");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "getComputedStyle(document.getElementById('p')).color").toString(),
                              QString("rgb(0, 0, 255)"), 10000);
    // Page and form state that a reload would lose.
    evaluate(page, "window.mark = 42; document.getElementById('i').value = 'kept'");
    f->ui.AnswerFile(sheet);
    run("FileOpen1");

    EditForm->Editor->setText("p { color: rgb(255, 0, 0) }");
    QTest::keyClicks(EditForm->Editor, " ");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "getComputedStyle(document.getElementById('p')).color").toString(),
                              QString("rgb(255, 0, 0)"), 10000);
    QCOMPARE(evaluate(page, "window.mark").toInt(), 42);
    QCOMPARE(evaluate(page, "document.getElementById('i').value").toString(), QString("kept"));
    QCOMPARE(ReadFileBytes(sheet), QByteArray("p { color: rgb(0, 0, 255) }"));
    // A sheet the page imports.
    f->ui.AnswerFile(imported);
    run("FileOpen1");
    EditForm->Editor->setText("em { color: rgb(0, 128, 0) }");
    QTest::keyClicks(EditForm->Editor, " ");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "getComputedStyle(document.getElementById('e')).color").toString(),
                              QString("rgb(0, 128, 0)"), 10000);
    // Closed without saving: the rules of the files again, still no reload.
    EditForm->CloseWithoutQuery();
    for (QMdiSubWindow* w : f->frame->Children())
        if (w->windowTitle() == sheet)
            static_cast<TEditForm*>(w)->CloseWithoutQuery();
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "getComputedStyle(document.getElementById('p')).color").toString(),
                              QString("rgb(0, 0, 255)"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "getComputedStyle(document.getElementById('e')).color").toString(),
                              QString("rgb(0, 0, 255)"), 10000);
    QCOMPARE(evaluate(page, "window.mark").toInt(), 42);
}

void TestChromiumLink::livePreviewOfHostileText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unclosed script") << "<p id=p>before</p><script>document.title = 'ran'"
                                     << "document.getElementById('p').textContent"
                                     << "before";
    QTest::newRow("unclosed comment") << "<p id=p>shown</p><!-- <p>hidden"
                                      << "document.body.textContent"
                                      << "shown";
    QTest::newRow("NUL") << QString("<p id=p>a") + QChar(0) + "b</p>"
                         << "document.getElementById('p').textContent" << QString("ab");
    QTest::newRow("outside the BMP") << "<p id=p>😀𠮷</p>"
                                     << "document.getElementById('p').textContent"
                                     << "😀𠮷";
    QTest::newRow("script end in a string") << "<p id=p>x</p><script>var s = '<\\/script>'; </script>"
                                            << "document.getElementById('p').textContent"
                                            << "x";
    QTest::newRow("1 MB single line") << "<p id=p>" + QString(1 << 20, u'x') + "</p>"
                                      << "document.getElementById('p').textContent.length"
                                      << "1048576";
}

void TestChromiumLink::livePreviewOfHostileText() {
    QFETCH(QString, typed);
    QFETCH(QString, expression);
    QFETCH(QString, shown);
    const QString page = f->Path("hostile.html");
    QVERIFY(WriteFileBytes(page, "<p id=p>file</p>"));
    openInBrowser(page);
    setEditorText(typed);
    const QString before = EditForm->Text();
    QCOMPARE(before, typed);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "String(" + expression + ")").toString(), shown, 15000);
    QCOMPARE(EditForm->Text(), before); // the preview never changes the editor's text
    QCOMPARE(ReadFileBytes(page), QByteArray("<p id=p>file</p>"));
}

void TestChromiumLink::livePreviewOfAShiftJisPage() {
    // The page is sent as the text the editor shows, decoded: the browser
    // shows the characters a save and reload would show, also those the
    // code page cannot hold (a save writes them as character references).
    const QByteArray file = "<meta charset=\"Shift_JIS\"><title>\x93\xfa\x96\x7b</title><p id=p>\x93\xfa\x96\x7b</p>";
    const QString page = f->Path("sjis-live.html");
    QVERIFY(WriteFileBytes(page, file));
    openInBrowser(page);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.getElementById('p').textContent").toString(), QString("日本"),
                              10000);
    const QByteArray added = QString("<p id=q>語é😀</p>").toUtf8();
    EditForm->Editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(added.size()), added.constData());
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "String(document.getElementById('q') && "
                                             "document.getElementById('q').textContent)")
                                  .toString(),
                              QString("語é😀"), 10000);
    QCOMPARE(evaluate(page, "document.getElementById('p').textContent").toString(), QString("日本"));
    QCOMPARE(ReadFileBytes(page), file);
}

void TestChromiumLink::livePreviewSurvivesAKilledBrowser() {
    const QString page = f->Path("killed.html");
    QVERIFY(WriteFileBytes(page, "<p id=p>file</p>"));
    openInBrowser(page);
    setEditorText("<p id=p>one</p>");
    QVERIFY(TypeWhileTheBrowserDies(*f->frame, BrowserSlot::IE, browser));
    // The browser back on its port: once the page is shown again (which
    // saves it), the next update works.
    startBrowser();
    run("BrowserIEOpen");
    QTRY_COMPARE_WITH_TIMEOUT(tabsShowing(page), 1, 10000);
    const QByteArray saved = ReadFileBytes(page);
    QTest::keyClick(EditForm->Editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(EditForm->Editor, "<p>back</p>");
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, "document.body.textContent").toString().endsWith("back"), 10000);
    QCOMPARE(ReadFileBytes(page), saved);
}

QTEST_MAIN(TestChromiumLink)
#include "tst_chromiumlink.moc"
