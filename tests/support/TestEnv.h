// Helpers shared by the window-level tests.
#pragma once

#include "app/FrameForm.h"
#include "platform/Shell.h"
#include "support/ScriptedUi.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace larkspur {

bool WriteFileBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadFileBytes(const QString& path);
// A loopback port that nothing listens on at the moment.
int FreeLoopbackPort();
// A size or place a form gives in design pixels, as drawn with the font of
// `w` (platform/FontFit.h).
QSize Designed(const QWidget* w, QSize design);
QRect Designed(const QWidget* w, QRect design);

// A small file system of its own (tmpfs) mounted on `folder`, which is
// created, for the cases of a full disk or a read-only file system. Mounting
// needs root; Mounted() says whether it worked. Unmounted when destroyed.
class TmpfsMount {
public:
    TmpfsMount(const QString& folder, qint64 bytes, bool readOnly = false);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool Mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// Records what would be opened or started.
class RecordingShell : public Shell {
public:
    QList<QUrl> opened;
    QList<QStringList> started;
    bool OpenUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        started << (QStringList() << program << arguments);
        return true;
    }
};

// A main window over a temporary settings file, with scripted dialogs.
struct FrameFixture {
    QTemporaryDir dir;
    ScriptedUi ui;
    RecordingShell shell;
    std::unique_ptr<TFrameForm> frame;

    QString SettingsPath() const { return dir.filePath("larkspur.ini"); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Creates (or re-creates, as at a restart) the window and shows it.
    TFrameForm& Start(const QStringList& arguments = {}, bool show = true);
    // Closes the window as the user would; true if it closed.
    bool Close();
};

} // namespace larkspur
