// The live preview: what a keystroke costs with it on and off in a large
// highlighted document, and, with real headless Chromium and Firefox, the
// time from the last keystroke of a pause to the tab holding the new text.
#include "BenchSupport.h"

#include "app/FrameForm.h"
#include "browser/BiDiTransport.h"
#include "browser/BrowserLink.h"
#include "browser/DevToolsTransport.h"
#include "browser/LivePreview.h"
#include "browser/PreviewScripts.h"
#include "documents/EditForm.h"
#include "platform/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QWebSocket>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace larkspur;

namespace {
// Fixed install paths; latency() reports a browser as not available when its file is missing.
const QString kChromium = QStringLiteral("/usr/bin/chromium");
const QString kFirefox = QStringLiteral("/usr/bin/firefox-esr");

// User plus system CPU time of the whole process, all threads included, in milliseconds.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Listening on port 0 lets the system choose a free port; the server closes on return, leaving the
// number free to hand to a browser.
int freePort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Rows are added until the size is reached; the page ends in an open p element with no closing
// tags, so text typed at the document end lands after it.
QByteArray makePage(qint64 bytes) {
    QByteArray out = "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title>bench</title></head><body>\r\n"
                     "<table>\r\n";
    const QByteArray row = "<tr><td class=\"n\">%1</td><td>ライブプレビューの計測 %1</td><td><a href=\"p%1.html\">"
                           "link</a></td></tr>\r\n";
    for (qint64 i = 0; out.size() < bytes; ++i)
        out += QByteArray(row).replace("%1", QByteArray::number(i));
    return out + "</table>\r\n<p id=\"end\">";
}

// The key code is always Key_A and the character inserted comes from the event text, so c decides
// what is typed; both events are sent straight to the editor, not queued.
void key(TEditForm* form, char c) {
    const QString text(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text);
    QApplication::sendEvent(form->Editor, &press);
    QApplication::sendEvent(form->Editor, &release);
}

// CPU per keystroke (press, release, repaint) at the end of a document.
void keystrokeCost(int megabytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.html");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(makePage(qint64(megabytes) << 20)) < 0)
        return;
    file.close();
    SilentUi ui;
    NoShell shell;
    TFrameForm frame(ui, shell, dir.filePath("bench.ini"));
    frame.resize(1000, 700);
    frame.show();
    // A linked Chromium slot with no browser listening.
    frame.IEPath = QStringLiteral("/bin/sh");
    frame.IEPort = freePort();
    TEditForm* form = frame.NewEditForm();
    form->LoadFile(path);
    form->Editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // Background styling is finished first, so the keystroke figures below do not include it.
    while (!form->HighlightingDone())
        QApplication::processEvents();
    // Off and on alternate twice, so each state is measured twice.
    for (bool on : {false, true, false, true}) {
        frame.LivePreview = on;
        frame.Browser->LivePreviewChanged();
        constexpr int keys = 100;
        const double cpu = cpuMs();
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < keys; ++i) {
            key(form, 'a');
            QApplication::processEvents();
        }
        // Both figures are averaged over the 100 keys; CPU counts every thread of the process,
        // while wall time also counts time spent waiting.
        const double perKey = (cpuMs() - cpu) / keys;
        const double wallPerKey = wall.nsecsElapsed() / 1e6 / keys;
        // The pause that follows, with what it does (nothing above the limit).
        const double pauseCpu = cpuMs();
        QEventLoop pause;
        // Waiting twice the pause lets any timer started by the last keystroke fire inside the
        // measured span.
        QTimer::singleShot(2 * LivePreview::kPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
        std::printf("  %3d MB highlighted, live preview %-3s: keystroke %.2f ms CPU (%.2f ms wall), "
                    "pause after it %.1f ms CPU\n",
                    megabytes, on ? "on" : "off", perKey, wallPerKey, cpuMs() - pauseCpu);
        std::fflush(stdout);
    }
}

// Chromium only (it takes a second client): how long the tab showing `path`
// took from its last patch to the paint, as the page recorded it; -1 when
// it could not be asked.
double patchToPaintMs(int port, const QString& path) {
    QNetworkAccessManager net;
    // Chromium's /json/list answers with a JSON array of targets, each carrying url and
    // webSocketDebuggerUrl.
    QNetworkReply* list = net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
    QEventLoop wait;
    QObject::connect(list, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // Five seconds at most; after a timeout the reply reads empty, no target matches and -1 is
    // returned.
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    wait.exec();
    QString socketUrl;
    // The target whose URL is the local file path is taken; when several match, the last one wins.
    for (const QJsonValue& v : QJsonDocument::fromJson(list->readAll()).array())
        if (QUrl(v.toObject().value(QStringLiteral("url")).toString()).toLocalFile() == path)
            socketUrl = v.toObject().value(QStringLiteral("webSocketDebuggerUrl")).toString();
    list->deleteLater();
    if (socketUrl.isEmpty())
        return -1;
    QWebSocket socket;
    double value = -1;
    // Once connected, one Runtime.evaluate with id 1 asks the page for painted − patched, read
    // from an object stored on the document under the symbol larkspur.live, or -1 when that object
    // is absent.
    QObject::connect(&socket, &QWebSocket::connected, &socket, [&] {
        const QJsonObject command{
            {QStringLiteral("id"), 1},
            {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
            {QStringLiteral("params"),
             QJsonObject{{QStringLiteral("expression"),
                          QStringLiteral("(function () { var h = document[Symbol.for('larkspur.live')]; "
                                         "return h ? h.painted - h.patched : -1; })()")},
                         {QStringLiteral("returnByValue"), true}}}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&](const QString& message) {
        value = QJsonDocument::fromJson(message.toUtf8())
                    .object()
                    .value(QStringLiteral("result"))
                    .toObject()
                    .value(QStringLiteral("result"))
                    .toObject()
                    .value(QStringLiteral("value"))
                    .toDouble(-1);
        wait.quit();
    });
    // The same loop is reused, with a fresh five-second limit for the socket.
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    socket.open(QUrl(socketUrl));
    wait.exec();
    return value;
}

// What the window itself spends on one update of a large page after the
// pause: the look for scripts, the difference to the text the tab holds,
// and the identities of both texts.
void updateCost(int megabytes) {
    // held plays the text the tab has; text is the same with five characters inserted in the
    // middle, the change each round has to send.
    const QString held = QString::fromUtf8(makePage(qint64(megabytes) << 20));
    QString text = held;
    text.insert(text.size() / 2, QStringLiteral("typed"));
    constexpr int rounds = 10;
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    // Each round looks at the whole text with RunsScripts and builds a patch only when it returns
    // false; sent adds the inserted characters, so it stays 0 when every round is skipped.
    for (int i = 0; i < rounds; ++i) {
        if (!RunsScripts(text))
            sent += PatchFor(&held, text).change.inserted.size();
    }
    std::printf("  %3d MB page: preparing an update (script look, difference, identities) %.1f ms (%lld "
                "characters sent)\n",
                megabytes, clock.nsecsElapsed() / 1e6 / rounds, static_cast<long long>(sent / rounds));
    std::fflush(stdout);
}

// A headless browser on `port`, started here; false when its endpoint did
// not answer (Firefox: a session was made and ended again).
bool startBrowser(QProcess& browser, BrowserSlot slot, const QString& program, const QStringList& args, int port) {
    // The browser's output is discarded.
    browser.setProgram(program);
    browser.setArguments(args);
    browser.setStandardOutputFile(QProcess::nullDevice());
    browser.setStandardErrorFile(QProcess::nullDevice());
    browser.start();
    if (!browser.waitForStarted())
        return false;
    // The IE slot is checked with DevToolsTransport and any other with BiDiTransport; each
    // transport is a temporary, made only to see whether Connect succeeds.
    if (slot == BrowserSlot::IE)
        return DevToolsTransport([port] { return port; }).Connect(60000);
    return BiDiTransport([port] { return port; }).Connect(60000);
}

// terminate first, then kill when the process has not ended within 15 s, with 10 s more to wait; a
// process that never ran is left alone.
void stopBrowser(QProcess& browser) {
    if (browser.state() == QProcess::NotRunning)
        return;
    browser.terminate();
    if (!browser.waitForFinished(15000)) {
        browser.kill();
        browser.waitForFinished(10000);
    }
}

// From the last keystroke of a pause to the tab holding the new text.
void latency(BrowserSlot slot, const QString& program, const QStringList& args, int port, const char* name) {
    QProcess browser;
    // stopBrowser runs on failure as well, because the process may be running even when its
    // endpoint did not answer.
    if (!QFile::exists(program) || !startBrowser(browser, slot, program, args, port)) {
        std::printf("  %s: not available\n", name);
        stopBrowser(browser);
        return;
    }
    QTemporaryDir dir;
    SilentUi ui;
    NoShell shell;
    {
        TFrameForm frame(ui, shell, dir.filePath("bench.ini"));
        frame.show();
        (slot == BrowserSlot::IE ? frame.IEPath : frame.NNPath) = program;
        (slot == BrowserSlot::IE ? frame.IEPort : frame.NNPort) = port;
        // With the slot's path and port set (IEPath and IEPort for the IE slot, NNPath and NNPort
        // otherwise), the Browser menu is rebuilt.
        frame.Browser->ClearBrowserMenu();
        frame.Browser->BuildBrowserMenu();
        LivePreview& live = frame.Browser->Live();
        // A 100 KB page and a 5 MB page, each opened in its own form, shown in the browser, and
        // closed after its runs.
        for (int kb : {100, 5 * 1024}) {
            const QString path = dir.filePath(QStringLiteral("page%1.html").arg(kb));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(makePage(qint64(kb) << 10)) < 0)
                return;
            file.close();
            TEditForm* form = frame.NewEditForm();
            form->LoadFile(path);
            frame.UpdateActions();
            // The slot's open action is looked up by name and triggered after UpdateActions.
            frame.Action(slot == BrowserSlot::IE ? QStringLiteral("BrowserIEOpen") : QStringLiteral("BrowserNNOpen"))
                ->trigger();
            // Typing after the table, then in a cell in the middle of it
            // (which makes the browser lay the whole table out again).
            for (const char* place : {"end", "middle"}) {
                // place is a C string, so it is compared through std::string and not by pointer.
                if (place == std::string("end")) {
                    form->Editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
                } else {
                    const QByteArray utf8 = form->Text().toUtf8();
                    // SCI_GOTOPOS takes a byte offset, so the search runs on the UTF-8 bytes: the
                    // first </td> after the middle, with the caret placed just before it, inside
                    // the cell.
                    form->Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                                uintptr_t(utf8.indexOf("</td>", utf8.size() / 2)));
                }
                // The first update after opening sends the whole text (later
                // ones the change), perhaps while the tab still loads the
                // file: shown apart.
                QList<double> times, layout;
                double first = 0;
                for (int round = 0; round < 8; ++round) {
                    // A burst of typing, then the pause.
                    for (int i = 0; i < 5; ++i) {
                        // Round r types five of the letter a + r, so each round leaves a text
                        // unlike the one before.
                        key(form, char('a' + round));
                        QApplication::processEvents();
                    }
                    QElapsedTimer clock;
                    clock.start();
                    // The text after the burst is the target: the loop polls every millisecond
                    // until the tab shows it and nothing is in flight, and after 15 s it gives up,
                    // so about 15,000 ms is what gets recorded.
                    const QString text = form->Text();
                    while (clock.elapsed() < 15000 && !(live.ShownText(slot, path) == text && !live.InFlight(slot)))
                        QApplication::processEvents(QEventLoop::AllEvents, 1);
                    (round == 0 && place == std::string("end") ? first : times.emplace_back()) =
                        clock.nsecsElapsed() / 1e6;
                    // The patch-to-paint figure is asked for after every round but the first.
                    if (slot == BrowserSlot::IE && round > 0)
                        layout << patchToPaintMs(port, path);
                }
                // Round 0 at the end is kept apart as first, so the end keeps 7 times and the
                // middle 8; the median printed is times[size/2], index 3 of 7 and index 4 of 8.
                std::sort(times.begin(), times.end());
                std::printf("  %-8s %5d KB page, typing at the %-6s: last keystroke to the new text painted: "
                            "median %4.0f ms, max %4.0f ms (pause %d ms included, %lld runs)\n",
                            name, kb, place, times[times.size() / 2], times.last(), LivePreview::kPauseMs,
                            static_cast<long long>(times.size()));
                if (!layout.isEmpty()) {
                    std::sort(layout.begin(), layout.end());
                    std::printf("  %-8s %5d KB page, typing at the %-6s: of that, from the page patched to "
                                "painted: median %4.0f ms\n",
                                name, kb, place, layout[layout.size() / 2]);
                }
                // first is set only when typing at the end, so this line appears once per page.
                if (first > 0)
                    std::printf("  %-8s %5d KB page, first update after opening: %4.0f ms\n", name, kb, first);
                std::fflush(stdout);
            }
            form->CloseWithoutQuery();
            QApplication::processEvents();
        }
        frame.close();
    }
    // The browser is stopped only after the frame has been destroyed at the end of the block
    // above.
    stopBrowser(browser);
}
} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    std::printf("Larkspur live preview benchmark\n");
    std::printf(" CPU per keystroke at the end of a large highlighted document, with no browser listening:\n");
    std::fflush(stdout);
    // A 20 MB document for the keystroke cost, then update preparation on 5 MB and 8 MB pages.
    keystrokeCost(20);
    updateCost(5);
    updateCost(8);
    std::printf(" Latency with real headless browsers:\n");
    std::fflush(stdout);
    QTemporaryDir profiles;
    const int chromiumPort = freePort();
    QStringList chromiumArgs = {QStringLiteral("--headless=new"),
                                QStringLiteral("--disable-gpu"),
                                QStringLiteral("--no-first-run"),
                                QStringLiteral("--disable-background-networking"),
                                QStringLiteral("--remote-debugging-port=%1").arg(chromiumPort),
                                QStringLiteral("--user-data-dir=") + profiles.filePath(QStringLiteral("chromium"))};
    // Chromium does not start as root without --no-sandbox.
    if (geteuid() == 0)
        chromiumArgs << QStringLiteral("--no-sandbox");
    // << appends about:blank to chromiumArgs itself, and the result is passed on.
    latency(BrowserSlot::IE, kChromium, chromiumArgs << QStringLiteral("about:blank"), chromiumPort, "Chromium");
    const int firefoxPort = freePort();
    const QString firefoxProfile = profiles.filePath(QStringLiteral("firefox"));
    // The profile is prepared before StartArguments builds the command line that is given its
    // path.
    BiDiTransport::PrepareProfile(firefoxProfile);
    latency(BrowserSlot::NN, kFirefox,
            BiDiTransport::StartArguments(firefoxPort, firefoxProfile)
                << QStringLiteral("--headless") << QStringLiteral("about:blank"),
            firefoxPort, "Firefox");
    return 0;
}
