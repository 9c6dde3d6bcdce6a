// Where the settings live (beside a build, under the config folder when
// installed), the first start from the shipped defaults, and the command
// line's options.
#include "app/FrameForm.h"
#include "app/Settings.h"
#include "browser/BrowserLink.h"
#include "documents/EditForm.h"
#include "platform/AppPlaces.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QtTest>

using namespace larkspur;

// Tests where the program looks for its settings, defaults and help page, how it reads its command
// line, and what a first start takes from the shipped defaults. The locate rows describe a file
// system as lists of strings, which a FileProbe answers from instead of the disk. The first-start
// tests build a shipped folder or a search path in a temporary directory and construct a
// TFrameForm against it with a ScriptedUi and a RecordingShell. They then check the fields the
// form fills, and the settings file that exists only after the form has closed.
class TestAppPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locate_data();
    void locate();
    void commandLine_data();
    void commandLine();
    void firstStartFromTheShippedDefaults();
    void colourFileStaysShippedWhenNoCopyCanBeMade();
    void firstStartFindsTheBrowsersOnThePath();
    void settingsThatCannotBeWritten_data();
    void settingsThatCannotBeWritten();
};

void TestAppPlaces::locate_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("present"); // paths that exist; a trailing '/' marks a folder
    // Folders the probe reports writable, matched exactly, without a trailing slash.
    QTest::addColumn<QStringList>("writable");
    // Passed as the XDG config home; the empty rows show the fallback to .config under the home
    // folder.
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("defaults");
    const QString home = "/home/u";
    // A writable folder beside the program keeps the settings there, named after the program.
    QTest::newRow("build folder") << "/src/build/larkspur" << QStringList{"/src/build/"} << QStringList{"/src/build"}
                                  << ""
                                  << "/src/build/larkspur.ini"
                                  << "/src/build/larkspur-default.ini";
    // An existing settings file beside the program is used although its folder is read-only.
    QTest::newRow("portable copy with its file, folder read-only")
        << "/opt/ls/larkspur" << QStringList{"/opt/ls/", "/opt/ls/larkspur.ini"} << QStringList{} << ""
        << "/opt/ls/larkspur.ini"
        << "/opt/ls/larkspur-default.ini";
    // A share/larkspur folder beside the program's parent folder marks an installed copy: defaults
    // come from there and settings go under the home's config folder.
    QTest::newRow("installed") << "/usr/bin/larkspur" << QStringList{"/usr/bin/", "/usr/share/larkspur/"}
                               << QStringList{} << ""
                               << "/home/u/.config/larkspur/larkspur.ini"
                               << "/usr/share/larkspur/larkspur-default.ini";
    // A writable program folder does not matter once the copy is installed; the absolute XDG
    // folder takes the settings.
    QTest::newRow("installed, writable by root")
        << "/usr/bin/larkspur" << QStringList{"/usr/bin/", "/usr/share/larkspur/"} << QStringList{"/usr/bin"}
        << "/root/cfg"
        << "/root/cfg/larkspur/larkspur.ini"
        << "/usr/share/larkspur/larkspur-default.ini";
    // The share folder follows the program's own prefix: /tmp/d/usr/local/bin gives
    // /tmp/d/usr/local/share/larkspur.
    QTest::newRow("installed under a prefix")
        << "/tmp/d/usr/local/bin/larkspur" << QStringList{"/tmp/d/usr/local/share/larkspur/"} << QStringList{} << "/x"
        << "/x/larkspur/larkspur.ini"
        << "/tmp/d/usr/local/share/larkspur/larkspur-default.ini";
    QTest::newRow("relative XDG_CONFIG_HOME is ignored")
        << "/usr/bin/larkspur" << QStringList{"/usr/share/larkspur/"} << QStringList{} << "cfg"
        << "/home/u/.config/larkspur/larkspur.ini"
        << "/usr/share/larkspur/larkspur-default.ini";
    QTest::newRow("an old settings file beside the installed program still counts")
        << "/usr/bin/larkspur" << QStringList{"/usr/share/larkspur/", "/usr/bin/larkspur.ini"} << QStringList{} << ""
        << "/usr/bin/larkspur.ini"
        << "/usr/share/larkspur/larkspur-default.ini";
    // No share folder and no writable folder: settings go under the home config, while defaults
    // stay beside the program.
    QTest::newRow("read-only folder, not installed")
        << "/media/cd/larkspur" << QStringList{"/media/cd/"} << QStringList{} << ""
        << "/home/u/.config/larkspur/larkspur.ini"
        << "/media/cd/larkspur-default.ini";
    // The settings file takes the program's base name ("lark" gives lark.ini), but the defaults
    // keep their fixed name.
    QTest::newRow("renamed program") << "/src/b/lark" << QStringList{"/src/b/"} << QStringList{"/src/b"} << ""
                                     << "/src/b/lark.ini"
                                     << "/src/b/larkspur-default.ini";
}

void TestAppPlaces::locate() {
    QFETCH(QString, executable);
    QFETCH(QStringList, present);
    QFETCH(QStringList, writable);
    QFETCH(QString, xdg);
    QFETCH(QString, settings);
    QFETCH(QString, defaults);
    // The first test accepts a path listed either as a file or as a folder, the second only
    // trailing-slash entries, and the third the writable list.
    FileProbe probe{[&](const QString& p) { return present.contains(p) || present.contains(p + u'/'); },
                    [&](const QString& p) { return present.contains(p + u'/'); },
                    [&](const QString& p) { return writable.contains(p); }};
    const AppPlaces places = LocateAppPlaces(executable, xdg, "/home/u", probe);
    QCOMPARE(places.settings, settings);
    QCOMPARE(places.defaults, defaults);
    // The help page is expected beside the defaults, e.g. /usr/share/larkspur/larkspur.html.
    QCOMPARE(places.help, QFileInfo(defaults).absolutePath() + "/larkspur.html");
}

void TestAppPlaces::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("files") << QStringList{"a.html", "b c.css"} << false << false << QStringList{"a.html", "b c.css"};
    QTest::newRow("--help") << QStringList{"--help"} << true << false << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << false << true << QStringList{};
    // Only the first of --version and --help takes effect.
    QTest::newRow("first wins") << QStringList{"--version", "--help"} << false << true << QStringList{};
    // Options are still recognised after file names.
    QTest::newRow("after files") << QStringList{"a.html", "--help"} << true << false << QStringList{"a.html"};
    // After "--" every argument, a later "--" too, is a file name.
    QTest::newRow("-- ends the options") << QStringList{"--", "--help", "--"} << false << false
                                         << QStringList{"--help", "--"};
    // Only the exact long options count; "-h", "--x" and "-" are opened as files.
    QTest::newRow("other dashes are names")
        << QStringList{"-h", "--x", "-"} << false << false << QStringList{"-h", "--x", "-"};
}

void TestAppPlaces::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(QStringList, files);
    const CommandLine line = ParseCommandLine(arguments);
    QCOMPARE(line.help, help);
    QCOMPARE(line.version, version);
    QCOMPARE(line.files, files);
    // These texts do not depend on the arguments, so every row checks them.
    QVERIFY(UsageText().startsWith("使い方: larkspur"));
    QCOMPARE(VersionText(), QString("Larkspur 2.43\n"));
}

void TestAppPlaces::firstStartFromTheShippedDefaults() {
    QTemporaryDir dir;
    const QString shipped = dir.filePath("share/larkspur");
    QVERIFY(QDir().mkpath(shipped));
    QVERIFY(QFile::copy(LARKSPUR_SOURCE_DIR "/data/larkspur-default.ini", shipped + "/larkspur-default.ini"));
    for (const char* name : {"tagdefs.ini", "sentences.ini", "plugins.ini", "colors.ini", "template.html"}) {
        QVERIFY(QFile::copy(QString(LARKSPUR_SOURCE_DIR "/data/") + name, shipped + u'/' + name));
        // The shipped files are read-only, so any file the form must write has to be a copy
        // elsewhere.
        QFile::setPermissions(shipped + u'/' + name, QFile::ReadOwner | QFile::ReadOther);
    }
    const QString settings = dir.filePath("config/larkspur/larkspur.ini");
    ScriptedUi ui;
    RecordingShell shell;
    {
        // The inner block destroys the form before the settings file is read below.
        TFrameForm frame(ui, shell, settings, {}, shipped + "/larkspur-default.ini");
        QCOMPARE(frame.InsPath, shipped + "/tagdefs.ini");
        QCOMPARE(frame.TextPath, shipped + "/sentences.ini");
        QCOMPARE(frame.PluginPath, shipped + "/plugins.ini");
        QCOMPARE(frame.TempletePath, shipped + "/template.html");
        // The colour names are written back: the palette gets a copy of its own.
        QCOMPARE(frame.RGBPath, dir.filePath("config/larkspur/colors.ini"));
        QVERIFY(QFileInfo(frame.RGBPath).isWritable());
        QCOMPARE(ReadFileBytes(frame.RGBPath), ReadFileBytes(shipped + "/colors.ini"));
        QVERIFY(!QFileInfo::exists(settings)); // nothing written before the close
        // Today's defaults: lower case, an installed Japanese monospace font,
        // dialogs at home, most of the screen, documents maximized.
        QVERIFY(frame.UseSmall);
        QVERIFY(FontInstalled(frame.FontName));
        QCOMPARE(frame.FontName, JapaneseMonospaceFamily());
        QCOMPARE(frame.OpenDialogFolder, QDir::homePath());
        QCOMPARE(frame.SaveDialogFolder, QDir::homePath());
        QVERIFY(frame.LineNumbers);
        const QRect available = frame.screen()->availableGeometry();
        // Nine tenths of the available area, centred: 1920×1040 available gives a 1728×936 window.
        QCOMPARE(frame.geometry().size(), available.size() * 0.9);
        QCOMPARE(frame.geometry().center(), available.center());
        frame.show();
        QVERIFY(frame.NewEditForm()->isMaximized());
        QVERIFY(frame.close());
    }
    // Nothing was asked of the user beyond what the script expected.
    QVERIFY(ui.unexpected.isEmpty());
    // The settings folder was made at the close; the next start reads it.
    IniFile ini(settings);
    QCOMPARE(ini.ReadString("Parette", "InsPath", {}), shipped + "/tagdefs.ini");
    QCOMPARE(ini.ReadString("Parette", "RGBPath", {}), dir.filePath("config/larkspur/colors.ini"));
    // With the defaults gone, the second start can only get InsPath from the settings written at
    // the close.
    QVERIFY(QFile::remove(shipped + "/larkspur-default.ini"));
    TFrameForm again(ui, shell, settings, {}, shipped + "/larkspur-default.ini");
    QCOMPARE(again.InsPath, shipped + "/tagdefs.ini");
}

void TestAppPlaces::colourFileStaysShippedWhenNoCopyCanBeMade() {
    QTemporaryDir dir;
    QVERIFY(WriteFileBytes(dir.filePath("colors.ini"), "[ColorName]\r\n"));
    QVERIFY(WriteFileBytes(dir.filePath("blocker"), "a file, not a folder"));
    FrameSettings s;
    s.RGBPath = "colors.ini";
    s.InsPath = "/abs/tagdefs.ini";
    // The config folder cannot be made because "blocker" is a file, so the colour file is not
    // copied: the relative RGBPath is resolved against the defaults folder, and the absolute
    // InsPath is left as it was.
    AdoptDefaultSettings(s, dir.path(), dir.filePath("blocker/larkspur"));
    QCOMPARE(s.RGBPath, dir.filePath("colors.ini"));
    QCOMPARE(s.InsPath, QString("/abs/tagdefs.ini"));
}

void TestAppPlaces::firstStartFindsTheBrowsersOnThePath() {
    QTemporaryDir dir;
    QVERIFY(QFile::copy(LARKSPUR_SOURCE_DIR "/data/larkspur-default.ini", dir.filePath("larkspur-default.ini")));
    // A search path of its own: two folders, one program not executable.
    QVERIFY(QDir(dir.path()).mkpath("bin1") && QDir(dir.path()).mkpath("bin2"));
    // Each program is a stub script; only the owner's execute bit differs.
    auto program = [&](const QString& name, bool executable) {
        const QString path = dir.filePath(name);
        QVERIFY(WriteFileBytes(path, "#!/bin/sh\n"));
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
    };
    // Not executable, so it is passed over although it is first on the path.
    program("bin1/chromium", false);
    program("bin1/vivaldi", true);
    program("bin2/google-chrome", true);
    program("bin2/firefox-esr", true);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.filePath("bin1") + u':' + dir.filePath("bin2")));
    const QString settings = dir.filePath("config/larkspur.ini");
    ScriptedUi ui;
    RecordingShell shell;
    {
        TFrameForm frame(ui, shell, settings, {}, dir.filePath("larkspur-default.ini"));
        // The slots follow a preference among known names, not path order: bin2's google-chrome
        // comes before bin1's vivaldi.
        QCOMPARE(frame.IEPath, dir.filePath("bin2/google-chrome"));
        QCOMPARE(frame.NNPath, dir.filePath("bin2/firefox-esr"));
        QCOMPARE(frame.BrowserList, QStringList({dir.filePath("bin2/google-chrome"), dir.filePath("bin1/vivaldi"),
                                                 dir.filePath("bin2/firefox-esr")}));
        // The Browser menu and the slot buttons are there at once.
        frame.UpdateActions();
        QVERIFY(frame.Action("BrowserIE")->isEnabled());
        QVERIFY(frame.Action("BrowserNN")->isEnabled());
        QCOMPARE(frame.Browser->BrowserActions().size(), 3);
        frame.show();
        QVERIFY(frame.close());
    }
    // Later starts keep what the user has set, an emptied slot too.
    {
        IniFile ini(settings);
        // The section is replaced by a single user entry, and the IE and NN slots are left empty.
        ini.EraseSection("Browser");
        ini.WriteString("Browser", "0", "/opt/mine/browser");
        QCOMPARE(ini.UpdateFile(), QString());
    }
    // Chromium is now executable, so the next start would find it on the path if it searched
    // again.
    program("bin1/chromium", true);
    {
        TFrameForm frame(ui, shell, settings, {}, dir.filePath("larkspur-default.ini"));
        QCOMPARE(frame.IEPath, QString());
        QCOMPARE(frame.NNPath, QString());
        QCOMPARE(frame.BrowserList, QStringList({"/opt/mine/browser"}));
    }
    qputenv("PATH", oldPath);
    QVERIFY(ui.unexpected.isEmpty());
}

void TestAppPlaces::settingsThatCannotBeWritten_data() {
    QTest::addColumn<QString>("settings"); // under the temporary folder
    QTest::addColumn<QString>("link");     // a symbolic link there first, to this target
    QTest::addColumn<bool>("written");     // else "… に書き込めません" and the window stays
    // The config folder cannot be created under a plain file.
    QTest::newRow("config folder under a file") << "blocker/larkspur/larkspur.ini"
                                                << "" << false;
    // Writing through the link needs a folder that does not exist.
    QTest::newRow("dangling link into a missing folder") << "larkspur.ini"
                                                         << "gone/larkspur.ini" << false;
    // The link's folder exists, so the save creates real.ini through it and the link stays a link.
    QTest::newRow("dangling link, its folder exists") << "larkspur.ini"
                                                      << "real.ini" << true;
}

void TestAppPlaces::settingsThatCannotBeWritten() {
    QFETCH(QString, settings);
    QFETCH(QString, link);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(WriteFileBytes(dir.filePath("blocker"), "a file, not a folder"));
    const QString path = dir.filePath(settings);
    if (!link.isEmpty())
        QVERIFY(QFile::link(dir.filePath(link), path));
    ScriptedUi ui;
    RecordingShell shell;
    // Error reports go to the scripted interface for the test and are detached again afterwards.
    SetExceptionReportUi(&ui);
    {
        TFrameForm frame(ui, shell, path);
        frame.show();
        if (!written)
            ui.AnswerButton(MsgResult::No); // stay rather than end without the settings
        QCOMPARE(frame.close(), written);
        if (!written) {
            // Two messages in this order: the failure naming the path, then the question whether
            // to quit without saving.
            QCOMPARE(ui.Texts(), (QStringList{path + " に書き込めません", "設定を保存せずに終了しますか？"}));
            QVERIFY(frame.isVisible());
            ui.messages.clear();
            if (!link.isEmpty())
                QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(link)).path()));
            else
                QVERIFY(QFile::remove(dir.filePath("blocker")));
            QVERIFY(frame.close());
        }
    }
    SetExceptionReportUi(nullptr);
    QVERIFY(ui.unexpected.isEmpty());
    QVERIFY(ui.messages.empty());
    // Checked after the form is destroyed: the file exists, and for the link rows it is still
    // reached through the link.
    QVERIFY(QFileInfo(path).isFile());
    if (!link.isEmpty())
        QVERIFY(QFileInfo(path).isSymLink());
}

QTEST_MAIN(TestAppPlaces)
#include "tst_appplaces.moc"
