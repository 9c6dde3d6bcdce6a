// TFrameForm: the main window, an MDI frame that lives as long as the process.
//
// It holds the settings as members (FrameSettings), the menus, tool bars and
// status bar, and the document windows and palettes as MDI children. Work that
// is not about the frame itself lives in controllers of the subsystems.
//
// Ownership: all widgets and actions are Qt children of the window; the
// Ui and Shell are owned by the caller and outlive the window.
#pragma once

#include "app/Settings.h"
#include "documents/DocumentHost.h"
#include "palettes/PaletteHost.h"
#include "platform/FormatDateTime.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTimer;
class QToolButton;

namespace larkspur {

class ActionList;
class BrowserLink;
class DocumentCommands;
class FrameBrowserHost;
class FindInFiles;
class FrameFindInFilesHost;
class FrameCheckHost;
namespace check {
class CheckController;
class CheckPanel;
} // namespace check
class HtmlAssistCommands;
class Shell;
class TEditForm;
class TReplaceDialog;

class TFrameForm : public QMainWindow, public FrameSettings, public DocumentHost, public PaletteHost {
public:
    // `settingsPath` defaults to the settings file of this program
    // (platform/AppPlaces.h); `arguments` are the command-line file names
    // opened when first shown; `defaultsPath` is the settings file read
    // instead while `settingsPath` does not exist (a first start).
    TFrameForm(Ui& ui, Shell& shell, const QString& settingsPath = DefaultSettingsPath(),
               const QStringList& arguments = {}, const QString& defaultsPath = {});
    ~TFrameForm() override;

    static QString DefaultSettingsPath();

    // Members besides FrameSettings.
    QString CurrentFile;
    QString HelpFile;
    // What the file dialogs remember while the window lives: first folders,
    // the filter chosen last and the name chosen last.
    QString OpenDialogFolder;
    int OpenDialogFilterIndex = 1;
    QString OpenDialogFileName;
    QString SaveDialogFolder;
    int SaveDialogFilterIndex = 1;
    QString OpenDialogURLFolder;

    // Components.
    QMdiArea* MdiArea = nullptr;
    ActionList* ActionList1 = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 5> StatusPanels{}; // insert mode, caret, tag; encoding, line ends
    QToolBar* EditorToolBar = nullptr;
    QToolBar* BrowserToolBar = nullptr;
    QToolBar* HtmlToolBar = nullptr;
    QToolBar* ParetteToolBar = nullptr;
    QMenu* PopupMenu1 = nullptr;    // context menu of the main window
    QMenu* EditPopupMenu = nullptr; // context menu of document windows
    QMenu* WindowMenu = nullptr;
    QMenu* BrowserParent = nullptr;
    QMenu* ToolBarMenu = nullptr;
    QMenu* RecentMenu = nullptr; // 最近使ったファイル, filled when it opens
    QAction* SEditorBar = nullptr;
    QAction* SBrowserBar = nullptr;
    QAction* SHTMLBar = nullptr;
    QAction* SParetteBar = nullptr;
    QAction* SStatusBar = nullptr;
    QAction* CloseActiveWindow = nullptr; // Ctrl+F4

    // Controllers of the commands.
    std::unique_ptr<DocumentCommands> Documents;
    std::unique_ptr<HtmlAssistCommands> HtmlAssist;
    std::unique_ptr<FrameBrowserHost> BrowserWiring; // what the browser link sees of the window
    std::unique_ptr<BrowserLink> Browser;
    std::unique_ptr<FrameFindInFilesHost> FindFilesHost;
    std::unique_ptr<FindInFiles> FindFiles; // find in files and its results panel
    // The page check and its panel "検査結果".
    check::CheckPanel* CheckPanel = nullptr;
    std::unique_ptr<FrameCheckHost> PageCheckHost;
    std::unique_ptr<check::CheckController> PageCheck;
    QPointer<TReplaceDialog> ReplaceDialog;

    QAction* Action(const QString& name) const;
    QToolBar* ToolBar(ToolBarId id) const;
    void UpdateActions();

    // Start, shut-down and files.
    void LoadSettings();
    void SaveSettings(); // throws AppError ("%s に書き込めません")
    // Closes the window for the end of a session (SIGTERM): the documents are
    // asked as at any close; files that cannot be written do not stop it.
    void EndSession();
    void FormCreate();
    void FormShow();
    // Opens dropped files (local paths, in drop order).
    void DropFiles(const QStringList& paths);
    // A new empty document window, stored in EditForm.
    TEditForm* NewEditForm();
    QList<QMdiSubWindow*> Children() const;

    // The insertion core.
    void SetTagPair(const QString& front, const QString& rear) override;
    void ShowTagPair();
    void WrapSelection() override;
    void InsertText(const QString& text) override;
    static QString MakeLinkPath(const QString& document, const QString& target);

    // View menu.
    void ToolBarMenuClick();
    void SToolBarClick(ToolBarId id);
    void SStatusBarClick();

    // Window menu.
    void WindowsShowAll1Execute();
    bool WindowsShowAll1Update() const;
    void TileHorizontal();
    void TileVertical();
    void CascadeDocuments();
    void ArrangeIcons();
    void MinimizeAll();

    void HelpHelp1Execute();
    void OptionClick();
    void AboutClick();
    void EditFindReplace1Execute();

    // The clock and the locale data of the date command (the user's by default).
    QDateTime Now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    const FormatSettings& DateSettings() const { return dateSettings_; }
    void SetDateSettings(const FormatSettings& settings) { dateSettings_ = settings; }
    void ParetteExecute(int palette);
    bool ParetteUpdate(int palette) const;

    // DocumentHost and PaletteHost
    Ui& GetUi() override { return ui_; }
    const FrameSettings& Settings() const override { return *this; }
    QString DocumentFileName() const override { return CurrentFile; }
    void SetStatusText(int panel, const QString& text) override;
    void ShowStatusMessage(const QString& text) override;
    void SetCurrentFile(const QString& file) override;
    bool SaveAs(TEditForm& form) override;
    QMenu* DocumentContextMenu() override { return EditPopupMenu; }
    void DocumentSaved(const QString& path) override;
    void DocumentOpened(const QString& path) override;
    void DocumentEdited(TEditForm& form) override;
    void DocumentClosed(TEditForm& form) override;

    // Recent files and the last session.
    void FileRecentClick(const QString& path);
    void ClearRecentFiles();
    // The named documents now open, in window order, and where each stands.
    SessionState CurrentSession() const;

    const QString& SettingsPath() const { return settingsPath_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void rebuildWindowMenu();
    void placeToolBars(const WindowLayout& layout);
    WindowLayout currentLayout() const;
    void loadDocument(TEditForm* form, const QString& path);
    void rebuildRecentMenu();
    // Opens the last session's documents (a start without file names).
    void restoreSession();
    // The recent files or the session changed: they are written to the
    // settings file soon, so that a crash keeps them as well.
    void historyChanged();
    void writeHistoryNow();
    // Runs a write of the shut-down; false when the user chose to stay.
    bool writeOrLetGo(const std::function<void()>& write);
    void documentActivated(TEditForm* form);
    void documentStateChanged(Qt::WindowStates old, Qt::WindowStates now);

    Ui& ui_;
    Shell& shell_;
    QString settingsPath_;
    QString defaultsPath_;
    QStringList arguments_;
    WindowLayout loadedLayout_;
    std::function<QDateTime()> clock_;
    FormatSettings dateSettings_;
    bool shown_ = false;
    bool endingSession_ = false;
    QStringList startNotes_; // said once the window shows
    QTimer* historyTimer_ = nullptr;
    int windowMenuFixedCount_ = 0;
};

extern QPointer<TFrameForm> FrameForm;

} // namespace larkspur
