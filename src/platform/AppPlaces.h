// Where the program keeps its settings and finds its shipped files, and what
// its command line asks for.
//
// A copy run from its own folder (build/, a portable folder) keeps its
// settings beside the executable, as "larkspur.ini". An installed copy
// (bin/larkspur with share/larkspur/ beside bin/) keeps them where Linux
// keeps a user's settings: $XDG_CONFIG_HOME/larkspur/larkspur.ini, or
// ~/.config/larkspur/larkspur.ini.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace larkspur {

struct FileProbe {
    // Something, of any kind, is at the path (a dangling symbolic link too).
    std::function<bool(const QString&)> exists;
    std::function<bool(const QString&)> isDir;
    // The folder exists and this user may create files in it.
    std::function<bool(const QString&)> writableDir;
    // The probe of the real file system.
    static FileProbe Real();
};

struct AppPlaces {
    QString settings; // the settings file
    QString defaults; // read instead while `settings` does not exist
    QString help;     // the help page
    QString dataDir;  // the shipped data files
};

// `xdgConfigHome` and `home` as the environment gives them.
//  - settings: the executable's path with ".ini" when that exists; else,
//    unless the program is installed, when the executable's folder is
//    writable; else larkspur/larkspur.ini under $XDG_CONFIG_HOME when that is
//    an absolute path, or under ~/.config.
//  - the shipped files (default settings "larkspur-default.ini", the help
//    page "larkspur.html") lie beside the executable in a build, in
//    ../share/larkspur/ when installed.
// "Installed" means share/larkspur/ lies beside the executable's folder:
// write permission alone cannot tell (root may write to /usr/bin).
AppPlaces LocateAppPlaces(const QString& executable, const QString& xdgConfigHome, const QString& home,
                          const FileProbe& probe);

// The places of this process.
AppPlaces ThisAppPlaces();

struct CommandLine {
    bool help = false;
    bool version = false;
    bool check = false; // check the files, no window
    QStringList files;
};

// "--help" and "--version" (the first of them wins) and "--check" before a
// "--"; after "--", and for anything else, file names.
CommandLine ParseCommandLine(const QStringList& arguments);

// What --help and --version print.
QString UsageText();
QString VersionText();

} // namespace larkspur
