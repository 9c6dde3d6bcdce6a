// TFrameForm: the recent files of the File menu and the last session.
#include "app/FrameForm.h"
#include "app/Startup.h"

#include "documents/EditForm.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace larkspur {

// Each opened file goes into the recent list and is scheduled for writing, so a crash later still
// keeps it.
void TFrameForm::DocumentOpened(const QString& path) {
    FileHistory.recentFiles = WithRecentFile(FileHistory.recentFiles, path);
    historyChanged();
}

// The menu is emptied and filled again from FileHistory each time, so it always shows the list as
// it stands now.
void TFrameForm::rebuildRecentMenu() {
    RecentMenu->clear();
    const QStringList& recent = FileHistory.recentFiles;
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QAction* a = RecentMenu->addAction(RecentFileCaption(i, path));
        // The path is captured by value, so a click opens that entry even if the list changes
        // before the menu is used.
        connect(a, &QAction::triggered, this, [this, path] { FileRecentClick(path); });
    }
    if (!recent.isEmpty())
        RecentMenu->addSeparator();
    // The clear entry is always present, but it is disabled while the list is empty.
    QAction* clear = RecentMenu->addAction(QStringLiteral("履歴を消去(&C)"));
    clear->setObjectName(QStringLiteral("FileRecentClear1"));
    clear->setEnabled(!recent.isEmpty());
    connect(clear, &QAction::triggered, this, &TFrameForm::ClearRecentFiles);
}

void TFrameForm::FileRecentClick(const QString& path) {
    // A file already open is brought forward rather than opened twice.
    for (QMdiSubWindow* child : Children()) {
        // Only document windows are compared, by title against the path, so a palette with a
        // matching title is never raised here.
        if (dynamic_cast<TEditForm*>(child) && child->windowTitle() == path) {
            if (child->isMinimized())
                child->showNormal();
            MdiArea->setActiveSubWindow(child);
            return;
        }
    }
    // A missing file is dropped from the list (every copy of it, through removeAll) and the change
    // is saved.
    if (!FileExists(path)) {
        ui_.MessageBox(this, QStringLiteral("ファイル %1 が見つかりません。\n最近使ったファイルの一覧から外します。").arg(path),
                       QStringLiteral("Larkspur"), MsgIcon::Exclamation, MsgButtons::Ok);
        FileHistory.recentFiles.removeAll(path);
        historyChanged();
        return;
    }
    loadDocument(NewEditForm(), path);
}

void TFrameForm::ClearRecentFiles() {
    FileHistory.recentFiles.clear();
    historyChanged();
}

// With windows [A, unnamed, B (active)], the result is documents [A, B] with active 1, because the
// index counts only the documents kept. EditForm is used only while no earlier window was active,
// and the active subwindow wins when it comes later.
SessionState TFrameForm::CurrentSession() const {
    SessionState session;
    for (QMdiSubWindow* child : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* form = dynamic_cast<TEditForm*>(child);
        if (!form || form->windowTitle() == TEditForm::kNoname)
            continue;
        if (form == MdiArea->activeSubWindow() || (form == EditForm.data() && session.active < 0))
            session.active = int(session.documents.size());
        session.documents << SessionDocument{form->windowTitle(), form->CaretLine(), form->TopLine()};
    }
    return session;
}

void TFrameForm::restoreSession() {
    const SessionPlan plan = PlanSession(FileHistory.session, SessionFileOpenable);
    QList<TEditForm*> opened;
    for (const SessionDocument& document : plan.open) {
        TEditForm* form = NewEditForm();
        loadDocument(form, document.path);
        // Caret and top line are applied after loading, so they refer to the loaded text.
        form->ShowLines(document.caretLine, document.topLine);
        opened << form;
    }
    // plan.active indexes plan.open, so it is checked against the forms actually created.
    if (plan.active >= 0 && plan.active < opened.size())
        MdiArea->setActiveSubWindow(opened[plan.active]);
    if (!plan.skipped.isEmpty())
        ShowStatusMessage(SkippedFilesNote(plan.skipped));
}

void TFrameForm::historyChanged() {
    // Changes made before the window shows schedule nothing; the close writes them. Restarting the
    // timer turns a burst of changes into one write.
    if (historyTimer_ && shown_)
        historyTimer_->start();
}

void TFrameForm::writeHistoryNow() {
    // Only into a settings file that exists: a first start's file is made
    // whole at the first close, from the shipped defaults.
    if (!QFileInfo(settingsPath_).isFile())
        return;
    // The session is taken at write time, so it matches the windows open now.
    FileHistory.session = CurrentSession();
    IniFile ini(settingsPath_);
    WriteHistory(ini, FileHistory);
    ini.UpdateFile(); // a failure is said at the close, which writes them again
}

} // namespace larkspur
