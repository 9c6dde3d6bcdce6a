#include "app/Startup.h"

#include "app/FrameForm.h"
#include "check/CheckCommand.h"
#include "platform/AppPlaces.h"
#include "platform/Application.h"
#include "platform/InstanceLock.h"
#include "platform/Shell.h"
#include "platform/TerminationSignal.h"
#include "platform/Ui.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace larkspur {

int StartLarkspur(Ui& ui, Shell& shell, const StartOptions& options, const std::function<int()>& runLoop) {
    InstanceLock lock(options.lockPath);
    if (!lock.TryLock()) {
        ui.MessageBox(nullptr, QStringLiteral("Larkspurは既に起動しています"), QStringLiteral("Larkspur警告"),
                      MsgIcon::Stop, MsgButtons::Ok);
        return 1;
    }
    SetExceptionReportUi(&ui);
    int result = 0;
    {
        TFrameForm frame(ui, shell, options.settingsPath, options.arguments, options.defaultsPath);
        // A session's end (SIGTERM) closes the window as the user would, once
        // no box is open over a command.
        TerminationSignal term([&frame] { frame.EndSession(); });
        frame.show();
        result = runLoop();
    }
    SetExceptionReportUi(nullptr);
    return result;
}

QString SkippedFilesNote(const QStringList& names) {
    constexpr int kShown = 3;
    QString note = QStringLiteral("開けないファイルを飛ばしました: ") + names.mid(0, kShown).join(QStringLiteral("、"));
    if (names.size() > kShown)
        note += QStringLiteral(" ほか %1 件").arg(names.size() - kShown);
    return note;
}

int LarkspurMain(int argc, char** argv) {
    // --help and --version answer before anything else: no window, no lock,
    // no settings.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const CommandLine asked = ParseCommandLine(raw);
    if (asked.help || asked.version) {
        std::fputs((asked.help ? UsageText() : VersionText()).toLocal8Bit().constData(), stdout);
        return 0;
    }
    // --check runs beside an open Larkspur: no window, no lock, no settings.
    if (asked.check) {
        QCoreApplication core(argc, argv);
        if (asked.files.isEmpty()) {
            std::fputs("larkspur: --check には検査するファイルを指定してください\n", stderr);
            return 2;
        }
        const check::CommandResult r =
            check::RunCheckCommand(asked.files, check::DefaultServiceOptions(), check::MessageTranslator());
        std::fputs(r.out.toLocal8Bit().constData(), stdout);
        std::fputs(r.err.toLocal8Bit().constData(), stderr);
        return r.exitCode;
    }
    Application app(argc, argv);
    // Lets the desktop match the windows to the installed desktop entry
    // (Wayland has no window class).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.larkspur.Larkspur"));
    // The user interface is Japanese: Qt's own dialogs (files, colours,
    // fonts, printing) speak it too.
    QTranslator qtText;
    if (qtText.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtText);
    QtUi ui;
    DesktopShell shell;
    StartOptions options;
    options.lockPath = InstanceLock::DefaultPath();
    const AppPlaces places = ThisAppPlaces();
    options.settingsPath = places.settings;
    options.defaultsPath = places.defaults;
    options.arguments = ParseCommandLine(app.arguments().mid(1)).files;
    int code = StartLarkspur(ui, shell, options, [&] {
        app.exec();
        return 0;
    });
    return code;
}

} // namespace larkspur
