/*
 * Works out where settings and shipped files live, and parses the command line. LocateAppPlaces
 * takes every outside fact as an argument and reaches the file system only through FileProbe, so
 * it can run against any tree. ThisAppPlaces supplies the real executable path, environment and
 * file system.
 */
#include "platform/AppPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace larkspur {

FileProbe FileProbe::Real() {
    return {[](const QString& p) {
                const QFileInfo info(p);
                // isSymLink catches a dangling link, for which exists() follows the link and
                // returns false.
                return info.exists() || info.isSymLink();
            },
            [](const QString& p) { return QFileInfo(p).isDir(); },
            [](const QString& p) {
                // Creating a file in a folder needs both write and search permission on it.
                return QFileInfo(p).isDir() && ::access(QFile::encodeName(p).constData(), W_OK | X_OK) == 0;
            }};
}

AppPlaces LocateAppPlaces(const QString& executable, const QString& xdgConfigHome, const QString& home,
                          const FileProbe& probe) {
    const QFileInfo exe(executable);
    const QString folder = exe.absolutePath();
    // For /usr/bin/larkspur this is /usr/share/larkspur; cleanPath folds the "..".
    const QString share = QDir::cleanPath(folder + QStringLiteral("/../share/larkspur"));
    const bool installed = probe.isDir(share);
    AppPlaces places;
    places.dataDir = installed ? share : folder;
    places.defaults = places.dataDir + QStringLiteral("/larkspur-default.ini");
    places.help = places.dataDir + QStringLiteral("/larkspur.html");
    // completeBaseName drops only the last suffix: /opt/lk/larkspur gives /opt/lk/larkspur.ini.
    const QString beside = folder + u'/' + exe.completeBaseName() + QStringLiteral(".ini");
    // An existing settings file beside the executable is used even by an installed copy.
    if (probe.exists(beside) || (!installed && probe.writableDir(folder))) {
        places.settings = beside;
        return places;
    }
    // The XDG base directory rules: a relative or empty value is ignored.
    const QString config =
        xdgConfigHome.startsWith(u'/') ? xdgConfigHome : QDir::cleanPath(home + QStringLiteral("/.config"));
    // A relative XDG_CONFIG_HOME such as "cfg" falls back to home plus /.config.
    places.settings = config + QStringLiteral("/larkspur/larkspur.ini");
    return places;
}

AppPlaces ThisAppPlaces() {
    return LocateAppPlaces(QCoreApplication::applicationFilePath(), qEnvironmentVariable("XDG_CONFIG_HOME"),
                           QDir::homePath(), FileProbe::Real());
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool options = true;
    for (const QString& a : arguments) {
        // Only the first "--" ends the options; a later one is a file name.
        if (options && a == u"--") {
            options = false;
        } else if (options && a == u"--help") {
            // Each flag is set only when the other is unset, so the first wins: "--version --help"
            // leaves only version set.
            line.help = !line.version;
        } else if (options && a == u"--version") {
            line.version = !line.help;
        } else if (options && a == u"--check") {
            line.check = true;
        } else {
            // Unknown options such as "-x" are taken as file names too.
            line.files << a;
        }
    }
    return line;
}

QString UsageText() {
    return QStringLiteral("使い方: larkspur [オプション] [--] [ファイル...]\n"
                          "HTML ソースエディタ Larkspur を起動し、指定したファイルを開きます。\n"
                          "\n"
                          "  --help     この説明を表示して終了します\n"
                          "  --version  バージョンを表示して終了します\n"
                          "  --check    ウィンドウを開かずにファイルを検査し、見つかった問題を\n"
                          "             「ファイル:行:列: 種類: 内容」の形で表示します\n"
                          "             （終了コード: 0 エラーなし、1 エラーあり、2 検査できない）\n"
                          "  --         これより後の引数はすべてファイル名として扱います\n"
                          "\n"
                          "設定ファイル: ~/.config/larkspur/larkspur.ini（インストールしたとき）、\n"
                          "または実行ファイルと同じ場所の larkspur.ini\n");
}

QString VersionText() { return QStringLiteral("Larkspur 2.43\n"); }

} // namespace larkspur
