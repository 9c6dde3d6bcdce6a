/*
 * Implements the window-level test helpers that the header declares. Each helper that changes the
 * environment undoes its change when destroyed: the tmpfs is unmounted, the launched processes are
 * ended and deleted, and the saved environment variables are restored. FrameFixture builds the
 * main window over its scripted dialogs and recording shell. TypeWhileTheBrowserDies drives a live
 * preview by hand and pumps the event loop until no update is in flight.
 */
#include "support/TestEnv.h"

#include "browser/BrowserLink.h"
#include "browser/LivePreview.h"
#include "documents/EditForm.h"
#include "platform/Application.h"
#include "platform/FontFit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <Qsci/qsciscintilla.h>

#include <sys/mount.h>

namespace larkspur {

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as failure, not just a failed open.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    // An unreadable file gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TmpfsMount::TmpfsMount(const QString& folder, qint64 bytes, bool readOnly) : folder_(QFile::encodeName(folder)) {
    // If the folder cannot be made, mounted_ stays false.
    if (!QDir().mkpath(folder))
        return;
    // For example, 1048576 bytes gives "size=1048576,mode=0777", so tests not running as root can
    // write there.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    mounted_ = mount("tmpfs", folder_.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, options.constData()) == 0;
}

TmpfsMount::~TmpfsMount() {
    // MNT_DETACH unmounts even while files inside are still open.
    if (mounted_)
        umount2(folder_.constData(), MNT_DETACH);
}

int FreeLoopbackPort() {
    QTcpServer server;
    // Port 0 lets the system choose; if listening fails, serverPort() gives 0.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QSize Designed(const QWidget* w, QSize design) { return ScaleFor(w->font()).Map(design); }

QRect Designed(const QWidget* w, QRect design) { return ScaleFor(w->font()).Map(design); }

LaunchingShell::~LaunchingShell() {
    for (QProcess* process : std::as_const(processes_)) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate(); // by its own process id; a browser's helpers end with it
            // Allows 15 s for a clean end, then kills and allows 10 s more.
            if (!process->waitForFinished(15000)) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        delete process;
    }
}

bool LaunchingShell::StartProgram(const QString& program, const QStringList& arguments) {
    auto* process = new QProcess;
    // Kept before starting, so the destructor reaps it even if the start fails.
    processes_ << process;
    process->setProgram(program);
    process->setArguments(arguments + extra_);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // Counts attempts, including those that failed to start.
    ++started;
    return process->waitForStarted();
}

FreshHome::FreshHome() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        saved_.append({name, qgetenv(name)});
    qputenv("HOME", QFile::encodeName(dir_.path()));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
}

FreshHome::~FreshHome() {
    for (const auto& [name, value] : std::as_const(saved_)) {
        if (value.isEmpty())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
    // A browser's helpers may still write into the profile for a moment.
    for (int i = 0; i < 50 && !QDir(dir_.path()).removeRecursively(); ++i)
        QThread::msleep(100);
}

TFrameForm& FrameFixture::Start(const QStringList& arguments, bool show) {
    // The previous window is destroyed before a new one is built over the same settings path.
    frame.reset();
    SetExceptionReportUi(&ui);
    frame = std::make_unique<TFrameForm>(ui, shell, SettingsPath(), arguments);
    if (show)
        frame->show();
    return *frame;
}

bool FrameFixture::Close() { return frame->close(); }

bool TypeWhileTheBrowserDies(TFrameForm& frame, BrowserSlot slot, QProcess& browser) {
    LivePreview& live = frame.Browser->Live();
    // Begins an update, as a pause in typing would.
    live.PauseEnded(); // an update under way
    browser.kill();
    browser.waitForFinished(10000);
    // Typing goes on; what is sent goes nowhere.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClicks(EditForm->Editor, "x");
        live.PauseEnded();
    }
    QElapsedTimer clock;
    clock.start();
    // Pumps events in 50 ms slices for at most 15 s.
    while (live.InFlight(slot) && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString note = frame.StatusBar->currentMessage();
    return !live.InFlight(slot) && (note.isEmpty() || note == LivePreview::FailedMessage());
}

} // namespace larkspur
