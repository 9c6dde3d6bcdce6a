// The page checker as a local HTTP service: the Nu Html Checker's servlet
// (nu.validator.servlet.Main in vnu.jar) on a free port of 127.0.0.1, run by
// Java with a capped heap, started in the background when the first check
// needs it and ended by its process id with this object. The JVM is also
// told to die with this process (a parent-death signal), so a program that
// is killed leaves no checker behind.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QProcess;
class QTimer;

namespace larkspur::check {

struct ServiceOptions {
    QString java = QStringLiteral("java");
    QString jar;
    int heapMegabytes = 384;
    // The largest document the service takes.
    int maxDocumentMegabytes = 16;
    // How long the start may take before it counts as failed.
    int startTimeoutMs = 90000;
};

// The options of this program: the jar among the shipped files.
ServiceOptions DefaultServiceOptions();

// Why the service cannot run, for the user.
QString NeedsJavaMessage();
QString JavaTooOldMessage();
QString JarMissingMessage(const QString& jar);
QString ServiceFailedMessage(const QString& detail);

class CheckService : public QObject {
public:
    enum class State { Stopped, Starting, Ready, Failed };

    explicit CheckService(ServiceOptions options, QObject* parent = nullptr);
    ~CheckService() override;

    // Starts the service unless it is starting or running. `onReady` or
    // `onFailed` (with a message for the user) follow, once per start.
    void Start();
    // Ends the service (SIGTERM, then SIGKILL after a moment).
    void Stop();
    State GetState() const { return state_; }
    quint16 Port() const { return port_; }
    qint64 ProcessId() const;
    QString Error() const { return error_; }

    std::function<void()> onReady;
    std::function<void(const QString&)> onFailed;

private:
    void launch();
    void fail(const QString& message);
    void readOutput();
    void finished();

    ServiceOptions options_;
    QProcess* process_ = nullptr;
    QTimer* startTimer_ = nullptr;
    State state_ = State::Stopped;
    quint16 port_ = 0;
    int portTries_ = 0;
    QByteArray output_; // what the JVM printed while starting
    QString error_;
};

} // namespace larkspur::check
