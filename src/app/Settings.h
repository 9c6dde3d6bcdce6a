// The settings of the main window: the values of the settings file, their
// keys and defaults in one place, and the pure reading and writing of them.
#pragma once

#include "session/History.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>

namespace larkspur {

class IniFile;
struct FoundBrowsers;

// A colour in the 32-bit layout of the settings file: red in bits 0-7,
// green in 8-15, blue in 16-23.
using TColor = int;

// The settings that live as members of the main window between start and close.
struct FrameSettings {
    QString TagFront;
    QString TagRear;
    QStringList BrowserList;
    QString IEPath;
    QString NNPath;
    // Loopback ports of the two link slots' remote endpoints.
    int IEPort = 9222;
    int NNPort = 9223;
    // The linked browsers' tabs show a document's unsaved text while it is
    // typed (the Browser menu's ライブプレビュー).
    bool LivePreview = true;
    QString FontName = QStringLiteral("ＭＳ ゴシック");
    int FontSize = 11;
    TColor FontColor = 0;
    TColor BgColor = 16777215;
    TColor ImeBgColor = 16776960;
    bool Wrap = false;
    // Syntax highlighting of the document windows opened afterwards.
    bool Highlight = true;
    // HTML and CSS documents are checked again after a pause in typing.
    bool CheckWhileTyping = true;
    QString InitialFolder;
    // Line numbers in the margin of the document windows opened afterwards.
    bool LineNumbers = true;
    // Folding of HTML, CSS and JavaScript in the document windows opened
    // afterwards, and end tags put in when a start tag is typed.
    bool Folding = true;
    bool CloseTags = true;
    bool UseSmall = false;
    bool ExtHtml = true;
    bool ExtHtm = false;
    bool ExtDefault = false;
    QString TextPath;
    QString InsPath;
    QString PluginPath;
    QString RGBPath;
    QString URLPath;
    QString TempletePath;
    QString DateFormat = QStringLiteral("yyyy'年'mm'月'dd'日（'aaa'）'");
    // Documents open maximized (the last document window was left so).
    bool DocumentsMaximized = false;
    // Where each palette was left, by its form name, in the coordinates of
    // the main window's client area.
    QMap<QString, QPoint> PalettePlaces;
    // The recent files, the last session and whether a start reopens it.
    History FileHistory;
};

enum ToolBarId { EditorBar = 0, BrowserBar, HTMLBar, ParetteBar, ToolBarCount };

struct ToolBarPlace {
    bool visible = true;
    int left = 0;
    int top = 0;
};

// Geometry and frame controls, as the settings file stores them.
struct WindowLayout {
    int State = 0;             // 0 normal, 1 minimised, 2 maximised
    bool geometryRead = false; // Width..Top were read (State 0)
    int Width = 500;
    int Height = 400;
    int Left = 50;
    int Top = 40;
    std::array<ToolBarPlace, ToolBarCount> bars{{{true, 11, 2}, {true, 216, 2}, {true, 11, 28}, {true, 116, 28}}};
    bool StatusBar = true;
};

// Key prefix of each tool bar: "EditorBar", "BrowserBar", "HTMLBar", "ParetteBar".
QString ToolBarKey(ToolBarId id);

void ReadSettings(const IniFile& ini, WindowLayout& layout, FrameSettings& settings);
// After a first start read the shipped default settings from the folder
// `shipped`: their relative file names name files of that folder, and the
// colour name file, which the RGB palette writes back, becomes a copy in
// the settings folder `own` (made when missing; the shipped one is kept
// when no copy can be made).
void AdoptDefaultSettings(FrameSettings& settings, const QString& shipped, const QString& own);
// After a first start: the link slots and the browser list that the shipped
// defaults leave empty take the browsers found on the search path.
void AdoptFoundBrowsers(FrameSettings& settings, const FoundBrowsers& found);
// The main window of a first start: 90% of the available screen, centred.
QRect FirstStartGeometry(const QRect& available);
// Writes every key; the caller calls UpdateFile().
void WriteSettings(IniFile& ini, const WindowLayout& layout, const FrameSettings& settings);

} // namespace larkspur
