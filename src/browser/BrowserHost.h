// What the browser link needs from the main window: the settings of the
// link slots and the browser list, the Browser menu's places, the documents
// (the active one, the open ones by file name, their texts), a status note
// and the dialogs. TFrameForm provides it (app/BrowserWiring.h); the link
// depends on nothing else of the main window, and tests can provide it too.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QAction;
class QIcon;
class QMenu;
class QToolButton;
class QWidget;

namespace larkspur {

class ActionList;
class Ui;
struct FrameSettings;
enum class BrowserSlot;

// A document as the live preview sends it: its file, whether it differs
// from that file, and its text as the editor holds it.
struct PreviewDocument {
    QString path;
    bool modified = false;
    qsizetype bytes = 0; // the size of its text, in UTF-8
    QString text;        // left empty when `bytes` is over the limit asked for
};

class BrowserHost {
public:
    virtual ~BrowserHost() = default;
    virtual Ui& GetUi() = 0;
    // The parent of the link's messages.
    virtual QWidget* Window() = 0;
    virtual const FrameSettings& Settings() const = 0;

    // The Browser menu: the action list the per-browser actions join, the
    // menu and drop-down menu they are shown in, the tool button that runs
    // the first of them, and an action of the main window by name.
    virtual ActionList& Actions() = 0;
    virtual QMenu* BrowserMenu() = 0;
    virtual QMenu* BrowserPopupMenu() = 0;
    virtual QToolButton* BrowserButton() = 0;
    virtual QAction* Action(const QString& name) const = 0;
    // Shows a slot's browser icon on its submenu.
    virtual void SetSlotMenuIcon(BrowserSlot slot, const QIcon& icon) = 0;
    virtual void UpdateActions() = 0;

    // The file name of the document commands act on ("noname" for one never
    // saved), or nothing without one.
    virtual std::optional<QString> ActiveDocument() const = 0;
    // Saves that document (File Save, which asks for a name when it has
    // none); its file name, or nothing when it has none afterwards.
    virtual std::optional<QString> SaveActiveDocument() = 0;
    // The captions of the main window's inner windows, in window order.
    virtual QStringList WindowCaptions() const = 0;
    // A new document window holding the file; throws AppError when it
    // cannot be read.
    virtual void OpenDocument(const QString& path) = 0;
    // The open document saved as `path`; its text only up to `maxBytes`.
    virtual std::optional<PreviewDocument> DocumentText(const QString& path, qsizetype maxBytes) const = 0;

    // A passing note in the status bar.
    virtual void ShowStatusMessage(const QString& text) = 0;
};

} // namespace larkspur
