#include "support/TestEnv.h"

#include "platform/Application.h"
#include "platform/FontFit.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <sys/mount.h>

namespace larkspur {

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TmpfsMount::TmpfsMount(const QString& folder, qint64 bytes, bool readOnly) : folder_(QFile::encodeName(folder)) {
    if (!QDir().mkpath(folder))
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    mounted_ = mount("tmpfs", folder_.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, options.constData()) == 0;
}

TmpfsMount::~TmpfsMount() {
    if (mounted_)
        umount2(folder_.constData(), MNT_DETACH);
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
