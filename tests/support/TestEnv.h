// Helpers shared by the window-level tests.
#pragma once

#include "app/FrameForm.h"
#include "browser/BrowserRules.h"
#include "platform/Shell.h"
#include "support/ScriptedUi.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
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

// Starts programs for real, each with `extra` arguments appended (a browser
// made headless), and ends them by their own process ids when destroyed.
class LaunchingShell : public Shell {
public:
    explicit LaunchingShell(QStringList extra) : extra_(std::move(extra)) {}
    ~LaunchingShell() override;
    LaunchingShell(const LaunchingShell&) = delete;
    LaunchingShell& operator=(const LaunchingShell&) = delete;
    int started = 0;
    bool OpenUrl(const QUrl&) override { return false; }
    bool StartProgram(const QString& program, const QStringList& arguments) override;

private:
    QStringList extra_;
    QList<QProcess*> processes_;
};

// A home folder of its own, empty, for as long as it lives: HOME points
// there and the XDG folders follow it.
class FreshHome {
public:
    FreshHome();
    ~FreshHome();
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QList<QPair<QByteArray, QByteArray>> saved_;
};

// A main window over a temporary settings file, with scripted dialogs.
// Kills the linked browser while a live-preview update of the active
// document is under way and types on: true once nothing is in flight any
// more, with at most one note in the status bar.
bool TypeWhileTheBrowserDies(TFrameForm& frame, BrowserSlot slot, QProcess& browser);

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
