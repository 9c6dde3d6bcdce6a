#include "support/TestEnv.h"

#include "platform/Application.h"
#include "platform/FontFit.h"

#include <QFile>
#include <QTcpServer>

namespace larkspur {

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int FreeLoopbackPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QSize Designed(const QWidget* w, QSize design) { return ScaleFor(w->font()).Map(design); }

QRect Designed(const QWidget* w, QRect design) { return ScaleFor(w->font()).Map(design); }

TFrameForm& FrameFixture::Start(const QStringList& arguments, bool show) {
    frame.reset();
    SetExceptionReportUi(&ui);
    frame = std::make_unique<TFrameForm>(ui, shell, SettingsPath(), arguments);
    if (show)
        frame->show();
    return *frame;
}

bool FrameFixture::Close() { return frame->close(); }

} // namespace larkspur
