// TFrameForm: settings, start, shut-down, files from the command line and
// from drops, and the arrangement of the MDI children.
#include "app/FrameForm.h"

#include "app/CheckWiring.h"
#include "app/Startup.h"
#include "check/CheckController.h"

#include "browser/BrowserLink.h"
#include "browser/BrowserRules.h"

#include "app/WindowPlaces.h"
#include "documents/DocumentCommands.h"
#include "documents/EditForm.h"
#include "palettes/PaletteForm.h"
#include "platform/AppError.h"
#include "platform/AppPlaces.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace larkspur {

// ---------------------------------------------------------------- settings

void TFrameForm::LoadSettings() {
    // A first start begins from the shipped default settings.
    const bool firstStart = !FileProbe::Real().exists(settingsPath_);
    const bool first = firstStart && !defaultsPath_.isEmpty() && QFileInfo(defaultsPath_).isFile();
    // A settings file that is there but cannot be read (a folder, no read
    // permission) is said once the window shows; the defaults stand in.
    if (QFileInfo::exists(settingsPath_)) {
        QFile probe(settingsPath_);
        if (!QFileInfo(settingsPath_).isFile() || !probe.open(QIODevice::ReadOnly))
            startNotes_ << QStringLiteral("設定ファイル %1 を読み込めません。既定の設定で起動します。").arg(settingsPath_);
    }
    IniFile ini(first ? defaultsPath_ : settingsPath_);
    WindowLayout layout;
    ReadSettings(ini, layout, *this);
    if (first) {
        AdoptDefaultSettings(*this, QFileInfo(defaultsPath_).absolutePath(), QFileInfo(settingsPath_).absolutePath());
        AdoptFoundBrowsers(
            *this, FindBrowsers([](const QString& program) { return QStandardPaths::findExecutable(program); }));
    }
    // The editor font of a first start is one that is installed.
    if (firstStart && !FontInstalled(FontName)) {
        const QString mono = JapaneseMonospaceFamily();
        if (!mono.isEmpty())
            FontName = mono;
    }
    if (first && ini.ReadSection(QStringLiteral("Window")).isEmpty()) {
        // Shipped settings without a geometry: most of the screen.
        const QRect place = FirstStartGeometry(screen()->availableGeometry());
        layout.Left = place.left();
        layout.Top = place.top();
        layout.Width = place.width();
        layout.Height = place.height();
    }
    if (layout.geometryRead) {
        move(layout.Left, layout.Top);
        resize(layout.Width, layout.Height);
    }
    setWindowState(layout.State == 1   ? Qt::WindowMinimized
                   : layout.State == 2 ? Qt::WindowMaximized
                                       : Qt::WindowNoState);
    placeToolBars(layout);
    QAction* checks[ToolBarCount] = {SEditorBar, SBrowserBar, SHTMLBar, SParetteBar};
    for (int i = 0; i < ToolBarCount; ++i) {
        checks[i]->setChecked(layout.bars[i].visible);
        ToolBar(ToolBarId(i))->setHidden(!layout.bars[i].visible);
    }
    SStatusBar->setChecked(layout.StatusBar);
    StatusBar->setHidden(!layout.StatusBar);
    // Without a folder of the user's the dialogs start at home, not in the
    // folder the program was started from.
    OpenDialogFolder = InitialFolder.isEmpty() ? QDir::homePath() : InitialFolder;
    SaveDialogFolder = OpenDialogFolder;
    OpenDialogURLFolder = URLPath;
    loadedLayout_ = layout;
}

void TFrameForm::placeToolBars(const WindowLayout& layout) {
    // Qt lays tool bars out in rows: bars whose tops are close share a row,
    // ordered by their left edges.
    std::array<int, ToolBarCount> order{EditorBar, BrowserBar, HTMLBar, ParetteBar};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const ToolBarPlace &pa = layout.bars[a], &pb = layout.bars[b];
        return pa.top != pb.top ? pa.top < pb.top : pa.left < pb.left;
    });
    bool first = true;
    int rowTop = 0;
    for (int id : order) {
        const ToolBarPlace& place = layout.bars[id];
        if (!first && place.top - rowTop >= 13) {
            addToolBarBreak(Qt::TopToolBarArea);
            rowTop = place.top;
        }
        if (first)
            rowTop = place.top;
        first = false;
        addToolBar(Qt::TopToolBarArea, ToolBar(ToolBarId(id)));
    }
}

WindowLayout TFrameForm::currentLayout() const {
    WindowLayout layout = loadedLayout_;
    Qt::WindowStates state = windowState();
    layout.State = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    layout.Width = width();
    layout.Height = height();
    layout.Left = x();
    layout.Top = y();
    const int areaTop = menuWidget() ? menuWidget()->geometry().bottom() + 1 : 0;
    for (int i = 0; i < ToolBarCount; ++i) {
        QToolBar* bar = ToolBar(ToolBarId(i));
        layout.bars[i].visible = !bar->isHidden();
        // Positions are only known once the window has been laid out.
        if (isVisible() && bar->isVisible() && !bar->isFloating()) {
            layout.bars[i].left = bar->x();
            layout.bars[i].top = bar->y() - areaTop;
        }
    }
    layout.StatusBar = !StatusBar->isHidden();
    return layout;
}

void TFrameForm::SaveSettings() {
    // The settings folder (~/.config/larkspur) is made on the first write.
    QDir().mkpath(QFileInfo(settingsPath_).absolutePath());
    IniFile ini(settingsPath_);
    WriteSettings(ini, currentLayout(), *this);
    if (!ini.UpdateFile().isEmpty())
        throw AppError(QStringLiteral("%1 に書き込めません").arg(settingsPath_));
}

// ------------------------------------------------------------ start and end

void TFrameForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
        // Without a window manager nothing gives a new window the keyboard.
        activateWindow();
    }
}

void TFrameForm::FormShow() {
    for (const QString& note : std::exchange(startNotes_, {}))
        ui_.MessageBox(this, note, QStringLiteral("Larkspur"), MsgIcon::Exclamation, MsgButtons::Ok);
    // Without file names, a start reopens the last session.
    if (arguments_.isEmpty() && FileHistory.openLastSession)
        restoreSession();
    QStringList skipped;
    for (const QString& argument : arguments_) {
        if (!FileExists(argument)) {
            skipped << argument; // missing, a folder, a link to nowhere, a name the locale cannot spell
            continue;
        }
        loadDocument(NewEditForm(), LongFileName(argument));
    }
    if (!skipped.isEmpty())
        ShowStatusMessage(SkippedFilesNote(skipped));
}

void TFrameForm::loadDocument(TEditForm* form, const QString& path) {
    // One file that cannot be read is reported; the other files still open.
    RunHandler([&] { form->LoadFile(path); });
}

TEditForm* TFrameForm::NewEditForm() {
    auto* form = new TEditForm(*this);
    MdiArea->addSubWindow(form);
    connect(form, &QMdiSubWindow::windowStateChanged, this, &TFrameForm::documentStateChanged);
    // A new window never stands off the visible area.
    form->move(KeepInside(form->geometry(), MdiArea->viewport()->size()));
    if (DocumentsMaximized)
        form->showMaximized();
    else
        form->show();
    EditForm = form;
    return form;
}

QList<QMdiSubWindow*> TFrameForm::Children() const { return MdiArea->subWindowList(); }

void TFrameForm::documentActivated(TEditForm* form) {
    // As in every MDI frame: while documents are maximized, the one the user
    // turns to is maximized too.
    if (DocumentsMaximized && !(form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        form->showMaximized();
    form->FormActivate();
    if (PageCheck)
        PageCheck->Activated(FrameCheckHost::KeyOf(form));
}

void TFrameForm::documentStateChanged(Qt::WindowStates old, Qt::WindowStates now) {
    // The state the user leaves a document in is the one the next ones take.
    // Only changes count: a maximized window that loses the focus stays so.
    const bool wasMaximized = old & Qt::WindowMaximized, isMaximized = now & Qt::WindowMaximized;
    if (!wasMaximized && isMaximized)
        DocumentsMaximized = true;
    else if (wasMaximized && !isMaximized && !(now & Qt::WindowMinimized))
        DocumentsMaximized = false;
}

void TFrameForm::closeEvent(QCloseEvent* event) {
    // Every document is asked first; one refusal stops the shut-down and
    // nothing is written.
    for (QMdiSubWindow* child : Children()) {
        if (auto* form = dynamic_cast<TEditForm*>(child); form && !form->FormCloseQuery()) {
            event->ignore();
            return;
        }
    }
    // The documents have agreed to close: what is open now is the session
    // the next start reopens.
    historyTimer_->stop();
    FileHistory.session = CurrentSession();
    // Palettes that keep a file of their own write it now: the program would
    // otherwise end without their close. Then the settings.
    for (QMdiSubWindow* child : Children()) {
        if (auto* palette = dynamic_cast<TPaletteForm*>(child);
            palette && !writeOrLetGo([palette] { palette->SaveData(); })) {
            event->ignore();
            return;
        }
    }
    if (!writeOrLetGo([this] { SaveSettings(); })) {
        event->ignore();
        return;
    }
    Browser->ClearBrowserMenu();
    // The documents have agreed: they close without a second question.
    for (QMdiSubWindow* child : Children())
        if (auto* form = dynamic_cast<TEditForm*>(child))
            form->CloseWithoutQuery();
    Browser->ShowFilesAtExit();
    event->accept();
}

bool TFrameForm::writeOrLetGo(const std::function<void()>& write) {
    // A session that ends does not wait for a box nobody may see: the reason
    // goes to the standard error and the program ends.
    if (endingSession_) {
        try {
            write();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "larkspur: %s\n", error.what());
        }
        return true;
    }
    // Otherwise the reason is shown and the user decides: a settings file
    // that can never be written must not keep the program from ending.
    if (RunHandler(write))
        return true;
    return ui_.MessageBox(this, QStringLiteral("設定を保存せずに終了しますか？"), QStringLiteral("Larkspur"),
                          MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

void TFrameForm::EndSession() {
    endingSession_ = true;
    close();
    endingSession_ = false;
}

// ------------------------------------------------------------------- drops

void TFrameForm::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void TFrameForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    DropFiles(paths);
}

void TFrameForm::DropFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!FileExists(path))
            continue; // folders and vanished files
        bool open = false;
        for (QMdiSubWindow* child : Children()) {
            if (child->windowTitle() == path) {
                open = true;
                ui_.MessageBox(this, path + QStringLiteral("は既に開かれています"), QStringLiteral("Larkspur"),
                               MsgIcon::Exclamation, MsgButtons::Ok);
            }
        }
        if (!open)
            loadDocument(NewEditForm(), path);
    }
}

void TFrameForm::contextMenuEvent(QContextMenuEvent* event) {
    UpdateActions();
    PopupMenu1->popup(event->globalPos());
}

// ------------------------------------------------------------ Save As entry

bool TFrameForm::SaveAs(TEditForm& form) { return Documents->SaveAs(form); }

// ----------------------------------------------------------- window menu

void TFrameForm::rebuildWindowMenu() {
    QList<QAction*> actions = WindowMenu->actions();
    for (qsizetype i = windowMenuFixedCount_; i < actions.size(); ++i) {
        WindowMenu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    const QList<QMdiSubWindow*> children = Children();
    if (children.isEmpty())
        return;
    WindowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow* child : children) {
        ++n;
        QString caption = child->windowTitle();
        caption.replace(u'&', QStringLiteral("&&"));
        QAction* a = WindowMenu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(caption)
                                                  : QStringLiteral("%1 %2").arg(n).arg(caption));
        a->setCheckable(true);
        a->setChecked(child == MdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target = child;
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) {
                if (target->isMinimized())
                    target->showNormal();
                MdiArea->setActiveSubWindow(target);
            }
        });
    }
}

void TFrameForm::WindowsShowAll1Execute() {
    for (QMdiSubWindow* child : Children())
        child->showNormal();
}

bool TFrameForm::WindowsShowAll1Update() const { return !Children().isEmpty(); }

namespace {
// The document windows the arrangements act on; palettes keep their places.
QList<QMdiSubWindow*> tileable(const QList<QMdiSubWindow*>& children) {
    QList<QMdiSubWindow*> list;
    for (QMdiSubWindow* c : children)
        if (dynamic_cast<TEditForm*>(c) && !c->isMinimized() && !c->isHidden())
            list << c;
    return list;
}
} // namespace

void TFrameForm::TileHorizontal() {
    // One above the other, each the full width.
    QList<QMdiSubWindow*> list = tileable(Children());
    if (list.isEmpty())
        return;
    QSize area = MdiArea->viewport()->size();
    int h = area.height() / int(list.size());
    for (int i = 0; i < list.size(); ++i) {
        list[i]->showNormal();
        list[i]->setGeometry(0, i * h, area.width(), h);
    }
}

void TFrameForm::TileVertical() {
    // Side by side, each the full height.
    QList<QMdiSubWindow*> list = tileable(Children());
    if (list.isEmpty())
        return;
    QSize area = MdiArea->viewport()->size();
    int w = area.width() / int(list.size());
    for (int i = 0; i < list.size(); ++i) {
        list[i]->showNormal();
        list[i]->setGeometry(i * w, 0, w, area.height());
    }
}

void TFrameForm::CascadeDocuments() {
    QList<QMdiSubWindow*> list = tileable(MdiArea->subWindowList(QMdiArea::StackingOrder));
    if (list.isEmpty())
        return;
    DocumentsMaximized = false;
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, list.first());
    const QList<QRect> places = CascadePlaces(int(list.size()), MdiArea->viewport()->size(), step);
    for (int i = 0; i < list.size(); ++i) {
        list[i]->showNormal();
        list[i]->setGeometry(places[i]);
        list[i]->raise();
    }
    // Palettes stay above the documents.
    for (QMdiSubWindow* c : Children())
        if (!dynamic_cast<TEditForm*>(c))
            c->raise();
    if (QMdiSubWindow* active = MdiArea->activeSubWindow(); active && dynamic_cast<TEditForm*>(active))
        MdiArea->setActiveSubWindow(active);
}

void TFrameForm::ArrangeIcons() {
    // Minimised windows in a row along the bottom edge.
    QSize area = MdiArea->viewport()->size();
    int x = 0, y = area.height();
    for (QMdiSubWindow* c : Children()) {
        if (!c->isMinimized())
            continue;
        QSize s = c->size();
        if (x > 0 && x + s.width() > area.width()) {
            x = 0;
            y -= s.height();
        }
        c->move(x, y - s.height());
        x += s.width();
    }
}

void TFrameForm::MinimizeAll() {
    for (QMdiSubWindow* c : Children())
        c->showMinimized();
}

} // namespace larkspur
