// TFrameForm: construction of the window, its actions, menus, tool bars and
// status bar.
#include "app/FrameForm.h"

#include "browser/BrowserLink.h"
#include "dialogs/AboutBox.h"
#include "dialogs/OptionForm.h"

#include "app/CheckWiring.h"
#include "app/BrowserWiring.h"
#include "app/FindInFilesWiring.h"
#include "app/Icons.h"
#include "app/PaletteSwitches.h"
#include "documents/DocumentCommands.h"
#include "documents/EditForm.h"
#include "documents/FindReplace.h"
#include "insert/HtmlAssist.h"
#include "platform/ActionList.h"
#include "platform/AppError.h"
#include "platform/AppPlaces.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "check/CheckCommand.h"
#include "check/CheckController.h"
#include "search/FindInFiles.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace larkspur {

// A guarded global pointer to the main window, set by the constructor. QPointer turns null once
// the window is destroyed.
QPointer<TFrameForm> FrameForm;

namespace {
const QString kFrameCaption = QStringLiteral("Larkspur");
}

QString TFrameForm::DefaultSettingsPath() { return ThisAppPlaces().settings; }

TFrameForm::TFrameForm(Ui& ui, Shell& shell, const QString& settingsPath, const QStringList& arguments,
                       const QString& defaultsPath)
    : ui_(ui), shell_(shell), settingsPath_(settingsPath), defaultsPath_(defaultsPath), arguments_(arguments),
      dateSettings_(FormatSettings::FromLocale(QLocale())) {
    // The global is set first so that anything reached during construction finds this window
    // through it.
    FrameForm = this;
    // These helpers must exist before createActions, whose lambdas capture their raw pointers
    // through get().
    Documents = std::make_unique<DocumentCommands>(*this, ui_);
    HtmlAssist = std::make_unique<HtmlAssistCommands>(*this, ui_);
    BrowserWiring = std::make_unique<FrameBrowserHost>(*this);
    Browser = std::make_unique<BrowserLink>(*BrowserWiring, shell_);
    InstallFontSubstitutions();
    // 1. The components.
    setObjectName(QStringLiteral("FrameForm"));
    setWindowTitle(kFrameCaption);
    // The installed icon of the desktop's theme, else the program's own.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.larkspur.Larkspur"), ProgramIcon()));
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Palettes open normal and never take the documents' maximized state;
    // documents follow it themselves (documentActivated).
    MdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(MdiArea);
    // subWindowActivated also delivers null and palettes; the cast passes only documents to
    // documentActivated. historyChanged runs for every activation, null included.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (auto* form = dynamic_cast<TEditForm*>(window))
            documentActivated(form);
        historyChanged(); // the session's active document
    });
    // This is a single-shot one-second timer. Its timeout calls writeHistoryNow once per start.
    historyTimer_ = new QTimer(this);
    historyTimer_->setSingleShot(true);
    historyTimer_->setInterval(1000);
    connect(historyTimer_, &QTimer::timeout, this, &TFrameForm::writeHistoryNow);
    // Actions must exist before menus and tool bars, which fetch them by name, so this order is
    // fixed.
    RegisterPalettes();
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    FindFilesHost = std::make_unique<FrameFindInFilesHost>(*this);
    // FindInFiles is given the host by reference, so the host is made first. The Find in files
    // command only dereferences FindFiles when run, so creating it after createActions is enough.
    FindFiles = std::make_unique<FindInFiles>(*FindFilesHost);
    // The results panel is docked at the bottom and starts hidden.
    addDockWidget(Qt::BottomDockWidgetArea, FindFiles->Panel);
    FindFiles->Panel->hide();
    CheckPanel = new check::CheckPanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, CheckPanel);
    CheckPanel->hide();
    PageCheckHost = std::make_unique<FrameCheckHost>(*this);
    // The controller reports to the check panel created just above and works through the check
    // host.
    PageCheck = std::make_unique<check::CheckController>(*PageCheckHost, *CheckPanel, check::DefaultServiceOptions(),
                                                         check::MessageTranslator());
    // 2. The string members start empty (FrameSettings' defaults apply to
    //    what LoadSettings reads).
    CurrentFile.clear();
    // 3. A drop target for files.
    setAcceptDrops(true);
    // 4. The help page that came with the program.
    HelpFile = ThisAppPlaces().help;
    // 5. No palette is open (their QPointers start null).
    // 6. The settings.
    LoadSettings();
    // 7.
    FormCreate();
    // The idle updates are armed, and one immediate pass gives the actions correct enabled states
    // before the first idle.
    ActionList1->UpdateWhenIdle();
    UpdateActions();
}

TFrameForm::~TFrameForm() {
    // The child widgets go after this body and still signal as they go
    // (activations, window states): none may reach a main window that is
    // being destroyed.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // Application-wide signals connected to this window are cut as well.
    disconnect(qApp, nullptr, this, nullptr);
}

QAction* TFrameForm::Action(const QString& name) const { return ActionList1->Find(name); }

void TFrameForm::UpdateActions() { ActionList1->UpdateActions(); }

// Maps a tool bar id to its bar. Any other id yields nullptr.
QToolBar* TFrameForm::ToolBar(ToolBarId id) const {
    switch (id) {
    case EditorBar: return EditorToolBar;
    case BrowserBar: return BrowserToolBar;
    case HTMLBar: return HtmlToolBar;
    case ParetteBar: return ParetteToolBar;
    default: return nullptr;
    }
}

// Every command is registered in ActionList1 under an ASCII name. Menus, tool bars and Action()
// later look commands up by that name, so each name here must match those lists.
void TFrameForm::createActions() {
    ActionList1 = new ActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // Registers the action under its name and looks up the icon by the action's object name.
    auto add = [this](const char* name, const QString& caption, const QString& hint,
                      const QKeySequence& shortcut = {}) {
        QAction* a = ActionList1->Add(QString::fromLatin1(name), caption, hint);
        a->setShortcut(shortcut);
        a->setIcon(ActionIcon(a->objectName()));
        return a;
    };
    // File and Edit commands.
    DocumentCommands* d = Documents.get();
    // Enabled only while there is an active document, that is, while the EditForm global is not
    // null.
    auto hasDocument = [] { return !EditForm.isNull(); };
    // Joins a registered action to its run function and enable test.
    auto command = [&](const char* name, const QString& caption, const QString& hint, std::function<void()> run,
                       std::function<bool()> update, const QKeySequence& shortcut = {}) {
        QAction* a = add(name, caption, hint, shortcut);
        ActionList1->SetExecute(a, std::move(run));
        ActionList1->SetUpdate(a, std::move(update));
        return a;
    };
    command(
        "FileNew1", QStringLiteral("新規作成(&N)"), QStringLiteral("新規"), [d] { d->FileNew1Execute(); }, {},
        QKeySequence(Qt::CTRL | Qt::Key_N));
    command(
        "FileNewTemplete1", QStringLiteral("テンプレート(&T)..."), QStringLiteral("テンプレートを用いて新規作成"),
        [d] { d->FileNewTemplete1Execute(); }, [d] { return d->FileNewTemplete1Update(); });
    command(
        "FileOpen1", QStringLiteral("開く(&O)..."), QStringLiteral("開く|ファイルを開く"),
        [d] { d->FileOpen1Execute(); }, {}, QKeySequence(Qt::CTRL | Qt::Key_O));
    // Reopen in an encoding: one item per encoding, the document's own checked.
    const std::vector<std::pair<const char*, QString>> reopen = {
        {"FileReopenUtf8", QStringLiteral("UTF-8(&U)")},          {"FileReopenShiftJis", QStringLiteral("Shift_JIS(&S)")},
        {"FileReopenEucJp", QStringLiteral("EUC-JP(&E)")},        {"FileReopenIso2022Jp", QStringLiteral("ISO-2022-JP(&J)")},
        {"FileReopenUtf16Le", QStringLiteral("UTF-16LE(&L)")},    {"FileReopenUtf16Be", QStringLiteral("UTF-16BE(&B)")}};
    for (size_t i = 0; i < reopen.size(); ++i) {
        // Each lambda captures its own encoding by value.
        const TextEncoding encoding = TextCodec::documentEncodings()[i];
        command(
            reopen[i].first, reopen[i].second, QString(), [d, encoding] { d->FileReopenExecute(encoding); },
            [d] { return d->FileReopenUpdate(); })
            ->setCheckable(true);
    }
    command(
        "FileSave1", QStringLiteral("上書き保存(&S)"), QStringLiteral("保存|現在のファイルを保存"),
        [d] { d->FileSave1Execute(); }, hasDocument, QKeySequence(Qt::CTRL | Qt::Key_S));
    command(
        "FileSaveAs1", QStringLiteral("新規保存(&A)..."), QStringLiteral("別名保存|ファイルに別の名前をつけて保存"),
        [d] { d->FileSaveAs1Execute(); }, hasDocument);
    command(
        "FileClose1", QStringLiteral("閉じる(&C)"), QStringLiteral("閉じる|現在のファイルを閉じる"),
        [d] { d->FileClose1Execute(); }, hasDocument);
    command(
        "FileSaveClose1", QStringLiteral("保存して閉じる(&E)"), QStringLiteral("保存して閉じる"),
        [d] { d->FileSaveClose1Execute(); }, hasDocument);
    command(
        "FilePrint1", QStringLiteral("印刷(&P)..."), QString(), [d] { d->FilePrint1Execute(); }, hasDocument);
    // Exit closes the main window through the ordinary close path.
    command("FileExit1", QStringLiteral("終了(&X)"), QStringLiteral("終了|アプリケーションの終了"), [this] { close(); },
            {});
    command(
        "EditUndo", QStringLiteral("元に戻す(&U)"), QStringLiteral("元に戻す"), [d] { d->EditUndoExecute(); },
        hasDocument, QKeySequence(Qt::CTRL | Qt::Key_Z));
    command(
        "EditSelectAll", QStringLiteral("全て選択(&A)"), QStringLiteral("文章全体を選択する"),
        [d] { d->EditSelectAllExecute(); }, hasDocument);
    command(
        "EditDeleteSelected1", QStringLiteral("削除(&D)"), QStringLiteral("選択範囲を削除"),
        [d] { d->EditDeleteSelected1Execute(); }, hasDocument);
    // These are handed over as plain function pointers without the d instance, which
    // std::function<void()> can hold only for functions that need no object.
    command("EditCut1", QStringLiteral("切り取り(&T)"), QStringLiteral("切り取り|選択部分を削除しｋリップボードに送る"),
            &DocumentCommands::EditCut1Execute, &DocumentCommands::EditCut1Update, QKeySequence(Qt::CTRL | Qt::Key_X));
    command("EditCopy1", QStringLiteral("コピー(&C)"), QStringLiteral("コピー|選択部分をコピーしクリップボードに送る"),
            &DocumentCommands::EditCopy1Execute, &DocumentCommands::EditCopy1Update,
            QKeySequence(Qt::CTRL | Qt::Key_C));
    command("EditPaste1", QStringLiteral("貼り付け(&P)"), QStringLiteral("貼り付け|クリップボードの内容を挿入"),
            &DocumentCommands::EditPaste1Execute, &DocumentCommands::EditPaste1Update,
            QKeySequence(Qt::CTRL | Qt::Key_V));
    command(
        "EditFindReplace1", QStringLiteral("検索&&置換(&F)..."), QStringLiteral("検索&置換"),
        [this] { EditFindReplace1Execute(); }, hasDocument);
    // Find in files stays available with no document open, since it searches folders.
    command(
        "EditFindInFiles1", QStringLiteral("ファイルから検索(&G)..."),
        QStringLiteral("ファイルから検索|フォルダのファイルを検索・置換"), [this] { FindFiles->EditFindInFiles1Execute(); },
        {}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    command(
        "FileInsertFile1", QStringLiteral("ファイルを挿入(&I)..."),
        QStringLiteral("カーソル位置にファイルの内容を挿入"), [d] { d->FileInsertFile1Execute(); }, hasDocument);
    // Browser link: the slot called IE drives Chromium, the one called NN
    // Firefox; the texts name the browsers really driven.
    BrowserLink* b = Browser.get();
    const BrowserSlot ie = BrowserSlot::IE, nn = BrowserSlot::NN;
    // BrowserIE runs the same open command as BrowserIEOpen, but is enabled by SlotUpdate rather
    // than OpenUpdate.
    command(
        "BrowserIE", QStringLiteral("Chromium"), QStringLiteral("Chromium 連携"), [b, ie] { b->OpenExecute(ie); },
        [b, ie] { return b->SlotUpdate(ie); });
    command(
        "BrowserIEOpen", QStringLiteral("ファイルを開く(&O)"), QStringLiteral("Chromiumで確認する"),
        [b, ie] { b->OpenExecute(ie); }, [b, ie] { return b->OpenUpdate(ie); });
    command(
        "BrowserIEEdit", QStringLiteral("Larkspurで編集(&E)..."),
        QStringLiteral("表示しているファイルをLarkspurで編集"), [b, ie] { b->EditExecute(ie); },
        [b, ie] { return b->SlotUpdate(ie); });
    command(
        "BrowserNN", QStringLiteral("Firefox"), QStringLiteral("Firefox 連携"), [b, nn] { b->OpenExecute(nn); },
        [b, nn] { return b->SlotUpdate(nn); });
    command(
        "BrowserNNOpen", QStringLiteral("ファイルを開く(&O)"), QStringLiteral("Firefoxで確認する"),
        [b, nn] { b->OpenExecute(nn); }, [b, nn] { return b->OpenUpdate(nn); });
    command(
        "BrowserNNEdit", QStringLiteral("Larkspurで編集(&E)..."),
        QStringLiteral("表示しているファイルをLarkspurで編集"), [b, nn] { b->EditExecute(nn); },
        [b, nn] { return b->SlotUpdate(nn); });
    // Checked by the browser link as it follows the setting.
    command("BrowserLivePreview", QStringLiteral("ライブプレビュー(&L)"),
            QStringLiteral("入力中の内容を連携ブラウザに表示する"),
            [this, b] {
                // The LivePreview flag takes the action's new check state first, and then the
                // browser link is told of the change.
                LivePreview = Action(QStringLiteral("BrowserLivePreview"))->isChecked();
                b->LivePreviewChanged();
            },
            {})
        ->setCheckable(true);
    // HTML assist.
    HtmlAssistCommands* h = HtmlAssist.get();
    command(
        "HTMLRetry", QStringLiteral("タグ再挿入(&R)"), QStringLiteral("下のステータスバーのタグを再挿入"),
        [h] { h->HTMLRetryExecute(); }, hasDocument, QKeySequence(Qt::CTRL | Qt::Key_R));
    command(
        "HTMLFont", QStringLiteral("フォント名挿入(&F)..."), QStringLiteral("フォント名を挿入"),
        [h] { h->HTMLFontExecute(); }, hasDocument);
    command(
        "HTMLUrl", QStringLiteral("URLファイルからリンク(&I)..."), QString(), [h] { h->HTMLUrlExecute(); },
        hasDocument);
    command(
        "HTMLComment", QStringLiteral("コメントにする(&C)"), QStringLiteral("選択範囲をコメント化"),
        [h] { h->HTMLCommentExecute(); }, hasDocument);
    command(
        "HTMLToLarge", QStringLiteral("大文字にする(&L)"), QStringLiteral("選択範囲を大文字にする"),
        [h] { h->HTMLToLargeExecute(); }, hasDocument);
    command(
        "HTMLToSmall", QStringLiteral("小文字にする(&S)"), QStringLiteral("選択範囲を小文字にする"),
        [h] { h->HTMLToSmallExecute(); }, hasDocument);
    command(
        "HTMLDate", QStringLiteral("日付挿入(&D)"), QString(), [h] { h->HTMLDateExecute(); }, hasDocument);
    command(
        "HTMLEditTag", QStringLiteral("タグを編集(&T)"), QStringLiteral("カーソル位置のタグをタグインスペクタで編集"),
        [h] { h->HTMLEditTagExecute(); }, [this] { return !EditForm.isNull() && ParetteUpdate(PaletteTag); },
        QKeySequence(Qt::Key_F3));
    // The page check of the active document and its findings.
    command(
        "HTMLCheck", QStringLiteral("ページを検査(&K)"), QStringLiteral("HTML の規格に照らして検査"),
        [this] { PageCheck->CheckActive(); }, hasDocument, QKeySequence(Qt::Key_F7));
    // Finding navigation is enabled only when the active document holds marks.
    auto hasMarks = [] { return !EditForm.isNull() && !EditForm->Marks().empty(); };
    command(
        "HTMLNextFinding", QStringLiteral("次の検査結果(&J)"), QString(), [] { EditForm->SelectNextMark(true); },
        hasMarks, QKeySequence(Qt::Key_F8));
    command(
        "HTMLPrevFinding", QStringLiteral("前の検査結果(&B)"), QString(), [] { EditForm->SelectNextMark(false); },
        hasMarks, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // Folding of the active document.
    auto folds = [] { return !EditForm.isNull() && EditForm->Folds(); };
    command(
        "ViewFoldAll1", QStringLiteral("すべて折りたたむ(&F)"), QString(), [] { EditForm->FoldAll(true); }, folds);
    command(
        "ViewUnfoldAll1", QStringLiteral("すべて展開(&U)"), QString(), [] { EditForm->FoldAll(false); }, folds);
    // The page check's panel, and the keyboard to its list.
    command("ViewCheckResults", QStringLiteral("検査結果(&R)"), QString(), [this] { PageCheck->ShowPanel(); }, {});
    // Palette switches.
    for (int i = 0; i < PaletteCount; ++i) {
        const PaletteSwitchInfo& info = PaletteSwitch(PaletteId(i));
        QAction* a = add(info.action, info.caption, info.hint);
        ActionList1->SetExecute(a, [this, i] { ParetteExecute(i); });
        ActionList1->SetUpdate(a, [this, i] { return ParetteUpdate(i); });
    }
    // Window menu.
    auto window = [&](const char* name, const QString& caption, const QString& hint, std::function<void()> run) {
        QAction* a = add(name, caption, hint);
        ActionList1->SetExecute(a, std::move(run));
        ActionList1->SetUpdate(a, [this] { return WindowsShowAll1Update(); });
        return a;
    };
    window("WindowTileHorizontal1", QStringLiteral("水平に並べて表示(&H)"), QStringLiteral("水平に並べて表示"),
           [this] { TileHorizontal(); });
    window("WindowTileVertical1", QStringLiteral("垂直に並べて表示(&V)"), QStringLiteral("垂直に並べて表示"),
           [this] { TileVertical(); });
    window("WindowCascade1", QStringLiteral("重ねて表示(&C)"), QStringLiteral("並べて表示"),
           [this] { CascadeDocuments(); });
    window("WindowArrangeAll1", QStringLiteral("アイコンの整列(&A)"), QStringLiteral("アイコンの整列"),
           [this] { ArrangeIcons(); });
    window("WindowMinimizeAll1", QStringLiteral("全て最小化(&M)"), QStringLiteral("全てを最小化"),
           [this] { MinimizeAll(); });
    window("WindowsShowAll1", QStringLiteral("全て表示(&S)..."), QStringLiteral("全て表示"),
           [this] { WindowsShowAll1Execute(); });
    // Ctrl+F4 closes the active inner window, as on every MDI desktop: a
    // document asks its usual question, a palette closes as with its close
    // box. It is in no menu, so it lives outside the action list.
    CloseActiveWindow = new QAction(this);
    CloseActiveWindow->setObjectName(QStringLiteral("CloseActiveWindow"));
    CloseActiveWindow->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_F4));
    // The window shortcut context limits Ctrl+F4 to when the main window is active. The action is
    // added to the window so the shortcut works without any menu.
    CloseActiveWindow->setShortcutContext(Qt::WindowShortcut);
    addAction(CloseActiveWindow);
    connect(CloseActiveWindow, &QAction::triggered, this, [this] {
        // With no active inner window, Ctrl+F4 does nothing.
        if (QMdiSubWindow* active = MdiArea->activeSubWindow())
            active->close();
    });
    // Help menu.
    QAction* help = add("HelpHelp1", QStringLiteral("ヘルプ(&H)"), QStringLiteral("ヘルプの表示"));
    ActionList1->SetExecute(help, [this] { HelpHelp1Execute(); });
    QAction* option = add("Option", QStringLiteral("設定(&O)..."), QString());
    ActionList1->SetExecute(option, [this] { OptionClick(); });
    QAction* about = add("About", QStringLiteral("バージョン情報(&A)..."), QString());
    ActionList1->SetExecute(about, [this] { AboutClick(); });
}

void TFrameForm::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Each top menu refreshes its actions' states before it is shown.
    auto menu = [this, bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        ActionList1->UpdateBeforeShowing(m);
        return m;
    };
    // Any name beginning with '-' adds a separator; every other name must already be registered.
    auto items = [this](QMenu* m, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (n[0] == '-')
                m->addSeparator();
            else
                m->addAction(Action(QString::fromLatin1(n)));
        }
    };
    QMenu* file = menu("File1", QStringLiteral("ファイル(&F)"));
    items(file, {"FileNew1", "FileNewTemplete1", "FileOpen1"});
    QMenu* reopen = file->addMenu(QStringLiteral("エンコーディングを指定して開き直す(&D)"));
    reopen->setObjectName(QStringLiteral("FileReopen1"));
    ActionList1->UpdateBeforeShowing(reopen);
    items(reopen, {"FileReopenUtf8", "FileReopenShiftJis", "FileReopenEucJp", "FileReopenIso2022Jp",
                   "FileReopenUtf16Le", "FileReopenUtf16Be"});
    // A QActionGroup is exclusive by default, so the six encodings act as radio items.
    auto* oneEncoding = new QActionGroup(reopen); // shown as radio items
    for (QAction* a : reopen->actions())
        oneEncoding->addAction(a);
    connect(reopen, &QMenu::aboutToShow, this, [reopen] {
        const auto& encodings = TextCodec::documentEncodings();
        // Bounded by both lists. With no active document, every item is shown unchecked.
        for (int i = 0; i < reopen->actions().size() && i < int(encodings.size()); ++i)
            reopen->actions()[i]->setChecked(EditForm && EditForm->Encoding() == encodings[size_t(i)]);
    });
    items(file, {"-", "FileSave1", "FileSaveAs1", "FileClose1", "FileSaveClose1", "-", "FilePrint1", "-"});
    RecentMenu = file->addMenu(QStringLiteral("最近使ったファイル(&R)"));
    RecentMenu->setObjectName(QStringLiteral("FileRecent1"));
    // The recent-files submenu is rebuilt each time it opens.
    connect(RecentMenu, &QMenu::aboutToShow, this, &TFrameForm::rebuildRecentMenu);
    file->addSeparator();
    items(file, {"FileExit1"});
    items(menu("Edit", QStringLiteral("編集(&E)")),
          {"EditUndo", "EditSelectAll", "EditDeleteSelected1", "-", "EditCut1", "EditCopy1", "EditPaste1", "-",
           "EditFindReplace1", "EditFindInFiles1", "FileInsertFile1"});

    BrowserParent = menu("BrowserParent", QStringLiteral("ブラウザ(&B)"));
    QMenu* ie = BrowserParent->addMenu(QStringLiteral("&Chromium"));
    ie->setObjectName(QStringLiteral("IEDDE"));
    items(ie, {"BrowserIEOpen", "BrowserIEEdit"});
    QMenu* nn = BrowserParent->addMenu(QStringLiteral("&Firefox"));
    nn->setObjectName(QStringLiteral("NNDDE"));
    items(nn, {"BrowserNNOpen", "BrowserNNEdit"});
    items(BrowserParent, {"BrowserLivePreview"});
    // The separator is given an object name so other code can find it.
    BrowserParent->addSeparator()->setObjectName(QStringLiteral("N7"));
    // The two browser submenus are registered after they are filled, because they are nested menus
    // that the top menu's registration does not cover.
    ActionList1->UpdateBeforeShowing(ie);
    ActionList1->UpdateBeforeShowing(nn);

    items(menu("HTMLA", QStringLiteral("HTML補助(&A)")),
          {"HTMLRetry", "HTMLFont", "HTMLUrl", "HTMLComment", "HTMLToLarge", "HTMLToSmall", "HTMLDate", "-",
           "HTMLEditTag", "-", "HTMLCheck", "HTMLNextFinding", "HTMLPrevFinding"});
    QMenu* palettes = menu("Parette", QStringLiteral("パレット(&P)"));
    for (int i = 0; i < PaletteCount; ++i)
        palettes->addAction(Action(QString::fromLatin1(PaletteSwitch(PaletteId(i)).action)));

    QMenu* show = menu("Show1", QStringLiteral("表示(&V)"));
    ToolBarMenu = show->addMenu(QStringLiteral("ツールバー(&T)"));
    ToolBarMenu->setObjectName(QStringLiteral("ToolBarMenu"));
    // Before the tool bar submenu shows, its check marks are synced to the bars' current
    // visibility.
    connect(ToolBarMenu, &QMenu::aboutToShow, this, &TFrameForm::ToolBarMenuClick);
    auto barSwitch = [this](const char* name, const QString& caption, ToolBarId id) {
        QAction* a = ToolBarMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        // A click toggles the bar itself; the check mark is not consulted.
        connect(a, &QAction::triggered, this, [this, id] { SToolBarClick(id); });
        return a;
    };
    SEditorBar = barSwitch("SEditorBar", QStringLiteral("エディタバー(&E)"), EditorBar);
    SBrowserBar = barSwitch("SBrowserBar", QStringLiteral("ブラウザバー(&B)"), BrowserBar);
    SHTMLBar = barSwitch("SHTMLBar", QStringLiteral("HTML補助バー(&H)"), HTMLBar);
    SParetteBar = barSwitch("SParetteBar", QStringLiteral("パレットバー(&P)"), ParetteBar);
    SStatusBar = show->addAction(QStringLiteral("ステータスバー(&S)"));
    SStatusBar->setObjectName(QStringLiteral("SStatusBar"));
    SStatusBar->setCheckable(true);
    // The status bar follows this action's check state.
    connect(SStatusBar, &QAction::triggered, this, &TFrameForm::SStatusBarClick);
    show->addSeparator();
    items(show, {"ViewFoldAll1", "ViewUnfoldAll1", "-", "ViewCheckResults"});

    WindowMenu = menu("Window", QStringLiteral("ウィンドウ(&W)"));
    items(WindowMenu, {"WindowTileHorizontal1", "WindowTileVertical1", "WindowCascade1", "WindowArrangeAll1", "-",
                       "WindowMinimizeAll1", "WindowsShowAll1"});
    // Seven items: the six actions plus the separator, which QMenu::actions() also lists. The
    // count marks the fixed part of the menu before rebuildWindowMenu runs on showing.
    windowMenuFixedCount_ = int(WindowMenu->actions().size());
    connect(WindowMenu, &QMenu::aboutToShow, this, &TFrameForm::rebuildWindowMenu);

    items(menu("Help1", QStringLiteral("ヘルプ(&H)")), {"HelpHelp1", "Option", "About"});

    // Context menu of the main window.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(Action(QStringLiteral("FileNew1")));
    QMenu* popupPalettes = PopupMenu1->addMenu(QStringLiteral("パレット(&P)"));
    for (int i = 0; i < PaletteCount; ++i)
        popupPalettes->addAction(Action(QString::fromLatin1(PaletteSwitch(PaletteId(i)).action)));
    ActionList1->UpdateBeforeShowing(PopupMenu1);
    ActionList1->UpdateBeforeShowing(popupPalettes);

    // Context menu of the document windows.
    EditPopupMenu = new QMenu(this);
    EditPopupMenu->setObjectName(QStringLiteral("EditPopupMenu"));
    items(EditPopupMenu, {"HTMLRetry", "EditUndo"});
    QMenu* clipboard = EditPopupMenu->addMenu(QStringLiteral("クリップボード(&B)"));
    items(clipboard, {"EditCut1", "EditCopy1", "EditPaste1"});
    QMenu* html = EditPopupMenu->addMenu(QStringLiteral("HTML補助(&A)"));
    items(html, {"HTMLFont", "HTMLUrl", "HTMLComment", "HTMLToLarge", "HTMLToSmall", "-", "HTMLEditTag"});
    QMenu* docPalettes = EditPopupMenu->addMenu(QStringLiteral("パレット(&P)"));
    for (int i = 0; i < PaletteCount; ++i)
        docPalettes->addAction(Action(QString::fromLatin1(PaletteSwitch(PaletteId(i)).action)));
    items(EditPopupMenu, {"FileSave1"});
    for (QMenu* m : {EditPopupMenu, clipboard, html, docPalettes})
        ActionList1->UpdateBeforeShowing(m);
}

void TFrameForm::createToolBars() {
    // Builds a movable, floatable bar with 16-pixel icons from the listed action names, where "-"
    // adds a separator.
    auto bar = [this](const char* name, const QString& title, std::initializer_list<const char*> names) {
        auto* tb = new QToolBar(title, this);
        tb->setObjectName(QString::fromLatin1(name));
        tb->setMovable(true);
        tb->setFloatable(true);
        tb->setIconSize(QSize(16, 16));
        for (const char* n : names) {
            if (n[0] == '-')
                tb->addSeparator();
            else
                tb->addAction(Action(QString::fromLatin1(n)));
        }
        return tb;
    };
    EditorToolBar = bar("EditorToolBar", QStringLiteral("エディタバー"),
                        {"FileNew1", "FileNewTemplete1", "FileOpen1", "FileSave1", "-", "EditUndo", "EditCut1",
                         "EditCopy1", "EditPaste1"});
    HtmlToolBar =
        bar("HtmlToolBar", QStringLiteral("HTML補助バー"), {"HTMLRetry", "HTMLFont", "HTMLUrl", "HTMLComment"});
    // The palette bar starts empty and gets one button per palette switch.
    ParetteToolBar = bar("ParetteToolBar", QStringLiteral("パレットバー"), {});
    for (int i = 0; i < PaletteCount; ++i)
        ParetteToolBar->addAction(Action(QString::fromLatin1(PaletteSwitch(PaletteId(i)).action)));

    BrowserToolBar = bar("BrowserToolBar", QStringLiteral("ブラウザバー"), {});
    auto* browserButton = new QToolButton(BrowserToolBar);
    browserButton->setObjectName(QStringLiteral("ToolButtonBrowser"));
    browserButton->setIcon(ActionIcon(QStringLiteral("Browser")));
    browserButton->setToolTip(QStringLiteral("ブラウザ"));
    auto* popupBrowser = new QMenu(browserButton);
    popupBrowser->setObjectName(QStringLiteral("PopupMenuBrowser"));
    browserButton->setMenu(popupBrowser);
    browserButton->setPopupMode(QToolButton::MenuButtonPopup);
    browserButton->setEnabled(false); // bound to the first listed browser by the browser link
    BrowserToolBar->addWidget(browserButton);
    BrowserToolBar->addSeparator();
    // Each button shows its default action's icon and runs it on click. Its arrow opens the menu
    // of that browser's commands.
    auto dropDown = [this](const char* action, const char* menuName, std::initializer_list<const char*> names) {
        auto* button = new QToolButton(BrowserToolBar);
        button->setDefaultAction(Action(QString::fromLatin1(action)));
        auto* m = new QMenu(button);
        m->setObjectName(QString::fromLatin1(menuName));
        for (const char* n : names)
            m->addAction(Action(QString::fromLatin1(n)));
        ActionList1->UpdateBeforeShowing(m);
        button->setMenu(m);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        BrowserToolBar->addWidget(button);
        return button;
    };
    dropDown("BrowserIE", "PopupMenuIE", {"BrowserIEOpen", "BrowserIEEdit"})
        ->setObjectName(QStringLiteral("ToolButtonIE"));
    dropDown("BrowserNN", "PopupMenuNN", {"BrowserNNOpen", "BrowserNNEdit"})
        ->setObjectName(QStringLiteral("ToolButtonNN"));
}

void TFrameForm::createStatusBar() {
    StatusBar = statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Only panel 2 gets stretch factor 1, so it takes the spare width. Panels 0 and 1 keep their
    // minimum widths of 30 and 80.
    const int widths[3] = {30, 80, 50};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText); // a tag pair is text, not markup to render
        if (i == 1)
            panel->setAlignment(Qt::AlignCenter);
        StatusPanels[i] = panel;
        StatusBar->addWidget(panel, i == 2 ? 1 : 0);
    }
    // The active document's encoding and line ends, at the right end, wide
    // enough for the longest name.
    for (int i = 3; i < 5; ++i) {
        auto* panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        const QString widest = i == 3 ? QStringLiteral("UTF-8 (BOM付き)") : QStringLiteral("CRLF");
        // The minimum width is the widest expected text plus two average character widths of
        // padding.
        panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(widest) + 2 * panel->fontMetrics().averageCharWidth());
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignCenter);
        StatusPanels[i] = panel;
        StatusBar->addPermanentWidget(panel);
    }
}

void TFrameForm::SetStatusText(int panel, const QString& text) {
    // Indices outside StatusPanels are ignored.
    if (panel >= 0 && panel < int(StatusPanels.size()))
        StatusPanels[panel]->setText(text);
}

// The message is shown for 10000 ms, ten seconds.
void TFrameForm::ShowStatusMessage(const QString& text) { StatusBar->showMessage(text, 10000); }

void TFrameForm::SetCurrentFile(const QString& file) { CurrentFile = file; }

void TFrameForm::DocumentSaved(const QString& path) {
    // Open previews of the path are reloaded first, and then the save is handled like an opening
    // of that path.
    Browser->ReloadPreviews(path);
    DocumentOpened(path);
}

// Both may come while the window is being destroyed, after its browser link.
void TFrameForm::DocumentEdited(TEditForm& form) {
    if (Browser)
        Browser->DocumentEdited(form.windowTitle());
    if (PageCheck)
        PageCheck->Edited(FrameCheckHost::KeyOf(&form));
}

void TFrameForm::DocumentClosed(TEditForm& form) {
    if (Browser)
        Browser->DocumentClosed(form.windowTitle());
    if (PageCheck)
        PageCheck->Closed(FrameCheckHost::KeyOf(&form));
}

void TFrameForm::AboutClick() {
    // The project's page is the help page that comes with the program.
    TAboutBox box(this, shell_, QUrl::fromLocalFile(HelpFile));
    AboutBox = &box;
    ui_.ExecModal(box);
}

void TFrameForm::OptionClick() {
    TOptionForm form(*this);
    // The option form is stack-owned in the same way and referenced by OptionForm during its modal
    // run.
    OptionForm = &form;
    ui_.ExecModal(form);
}

// This runs after LoadSettings, so the browser menu is built from the loaded settings before the
// tag pair is shown.
void TFrameForm::FormCreate() {
    Browser->BuildBrowserMenu();
    ShowTagPair();
}

void TFrameForm::ToolBarMenuClick() {
    SEditorBar->setChecked(!EditorToolBar->isHidden());
    SBrowserBar->setChecked(!BrowserToolBar->isHidden());
    SHTMLBar->setChecked(!HtmlToolBar->isHidden());
    SParetteBar->setChecked(!ParetteToolBar->isHidden());
}

void TFrameForm::SToolBarClick(ToolBarId id) {
    QToolBar* bar = ToolBar(id);
    // The bar's current visibility decides the toggle, not the menu's check mark.
    bar->setVisible(bar->isHidden());
}

void TFrameForm::SStatusBarClick() {
    // The action has already inverted its own check mark.
    StatusBar->setVisible(SStatusBar->isChecked());
}

// The int index is cast to PaletteId, so it must lie in 0..PaletteCount-1.
void TFrameForm::ParetteExecute(int palette) { PaletteSwitches::Open(PaletteId(palette), *this); }

bool TFrameForm::ParetteUpdate(int palette) const {
    // A palette that is not built is disabled. The tag, sentence, RGB and plugin palettes also
    // need their data file to exist, and the others are enabled.
    if (!PaletteSwitches::IsBuilt(PaletteId(palette)))
        return false;
    switch (palette) {
    case PaletteTag: return FileExists(InsPath);
    case PaletteSentence: return FileExists(TextPath);
    case PaletteRGB: return FileExists(RGBPath);
    case PalettePlugin: return FileExists(PluginPath);
    default: return true;
    }
}

void TFrameForm::EditFindReplace1Execute() {
    // The dialog is created on first use and afterwards only shown again. Raising and activating
    // it brings it to the front.
    if (!ReplaceDialog)
        ReplaceDialog = new TReplaceDialog(ui_, this);
    ReplaceDialog->show();
    ReplaceDialog->raise();
    ReplaceDialog->activateWindow();
}

void TFrameForm::HelpHelp1Execute() {
    // When the help file is missing, an AppError naming the path is thrown instead of asking the
    // shell to open it.
    if (!FileExists(HelpFile))
        throw AppError(QStringLiteral("ヘルプファイル %1 が見つかりません").arg(HelpFile));
    shell_.OpenUrl(QUrl::fromLocalFile(HelpFile));
}

} // namespace larkspur
