/*
 * Maps WindowLayout and FrameSettings to sections and keys of the settings file and adjusts the
 * settings after a first start. ReadSettings reads each key, falling back on the default of a
 * fresh struct. WriteSettings writes each field back, with free text going through WriteExact so
 * that it reads back unchanged. The Browser and Palettes sections are erased before writing
 * because their number of keys varies. AdoptDefaultSettings resolves the shipped relative file
 * names and gives the user a writable colour file. AdoptFoundBrowsers fills only the browser
 * fields left empty.
 */
#include "app/Settings.h"

#include "browser/BrowserRules.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace larkspur {

namespace {
const QString kWindow = QStringLiteral("Window");
const QString kToolBar = QStringLiteral("ToolBar");
const QString kEditor = QStringLiteral("Editor");
const QString kEditHtml = QStringLiteral("EditHtml");
const QString kTag = QStringLiteral("Tag");
const QString kParette = QStringLiteral("Parette");
const QString kOther = QStringLiteral("Other");
const QString kBrowser = QStringLiteral("Browser");
const QString kDocuments = QStringLiteral("Documents");
const QString kPalettes = QStringLiteral("Palettes");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");

// Writes a string so that it reads back as it was: a value with blanks at an
// end, or one that begins and ends with the same quote character, is written
// inside double quotes, which the reader strips. Line breaks cannot be held
// by an INI line; they are written as blanks so that they never split the
// line into keys of their own.
void WriteExact(IniFile& ini, const QString& section, const QString& key, QString value) {
    // Line breaks become blanks before the quote test, so "a\n" turns into "a " and is then
    // quoted.
    for (QChar& c : value)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\v'; };
    // A value such as " x" is quoted because of its leading blank; an empty value is never quoted.
    bool needsQuotes = !value.isEmpty() && (blank(value.front()) || blank(value.back()));
    // A value such as 'a' or "a" is wrapped again, so the reader strips only the added outer pair;
    // a lone quote character has size 1 and stays bare.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        needsQuotes = true;
    ini.WriteString(section, key, needsQuotes ? u'"' + value + u'"' : value);
}
} // namespace

QString ToolBarKey(ToolBarId id) {
    // Indexed by ToolBarId, so the order must follow the enum and id must be below ToolBarCount.
    static const char* const keys[] = {"EditorBar", "BrowserBar", "HTMLBar", "ParetteBar"};
    return QString::fromLatin1(keys[id]);
}

void ReadSettings(const IniFile& ini, WindowLayout& layout, FrameSettings& s) {
    // Fresh structs supply the fallback value for every key that is missing.
    const WindowLayout defaults;
    const FrameSettings d;
    layout.State = ini.ReadInteger(kWindow, QStringLiteral("State"), defaults.State);
    // The geometry is read only for state 0; otherwise Width to Top keep whatever values the
    // caller passed in.
    layout.geometryRead = layout.State == 0;
    if (layout.geometryRead) {
        layout.Width = ini.ReadInteger(kWindow, QStringLiteral("Width"), defaults.Width);
        layout.Height = ini.ReadInteger(kWindow, QStringLiteral("Height"), defaults.Height);
        layout.Left = ini.ReadInteger(kWindow, QStringLiteral("Left"), defaults.Left);
        layout.Top = ini.ReadInteger(kWindow, QStringLiteral("Top"), defaults.Top);
    }
    for (int i = 0; i < ToolBarCount; ++i) {
        QString key = ToolBarKey(ToolBarId(i));
        const ToolBarPlace& def = defaults.bars[i];
        layout.bars[i].visible = ini.ReadBool(kToolBar, key, def.visible);
        // Each bar's position keys are its prefix plus Left or Top, e.g. "EditorBarLeft".
        layout.bars[i].left = ini.ReadInteger(kToolBar, key + QStringLiteral("Left"), def.left);
        layout.bars[i].top = ini.ReadInteger(kToolBar, key + QStringLiteral("Top"), def.top);
    }
    layout.StatusBar = ini.ReadBool(kToolBar, QStringLiteral("StatusBar"), defaults.StatusBar);

    s.BgColor = ini.ReadInteger(kEditor, QStringLiteral("BgColor"), d.BgColor);
    s.ImeBgColor = ini.ReadInteger(kEditor, QStringLiteral("ImeBgColor"), d.ImeBgColor);
    s.FontSize = ini.ReadInteger(kEditor, QStringLiteral("FontSize"), d.FontSize);
    s.FontName = ini.ReadString(kEditor, QStringLiteral("FontName"), d.FontName);
    s.FontColor = ini.ReadInteger(kEditor, QStringLiteral("FontColor"), d.FontColor);
    s.Wrap = ini.ReadBool(kEditor, QStringLiteral("Wrap"), d.Wrap);
    s.Highlight = ini.ReadBool(kEditor, QStringLiteral("Highlight"), d.Highlight);
    s.CheckWhileTyping = ini.ReadBool(kEditor, QStringLiteral("CheckWhileTyping"), d.CheckWhileTyping);
    s.InitialFolder = ini.ReadString(kEditor, QStringLiteral("InitialFolder"), d.InitialFolder);
    s.LineNumbers = ini.ReadBool(kEditor, QStringLiteral("LineNumbers"), d.LineNumbers);
    s.Folding = ini.ReadBool(kEditor, QStringLiteral("Folding"), d.Folding);
    s.CloseTags = ini.ReadBool(kEditor, QStringLiteral("CloseTags"), d.CloseTags);
    s.UseSmall = ini.ReadBool(kEditHtml, QStringLiteral("UseSmall"), d.UseSmall);
    s.ExtHtml = ini.ReadBool(kEditHtml, QStringLiteral("ExtHtml"), d.ExtHtml);
    s.ExtHtm = ini.ReadBool(kEditHtml, QStringLiteral("ExtHtm"), d.ExtHtm);
    s.ExtDefault = ini.ReadBool(kEditHtml, QStringLiteral("ExtDefault"), d.ExtDefault);
    s.TagFront = ini.ReadString(kTag, QStringLiteral("Front"), d.TagFront);
    s.TagRear = ini.ReadString(kTag, QStringLiteral("Rear"), d.TagRear);
    s.TextPath = ini.ReadString(kParette, QStringLiteral("TextPath"), d.TextPath);
    s.InsPath = ini.ReadString(kParette, QStringLiteral("InsPath"), d.InsPath);
    s.PluginPath = ini.ReadString(kParette, QStringLiteral("PluginPath"), d.PluginPath);
    s.RGBPath = ini.ReadString(kParette, QStringLiteral("RGBPath"), d.RGBPath);
    s.URLPath = ini.ReadString(kOther, QStringLiteral("URLPath"), d.URLPath);
    s.TempletePath = ini.ReadString(kOther, QStringLiteral("TempletePath"), d.TempletePath);
    s.DateFormat = ini.ReadString(kOther, QStringLiteral("DateFormat"), d.DateFormat);
    s.IEPath = ini.ReadString(kBrowser, QStringLiteral("IE"), d.IEPath);
    s.NNPath = ini.ReadString(kBrowser, QStringLiteral("NN"), d.NNPath);
    s.IEPort = ini.ReadInteger(kBrowser, QStringLiteral("IEPort"), d.IEPort);
    s.NNPort = ini.ReadInteger(kBrowser, QStringLiteral("NNPort"), d.NNPort);
    s.LivePreview = ini.ReadBool(kBrowser, QStringLiteral("LivePreview"), d.LivePreview);
    s.BrowserList.clear();
    // Numbered keys 0, 1, 2 and so on are read until the first empty or missing one; with keys 0,
    // 1 and 3 only two paths are read.
    for (int i = 0;; ++i) {
        QString path = ini.ReadString(kBrowser, QString::number(i), QString());
        if (path.isEmpty())
            break;
        s.BrowserList << path;
    }
    s.DocumentsMaximized = ini.ReadBool(kDocuments, QStringLiteral("Maximized"), d.DocumentsMaximized);
    // A palette's place is kept only when both of its keys hold numbers.
    s.PalettePlaces.clear();
    const QStringList keys = ini.ReadSection(kPalettes);
    for (const QString& key : keys) {
        // Only the Left key of each pair drives the loop; chopping "Left" from "TagLeft" gives the
        // name "Tag".
        if (!key.endsWith(kLeft, Qt::CaseInsensitive))
            continue;
        const QString name = key.chopped(kLeft.size());
        // The sentinel marks a key that is absent or not a number; a place is kept only when both
        // reads return something else.
        constexpr int kMissing = -1000000;
        const int left = ini.ReadInteger(kPalettes, name + kLeft, kMissing);
        const int top = ini.ReadInteger(kPalettes, name + kTop, kMissing);
        if (!name.isEmpty() && left != kMissing && top != kMissing)
            s.PalettePlaces.insert(name, QPoint(left, top));
    }
    s.FileHistory = ReadHistory(ini);
}

void WriteSettings(IniFile& ini, const WindowLayout& layout, const FrameSettings& s) {
    // Width to Top are written whatever the state is; reading uses them only when the state is 0.
    ini.WriteInteger(kWindow, QStringLiteral("State"), layout.State);
    ini.WriteInteger(kWindow, QStringLiteral("Width"), layout.Width);
    ini.WriteInteger(kWindow, QStringLiteral("Height"), layout.Height);
    ini.WriteInteger(kWindow, QStringLiteral("Left"), layout.Left);
    ini.WriteInteger(kWindow, QStringLiteral("Top"), layout.Top);
    for (int i = 0; i < ToolBarCount; ++i) {
        QString key = ToolBarKey(ToolBarId(i));
        ini.WriteBool(kToolBar, key, layout.bars[i].visible);
        ini.WriteInteger(kToolBar, key + QStringLiteral("Left"), layout.bars[i].left);
        ini.WriteInteger(kToolBar, key + QStringLiteral("Top"), layout.bars[i].top);
    }
    ini.WriteBool(kToolBar, QStringLiteral("StatusBar"), layout.StatusBar);

    ini.WriteInteger(kEditor, QStringLiteral("BgColor"), s.BgColor);
    ini.WriteInteger(kEditor, QStringLiteral("ImeBgColor"), s.ImeBgColor);
    ini.WriteInteger(kEditor, QStringLiteral("FontSize"), s.FontSize);
    WriteExact(ini, kEditor, QStringLiteral("FontName"), s.FontName);
    ini.WriteInteger(kEditor, QStringLiteral("FontColor"), s.FontColor);
    ini.WriteBool(kEditor, QStringLiteral("Wrap"), s.Wrap);
    ini.WriteBool(kEditor, QStringLiteral("Highlight"), s.Highlight);
    ini.WriteBool(kEditor, QStringLiteral("CheckWhileTyping"), s.CheckWhileTyping);
    WriteExact(ini, kEditor, QStringLiteral("InitialFolder"), s.InitialFolder);
    ini.WriteBool(kEditor, QStringLiteral("LineNumbers"), s.LineNumbers);
    ini.WriteBool(kEditor, QStringLiteral("Folding"), s.Folding);
    ini.WriteBool(kEditor, QStringLiteral("CloseTags"), s.CloseTags);
    ini.WriteBool(kEditHtml, QStringLiteral("UseSmall"), s.UseSmall);
    ini.WriteBool(kEditHtml, QStringLiteral("ExtHtml"), s.ExtHtml);
    ini.WriteBool(kEditHtml, QStringLiteral("ExtHtm"), s.ExtHtm);
    ini.WriteBool(kEditHtml, QStringLiteral("ExtDefault"), s.ExtDefault);
    WriteExact(ini, kTag, QStringLiteral("Front"), s.TagFront);
    WriteExact(ini, kTag, QStringLiteral("Rear"), s.TagRear);
    WriteExact(ini, kParette, QStringLiteral("TextPath"), s.TextPath);
    WriteExact(ini, kParette, QStringLiteral("InsPath"), s.InsPath);
    WriteExact(ini, kParette, QStringLiteral("PluginPath"), s.PluginPath);
    WriteExact(ini, kParette, QStringLiteral("RGBPath"), s.RGBPath);
    WriteExact(ini, kOther, QStringLiteral("URLPath"), s.URLPath);
    WriteExact(ini, kOther, QStringLiteral("TempletePath"), s.TempletePath);
    WriteExact(ini, kOther, QStringLiteral("DateFormat"), s.DateFormat);
    // Erasing first drops numbered entries from a longer earlier list: without it, a list of 2
    // written over one of 4 would read back as 4.
    ini.EraseSection(kBrowser);
    WriteExact(ini, kBrowser, QStringLiteral("IE"), s.IEPath);
    WriteExact(ini, kBrowser, QStringLiteral("NN"), s.NNPath);
    ini.WriteInteger(kBrowser, QStringLiteral("IEPort"), s.IEPort);
    ini.WriteInteger(kBrowser, QStringLiteral("NNPort"), s.NNPort);
    ini.WriteBool(kBrowser, QStringLiteral("LivePreview"), s.LivePreview);
    for (int i = 0; i < s.BrowserList.size(); ++i)
        WriteExact(ini, kBrowser, QString::number(i), s.BrowserList[i]);
    ini.WriteBool(kDocuments, QStringLiteral("Maximized"), s.DocumentsMaximized);
    // Erased so that palettes no longer in the map lose their keys.
    ini.EraseSection(kPalettes);
    for (auto it = s.PalettePlaces.cbegin(); it != s.PalettePlaces.cend(); ++it) {
        ini.WriteInteger(kPalettes, it.key() + kLeft, it->x());
        ini.WriteInteger(kPalettes, it.key() + kTop, it->y());
    }
    // The history is written into the same file by WriteHistory.
    WriteHistory(ini, s.FileHistory);
}

// Each side is scaled to 90% and centred: 1920x1080 at the origin gives 1728x972 placed at (96,
// 54).
QRect FirstStartGeometry(const QRect& available) {
    const QSize size = available.size() * 0.9;
    return QRect(available.topLeft() +
                     QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2),
                 size);
}

void AdoptDefaultSettings(FrameSettings& settings, const QString& shipped, const QString& own) {
    // Only non-empty relative paths are resolved: "colors.ini" with shipped "/opt/l" becomes
    // "/opt/l/colors.ini"; absolute and empty paths are left as they are.
    for (QString* path : {&settings.TextPath, &settings.InsPath, &settings.PluginPath, &settings.RGBPath,
                          &settings.URLPath, &settings.TempletePath})
        if (!path->isEmpty() && QFileInfo(*path).isRelative())
            *path = QDir(shipped).filePath(*path);
    // No copy is attempted unless the RGB path names a regular file.
    if (!QFileInfo(settings.RGBPath).isFile())
        return;
    const QString copy = QDir(own).filePath(QStringLiteral("colors.ini"));
    // A copy is made only when none exists yet, so a copy the user has already edited is kept.
    // mkpath creates the folder first. The permissions are then set so that the owner can write
    // the file.
    if (!QFileInfo::exists(copy) && QDir().mkpath(own) && QFile::copy(settings.RGBPath, copy))
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The setting points at the copy, new or earlier; when there is none, the shipped path stays.
    if (QFileInfo(copy).isFile())
        settings.RGBPath = copy;
}

// Only empty fields are filled; paths and lists the user already has are kept.
void AdoptFoundBrowsers(FrameSettings& settings, const FoundBrowsers& found) {
    if (settings.IEPath.isEmpty())
        settings.IEPath = found.chromium;
    if (settings.NNPath.isEmpty())
        settings.NNPath = found.firefox;
    if (settings.BrowserList.isEmpty())
        settings.BrowserList = found.list;
}

} // namespace larkspur
