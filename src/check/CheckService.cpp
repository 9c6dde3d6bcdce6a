/*
 * Runs the checker as a child Java process and tracks its state. Start returns at once while
 * Starting or Ready; otherwise it checks that the jar exists and calls launch. launch picks a free
 * port, starts the process with its output merged and arms a start timer. readOutput watches the
 * start-up output for the ready line, which moves the state from Starting to Ready and calls
 * onReady. finished either relaunches when the port was taken (three launches in all) or calls
 * fail. fail sets Failed only once and reports through onFailed. Stop ends the process but keeps a
 * Failed state.
 */
#include "check/CheckService.h"

#include "platform/AppPlaces.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>

namespace larkspur::check {

// The jar is found in the program's data directory; every other option keeps its default from the
// struct.
ServiceOptions DefaultServiceOptions() {
    ServiceOptions options;
    options.jar = ThisAppPlaces().dataDir + QStringLiteral("/vnu.jar");
    return options;
}

QString NeedsJavaMessage() {
    return QStringLiteral("ページの検査には Java が必要です。default-jre-headless パッケージをインストールしてください"
                          "（ほかの機能はこのまま使えます）。");
}

QString JavaTooOldMessage() {
    return QStringLiteral("Java が古いためページを検査できません。Java 11 以上（default-jre-headless パッケージ）を"
                          "インストールしてください。");
}

QString JarMissingMessage(const QString& jar) {
    return QStringLiteral("検査プログラム %1 が見つかりません。").arg(jar);
}

QString ServiceFailedMessage(const QString& detail) {
    return QStringLiteral("検査プログラムを起動できませんでした。%1").arg(detail);
}

namespace {
// A port of 127.0.0.1 that nothing listens on now.
quint16 freePort() {
    // Port 0 lets the system choose the port. The probe closes when it goes out of scope, which
    // frees the port for Java to bind. If another program takes it first, finished relaunches on a
    // new port.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

CheckService::CheckService(ServiceOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

CheckService::~CheckService() {
    // Cleared first, so that neither Stop nor process signals during destruction call back into an
    // owner that is going away.
    onReady = nullptr;
    onFailed = nullptr;
    Stop();
}

qint64 CheckService::ProcessId() const { return process_ ? process_->processId() : 0; }

void CheckService::Start() {
    // Only Stopped and Failed start anew, so a service that failed can be started again.
    if (state_ == State::Starting || state_ == State::Ready)
        return;
    error_.clear();
    if (!QFileInfo(options_.jar).isFile()) {
        fail(JarMissingMessage(options_.jar));
        return;
    }
    // Reset here rather than in launch, so relaunches after a taken port count toward the limit in
    // finished.
    portTries_ = 0;
    launch();
}

void CheckService::launch() {
    state_ = State::Starting;
    output_.clear();
    port_ = freePort();
    ++portTries_;
    // Each launch gets a fresh process object; the previous one is deleted.
    delete process_;
    process_ = new QProcess(this);
    // Merged so that start-up errors written to stderr, such as a class-version error, reach
    // output_.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The JVM dies with this process, however it ends.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The size limit is passed in bytes: the default of 16 megabytes becomes 16 << 20 = 16777216.
    const QStringList arguments = {
        QStringLiteral("-Xmx%1m").arg(options_.heapMegabytes),
        QStringLiteral("-Xss4m"), // the schema's deep recursion needs more than the default
        QStringLiteral("-XX:+UseSerialGC"),
        QStringLiteral("-XX:TieredStopAtLevel=1"),
        QStringLiteral("-Dnu.validator.servlet.bind-address=127.0.0.1"),
        QStringLiteral("-Dnu.validator.servlet.max-file-size=%1").arg(qint64(options_.maxDocumentMegabytes) << 20),
        QStringLiteral("-cp"),
        options_.jar,
        QStringLiteral("nu.validator.servlet.Main"),
        QString::number(port_)};
    connect(process_, &QProcess::readyRead, this, &CheckService::readOutput);
    connect(process_, &QProcess::finished, this, &CheckService::finished);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only a failure to start (no runnable java) means Java is missing. Every other outcome
        // reaches finished.
        if (e == QProcess::FailedToStart)
            fail(NeedsJavaMessage());
    });
    // Created once and reused by every launch. Its timeout acts only while the state is still
    // Starting.
    if (!startTimer_) {
        startTimer_ = new QTimer(this);
        startTimer_->setSingleShot(true);
        connect(startTimer_, &QTimer::timeout, this, [this] {
            if (state_ == State::Starting) {
                Stop();
                fail(ServiceFailedMessage(QStringLiteral("（時間切れ）")));
            }
        });
    }
    // Restarted on each launch, so a relaunch gets the full timeout again.
    startTimer_->start(options_.startTimeoutMs);
    process_->start(options_.java, arguments);
}

void CheckService::readOutput() {
    const QByteArray more = process_->readAll();
    // The data is read even when it is discarded, so the buffer does not grow.
    if (state_ != State::Starting)
        return; // the service's log, once running, is of no use here
    output_ += more;
    // Above 64 KiB only the last 32 KiB is kept. The ready line is searched in the accumulated
    // text, so a line split across reads is still found.
    if (output_.size() > (64 << 10))
        output_ = output_.right(32 << 10);
    if (output_.contains("Checker service started at")) {
        state_ = State::Ready;
        startTimer_->stop();
        output_.clear();
        if (onReady)
            onReady();
    }
}

void CheckService::finished() {
    // After Stop or fail, the end of the process is no longer news.
    if (state_ == State::Stopped || state_ == State::Failed)
        return;
    if (state_ == State::Ready) {
        // Died while running: the next check starts it again.
        state_ = State::Stopped;
        return;
    }
    // Adds any output not read yet, so the last line reported is the final one.
    const QByteArray said = output_ + (process_ ? process_->readAll() : QByteArray());
    if (said.contains("UnsupportedClassVersionError")) {
        fail(JavaTooOldMessage());
    } else if (state_ == State::Starting && said.contains("Address already in use") && portTries_ < 3) {
        launch(); // another program took the port meanwhile
    } else {
        // Ended while running, or could not start: the caller may start
        // it once more.
        QString last = QString::fromLocal8Bit(said.trimmed()).section(QLatin1Char('\n'), -1);
        fail(ServiceFailedMessage(last.left(200)));
    }
}

void CheckService::fail(const QString& message) {
    // The guard makes onFailed fire once per failure, even when both the timeout and finished
    // report it.
    if (state_ == State::Failed)
        return;
    state_ = State::Failed;
    error_ = message;
    if (startTimer_)
        startTimer_->stop();
    if (onFailed)
        onFailed(message);
}

void CheckService::Stop() {
    if (startTimer_)
        startTimer_->stop();
    if (process_ && process_->state() != QProcess::NotRunning) {
        // Disconnected first, so the process's end does not reach finished or readOutput. Stop can
        // block for up to 2.5 seconds in total.
        disconnect(process_, nullptr, this, nullptr);
        process_->terminate();
        if (!process_->waitForFinished(1500)) {
            process_->kill();
            process_->waitForFinished(1000);
        }
    }
    // Failed is kept, so GetState and Error still say why the service cannot run.
    if (state_ != State::Failed)
        state_ = State::Stopped;
}

} // namespace larkspur::check
