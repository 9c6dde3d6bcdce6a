// The main window: start-up, menus, status bar, tool bars, palette switches,
// files from the command line and drops, shut-down and the settings file.
#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "app/Startup.h"
#include "browser/BrowserLink.h"
#include "documents/DocumentCommands.h"
#include "documents/EditForm.h"
#include "platform/ActionList.h"
#include "platform/AppError.h"
#include "platform/IniFile.h"
#include "platform/InstanceLock.h"
#include "support/TestEnv.h"

#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

using namespace larkspur;

// A palette as small as can be, for the switch mechanism.
class TTestPalette;
// A guarded pointer, so it turns null when the palette object is destroyed. ShowPalette is given
// it as the place where the palette is kept between switches, and the tests read it to reach the
// palette window.
static QPointer<TTestPalette> TestPalette;
class TTestPalette : public QMdiSubWindow {
public:
    // Counts constructions, so a test can tell a reused palette from a new one; init resets it to
    // 0.
    static int created;
    TTestPalette() { ++created; }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Clearing the pointer on close means the next switch builds a new palette even before the
        // widget is destroyed; paletteSwitch relies on this when it expects created to reach 2.
        TestPalette = nullptr; // its own close lets go of it
        QMdiSubWindow::closeEvent(event);
    }
};
int TTestPalette::created = 0;

class TestFrameForm : public QObject {
    Q_OBJECT
private:
    // A new fixture for each test, made in init and deleted in cleanup.
    FrameFixture* f = nullptr;
    QStringList captions(const QList<QAction*>& actions) const;
    QMenu* menu(const QString& name) const;
    // dynamic_cast gives null when child i is a palette rather than a document, and at() requires
    // i to be within the child list.
    TEditForm* doc(int i) const { return dynamic_cast<TEditForm*>(f->frame->Children().at(i)); }

private Q_SLOTS:
    void init();
    void cleanup();

    void mainMenu_data();
    void mainMenu();
    void contextMenus();
    void statusBarPanels();
    void firstStartWithoutSettings();
    void commandsWithoutADocument();
    void commandLineFiles();
    void unreadableCommandLineFileDoesNotStopTheOthers();
    void droppedFiles();
    void filesDroppedOnADocumentOpen();
    void shutDownRefusedByADocument();
    void shutDownWritesEverySetting();
    void unwritableSettingsKeepTheWindowOpen();
    void stateTwoStartsMaximised();
    void junkSettingsFileStartsWithDefaults();
    void hiddenBarsAndStatusBarStayHidden();
    void toolBarButtons();
    void tagPairShownAtStart();
    void paletteSwitch();
    void fileBoundPaletteSwitches_data();
    void fileBoundPaletteSwitches();
    void windowMenu();
    void palettesOverAMaximizedDocument();
    void documentsFollowTheMaximizedState();
    void palettePlacesAreKept();
    void help();
    void errorEscapingAHandlerIsReported();
    void secondInstanceIsRefused();
    void editFormFollowsActivationAndClose();
};

void TestFrameForm::init() {
    f = new FrameFixture;
    TTestPalette::created = 0;
}

void TestFrameForm::cleanup() {
    // The fake ui fails the test on any message it did not expect, and every answer queued with
    // AnswerButton must have been used. A test that expected a question and never got one
    // therefore fails here.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    delete f;
    f = nullptr;
    // The switch registry outlives the window, so each palette's handler is reset. Without this, a
    // TTestPalette registered by one test would still answer the switches in the next.
    for (int i = 0; i < PaletteCount; ++i)
        PaletteSwitches::Register(PaletteId(i), {});
}

// Separators become "-", so the expected lists show where a menu is divided.
QStringList TestFrameForm::captions(const QList<QAction*>& actions) const {
    QStringList list;
    for (QAction* a : actions)
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

// Looks the menu up by objectName anywhere under the frame; a wrong name gives null, which
// mainMenu checks.
QMenu* TestFrameForm::menu(const QString& name) const { return f->frame->findChild<QMenu*>(name); }

// ------------------------------------------------------------------ menus

void TestFrameForm::mainMenu_data() {
    // Each row gives a menu's objectName, its title and its item captions in order; the names are
    // spelled as the code spells them.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "File1"
                          << "ファイル(&F)"
                          << QStringList{"新規作成(&N)",
                                         "テンプレート(&T)...",
                                         "開く(&O)...",
                                         "エンコーディングを指定して開き直す(&D)",
                                         "-",
                                         "上書き保存(&S)",
                                         "新規保存(&A)...",
                                         "閉じる(&C)",
                                         "保存して閉じる(&E)",
                                         "-",
                                         "印刷(&P)...",
                                         "-",
                                         "最近使ったファイル(&R)",
                                         "-",
                                         "終了(&X)"};
    QTest::newRow("Edit") << "Edit"
                          << "編集(&E)" << QStringList{"元に戻す(&U)",      "全て選択(&A)",         "削除(&D)",     "-",
                                                       "切り取り(&T)",      "コピー(&C)",           "貼り付け(&P)", "-",
                                                       "検索&&置換(&F)...", "ファイルから検索(&G)...",
                                                       "ファイルを挿入(&I)..."};
    QTest::newRow("Browser") << "BrowserParent"
                             << "ブラウザ(&B)" << QStringList{"&Chromium", "&Firefox", "ライブプレビュー(&L)", "-"};
    QTest::newRow("IE") << "IEDDE"
                        << "&Chromium" << QStringList{"ファイルを開く(&O)", "Larkspurで編集(&E)..."};
    QTest::newRow("NN") << "NNDDE"
                        << "&Firefox" << QStringList{"ファイルを開く(&O)", "Larkspurで編集(&E)..."};
    QTest::newRow("HTML") << "HTMLA"
                          << "HTML補助(&A)"
                          << QStringList{"タグ再挿入(&R)",
                                         "フォント名挿入(&F)...",
                                         "URLファイルからリンク(&I)...",
                                         "コメントにする(&C)",
                                         "大文字にする(&L)",
                                         "小文字にする(&S)",
                                         "日付挿入(&D)",
                                         "-",
                                         "タグを編集(&T)",
                                         "-",
                                         "ページを検査(&K)",
                                         "次の検査結果(&J)",
                                         "前の検査結果(&B)"};
    const QStringList palettes{"タグインスペクタ(&A)...", "短文パレット(&S)...", "リンクパレット(&L)...",
                               "画像パレット(&I)...",     "RGBパレット(&R)...",  "FONTパレット(&F)...",
                               "表パレット(&T)...",       "CSSパレット(&C)...",  "プラグインパレット(&P)..."};
    QTest::newRow("Palette") << "Parette"
                             << "パレット(&P)" << palettes;
    QTest::newRow("View") << "Show1"
                          << "表示(&V)"
                          << QStringList{"ツールバー(&T)", "ステータスバー(&S)", "-", "すべて折りたたむ(&F)", "すべて展開(&U)", "-",
                                      "検査結果(&R)"};
    QTest::newRow("Reopen") << "FileReopen1"
                            << "エンコーディングを指定して開き直す(&D)"
                            << QStringList{"UTF-8(&U)",    "Shift_JIS(&S)", "EUC-JP(&E)",
                                           "ISO-2022-JP(&J)", "UTF-16LE(&L)", "UTF-16BE(&B)"};
    QTest::newRow("Tool bars") << "ToolBarMenu"
                               << "ツールバー(&T)"
                               << QStringList{"エディタバー(&E)", "ブラウザバー(&B)", "HTML補助バー(&H)",
                                              "パレットバー(&P)"};
    QTest::newRow("Window")
        << "Window"
        << "ウィンドウ(&W)"
        << QStringList{"水平に並べて表示(&H)", "垂直に並べて表示(&V)", "重ねて表示(&C)", "アイコンの整列(&A)", "-",
                       "全て最小化(&M)",       "全て表示(&S)..."};
    QTest::newRow("Help") << "Help1"
                          << "ヘルプ(&H)" << QStringList{"ヘルプ(&H)", "設定(&O)...", "バージョン情報(&A)..."};
}

void TestFrameForm::mainMenu() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    // Each data row starts its own window; the fixture from init is fresh each time.
    f->Start();
    QMenu* m = this->menu(menu);
    QVERIFY(m);
    QCOMPARE(m->title(), caption);
    // Every item is compared, including the separators' positions.
    QCOMPARE(captions(m->actions()), items);
    // The top-level menus stand in the menu bar in this order.
    QStringList bar = captions(f->frame->menuBar()->actions());
    QCOMPARE(bar, QStringList({"ファイル(&F)", "編集(&E)", "ブラウザ(&B)", "HTML補助(&A)", "パレット(&P)", "表示(&V)",
                               "ウィンドウ(&W)", "ヘルプ(&H)"}));
}

void TestFrameForm::contextMenus() {
    TFrameForm& frame = f->Start();
    // The frame's own context menu holds New and the palette submenu.
    QCOMPARE(captions(frame.PopupMenu1->actions()), QStringList({"新規作成(&N)", "パレット(&P)"}));
    // One entry for each palette switch.
    QCOMPARE(frame.PopupMenu1->actions()[1]->menu()->actions().size(), 9);
    // The document's context menu has two submenus, the clipboard at index 2 and the HTML helpers
    // at index 3, which the next two checks open.
    QCOMPARE(captions(frame.EditPopupMenu->actions()),
             QStringList({"タグ再挿入(&R)", "元に戻す(&U)", "クリップボード(&B)", "HTML補助(&A)", "パレット(&P)",
                          "上書き保存(&S)"}));
    QCOMPARE(captions(frame.EditPopupMenu->actions()[2]->menu()->actions()),
             QStringList({"切り取り(&T)", "コピー(&C)", "貼り付け(&P)"}));
    QCOMPARE(captions(frame.EditPopupMenu->actions()[3]->menu()->actions()),
             QStringList({"フォント名挿入(&F)...", "URLファイルからリンク(&I)...", "コメントにする(&C)",
                          "大文字にする(&L)", "小文字にする(&S)", "-", "タグを編集(&T)"}));
    // Hints: the part before "|" is the tool tip, the part after it the status text.
    QAction* open = frame.Action("FileOpen1");
    // The tool tip is the text before "|" in the hint and the status tip the text after it.
    QCOMPARE(open->toolTip(), QString("開く"));
    QCOMPARE(open->statusTip(), QString("ファイルを開く"));
    QCOMPARE(frame.Action("ParetteTag")->statusTip(), QString("タグインスペクタパレットの表示"));
    QCOMPARE(frame.Action("WindowCascade1")->statusTip(), QString("並べて表示"));
    QCOMPARE(frame.Action("WindowMinimizeAll1")->statusTip(), QString("全てを最小化"));
    // The actions keep the object names BrowserIE and BrowserNN but are captioned Chromium and
    // Firefox.
    QCOMPARE(frame.Action("BrowserIE")->text(), QString("Chromium"));
    QCOMPARE(frame.Action("BrowserIE")->statusTip(), QString("Chromium 連携"));
    QCOMPARE(frame.Action("BrowserIEOpen")->statusTip(), QString("Chromiumで確認する"));
    QCOMPARE(frame.Action("BrowserNN")->text(), QString("Firefox"));
    QCOMPARE(frame.Action("BrowserNN")->statusTip(), QString("Firefox 連携"));
    QCOMPARE(frame.Action("BrowserNNOpen")->statusTip(), QString("Firefoxで確認する"));
    QCOMPARE(frame.Action("BrowserNNEdit")->statusTip(), QString("表示しているファイルをLarkspurで編集"));
    QCOMPARE(frame.Action("BrowserLivePreview")->statusTip(), QString("入力中の内容を連携ブラウザに表示する"));
    // The check item follows the setting both ways.
    QAction* live = frame.Action("BrowserLivePreview");
    // Live preview starts on, both in the menu and in the frame's field.
    QVERIFY(live->isCheckable() && live->isChecked() && frame.LivePreview);
    live->trigger();
    QVERIFY(!live->isChecked() && !frame.LivePreview);
    // Setting the field alone changes nothing visible; LivePreviewChanged is what carries it to
    // the check item.
    frame.LivePreview = true;
    frame.Browser->LivePreviewChanged();
    QVERIFY(live->isChecked());
    QCOMPARE(frame.Action("HTMLRetry")->shortcut(), QKeySequence("Ctrl+R"));
}

void TestFrameForm::statusBarPanels() {
    TFrameForm& frame = f->Start();
    QCOMPARE(frame.windowTitle(), QString("Larkspur"));
    // Panel widths, from left: 30, 80 and 50; the middle panel is centred.
    QCOMPARE(frame.StatusPanels[0]->minimumWidth(), 30);
    QCOMPARE(frame.StatusPanels[1]->minimumWidth(), 80);
    QCOMPARE(frame.StatusPanels[2]->minimumWidth(), 50);
    QVERIFY(frame.StatusPanels[1]->alignment() & Qt::AlignHCenter);
}

void TestFrameForm::firstStartWithoutSettings() {
    // With no settings file, the window takes 500 by 400 at 50,40 and shows every tool bar and the
    // status bar.
    TFrameForm& frame = f->Start({}, false);
    QCOMPARE(frame.size(), QSize(500, 400));
    QCOMPARE(frame.pos(), QPoint(50, 40));
    for (int i = 0; i < ToolBarCount; ++i)
        QVERIFY(!frame.ToolBar(ToolBarId(i))->isHidden());
    QVERIFY(!frame.StatusBar->isHidden());
    QVERIFY(frame.SStatusBar->isChecked());
    QVERIFY(!QFile::exists(f->SettingsPath())); // nothing written before the close
}

void TestFrameForm::commandsWithoutADocument() {
    TFrameForm& frame = f->Start();
    // Enabled states are computed in UpdateActions, so it is called before each check.
    frame.UpdateActions();
    // Commands that need a document, or the template file, are disabled here.
    for (const char* name :
         {"FileSave1", "FileSaveAs1", "FileClose1", "FileSaveClose1", "FilePrint1", "EditUndo", "EditSelectAll",
          "EditDeleteSelected1", "FileInsertFile1", "EditFindReplace1", "HTMLRetry", "HTMLFont", "HTMLUrl",
          "HTMLComment", "HTMLToLarge", "HTMLToSmall", "HTMLDate", "FileNewTemplete1"})
        QVERIFY2(!frame.Action(name)->isEnabled(), name);
    // Find in files stays enabled without a document.
    for (const char* name : {"FileNew1", "FileOpen1", "FileExit1", "HelpHelp1", "Option", "About", "EditFindInFiles1"})
        QVERIFY2(frame.Action(name)->isEnabled(), name);
    QVERIFY(!frame.Action("BrowserIEOpen")->isEnabled()); // no document to show
    frame.NewEditForm();
    frame.UpdateActions();
    QVERIFY(frame.Action("FileSave1")->isEnabled());
    QVERIFY(frame.Action("HTMLDate")->isEnabled());
    // The template command follows its file.
    frame.TempletePath = f->Path("template.html");
    frame.UpdateActions();
    QVERIFY(!frame.Action("FileNewTemplete1")->isEnabled());
    QVERIFY(WriteFileBytes(frame.TempletePath, "<html></html>"));
    frame.UpdateActions();
    QVERIFY(frame.Action("FileNewTemplete1")->isEnabled());
}

// ------------------------------------------------------------------ files

void TestFrameForm::commandLineFiles() {
    // a.html is given twice, once relative to the current folder set on the next line and once as
    // a full path; both open, so there are two windows with the same title.
    QVERIFY(WriteFileBytes(f->Path("a.html"), "<p>a</p>"));
    QDir::setCurrent(f->dir.path());
    // A dangling link, a link to itself, a folder, a missing file and a name containing U+FFFD are
    // the five names that are refused.
    QVERIFY(QFile::link(f->Path("nowhere.html"), f->Path("dangling.html")));
    QVERIFY(QFile::link(f->Path("loop.html"), f->Path("loop.html")));
    TFrameForm& frame = f->Start({"a.html", f->Path("missing.html"), f->Path("a.html"), f->dir.path(),
                                  f->Path("dangling.html"), f->Path("loop.html"), "b\uFFFD.html"});
    // The names not opened are said once, without a box.
    QCOMPARE(frame.StatusBar->currentMessage(),
             "開けないファイルを飛ばしました: " + f->Path("missing.html") + "、" + f->dir.path() + "、" +
                 f->Path("dangling.html") + " ほか 2 件");
    QCOMPARE(frame.Children().size(), 2);
    QCOMPARE(doc(0)->windowTitle(), f->Path("a.html"));
    QCOMPARE(doc(1)->windowTitle(), f->Path("a.html"));
    QCOMPARE(doc(0)->Text(), QString("<p>a</p>"));
    // The global EditForm follows the last document opened.
    QCOMPARE(EditForm.data(), doc(1));
    QCOMPARE(frame.CurrentFile, f->Path("a.html"));
    // Command-line refusals raise no message box.
    QVERIFY(f->ui.messages.isEmpty());
}

void TestFrameForm::unreadableCommandLineFileDoesNotStopTheOthers() {
    // A file that exists but cannot be read, whatever the rights of the
    // tester: reading a process's memory file from offset 0 always fails.
    QVERIFY(QFile::link("/proc/self/mem", f->Path("locked.html")));
    QVERIFY(WriteFileBytes(f->Path("b.html"), "b"));
    // The unreadable file still leaves an untitled document as the first child, then b.html opens,
    // with one Stop box for the failure.
    TFrameForm& frame = f->Start({f->Path("locked.html"), f->Path("b.html")});
    QCOMPARE(frame.Children().size(), 2);
    QCOMPARE(doc(0)->windowTitle(), QString("noname"));
    QCOMPARE(doc(1)->windowTitle(), f->Path("b.html"));
    QCOMPARE(f->ui.Texts(), QStringList({"ファイル " + f->Path("locked.html") + " は開けません"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
}

void TestFrameForm::droppedFiles() {
    for (const char* name : {"1.html", "2.html", "3.html"})
        QVERIFY(WriteFileBytes(f->Path(name), name));
    // 2.html is opened twice at start, so two windows show it.
    TFrameForm& frame = f->Start({f->Path("2.html"), f->Path("2.html")});
    // The drop adds 1.html and 3.html in drop order. The already-open 2.html is reported, while
    // the folder and the missing name pass without a box.
    frame.DropFiles({f->Path("1.html"), f->Path("2.html"), f->dir.path(), f->Path("3.html"), f->Path("none")});
    QStringList titles;
    for (QMdiSubWindow* w : frame.Children())
        titles << w->windowTitle();
    QCOMPARE(titles, QStringList({f->Path("2.html"), f->Path("2.html"), f->Path("1.html"), f->Path("3.html")}));
    // Once for each window that shows the file.
    const QString text = f->Path("2.html") + "は既に開かれています";
    QCOMPARE(f->ui.Texts(), QStringList({text, text}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::Ok);
}

void TestFrameForm::filesDroppedOnADocumentOpen() {
    QVERIFY(WriteFileBytes(f->Path("d.html"), "dropped"));
    TFrameForm& frame = f->Start();
    TEditForm* target = frame.NewEditForm();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(f->Path("d.html"))});
    QWidget* viewport = target->Editor->viewport();
    // The enter event is sent to the editor's viewport, where the editor would otherwise take a
    // drop as text.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted()); // by the main window, through the document
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The file opens as a new document and the target's text stays empty.
    QCOMPARE(target->Text(), QString()); // the name was not pasted
    QCOMPARE(frame.Children().size(), 2);
    QCOMPARE(doc(1)->Text(), QString("dropped"));
}

// -------------------------------------------------------------- shut-down

void TestFrameForm::shutDownRefusedByADocument() {
    TFrameForm& frame = f->Start();
    TEditForm* d = frame.NewEditForm();
    // Typing marks the document modified, so closing asks whether to save.
    QTest::keyClicks(d->Editor, "abc");
    f->ui.AnswerButton(MsgResult::Cancel);
    // Close returns whether the window closed; Cancel keeps it open, and no settings file is
    // written.
    QVERIFY(!f->Close());
    QVERIFY(frame.isVisible());
    QCOMPARE(frame.Children().size(), 1);
    QVERIFY(!QFile::exists(f->SettingsPath()));
    QCOMPARE(f->ui.messages[0].text, QString("noname\nは変更されています。保存しますか？"));
    QCOMPARE(f->ui.messages[0].title, QString("確認"));
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::YesNoCancel);
}

void TestFrameForm::shutDownWritesEverySetting() {
    TFrameForm& frame = f->Start();
    TEditForm* d = frame.NewEditForm();
    QTest::keyClicks(d->Editor, "abc");
    frame.TagFront = "<B>";
    frame.TagRear = "</B>";
    frame.BrowserList = {"/usr/bin/firefox"};
    // No discards the change, so the document closes without being saved.
    f->ui.AnswerButton(MsgResult::No);
    QVERIFY(f->Close());
    QCOMPARE(f->ui.messages.size(), 1); // asked once, not again while closing
    IniFile ini(f->SettingsPath());
    QCOMPARE(ini.ReadString("Tag", "Front", ""), QString("<B>"));
    QCOMPARE(ini.ReadString("Tag", "Rear", ""), QString("</B>"));
    QCOMPARE(ini.ReadString("Browser", "0", ""), QString("/usr/bin/firefox"));
    // Live preview was left on, so it is written as "1".
    QCOMPARE(ini.ReadString("Browser", "LivePreview", ""), QString("1"));
    QCOMPARE(ini.ReadInteger("Window", "Width", 0), frame.width());
    // The sections are written in this order. No Palettes section appears because no palette was
    // shown; palettePlacesAreKept finds it between Documents and Session.
    QCOMPARE(ini.ReadSections(), QStringList({"Window", "ToolBar", "Editor", "EditHtml", "Tag", "Parette", "Other",
                                              "Browser", "Documents", "Session"}));
    // Every tool-bar key is written; the test expects 13 of them.
    QCOMPARE(ini.ReadSection("ToolBar").size(), 13);
}

void TestFrameForm::unwritableSettingsKeepTheWindowOpen() {
    // A folder where the settings file should be: it cannot be read, which is
    // said once at start, and no write can succeed.
    QVERIFY(QDir(f->dir.path()).mkdir("larkspur.ini"));
    TFrameForm& frame = f->Start();
    const QString unreadable = "設定ファイル " + f->SettingsPath() + " を読み込めません。既定の設定で起動します。";
    QCOMPARE(f->ui.Texts(), QStringList({unreadable}));
    // The user stays, then ends without the settings.
    const QString text = f->SettingsPath() + " に書き込めません";
    const QString question = "設定を保存せずに終了しますか？";
    // First close: the write fails, a Stop box and the question follow, and No keeps the window.
    // Second close: the same two messages, and Yes lets it close.
    f->ui.AnswerButton(MsgResult::No);
    QVERIFY(!f->Close());
    QVERIFY(frame.isVisible());
    f->ui.AnswerButton(MsgResult::Yes);
    QVERIFY(f->Close());
    QCOMPARE(f->ui.Texts(), QStringList({unreadable, text, question, text, question}));
    QCOMPARE(f->ui.messages[1].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[1].icon, MsgIcon::Stop);
    QCOMPARE(f->ui.messages[2].icon, MsgIcon::Question);
    QCOMPARE(f->ui.messages[2].buttons, MsgButtons::YesNo);
}

void TestFrameForm::stateTwoStartsMaximised() {
    // State=2 maximises the window, and the stored Width of 123 does not set its size.
    QVERIFY(WriteFileBytes(f->SettingsPath(), "[Window]\r\nState=2\r\nWidth=123\r\n"));
    TFrameForm& frame = f->Start({}, false);
    QVERIFY(frame.windowState() & Qt::WindowMaximized);
    QVERIFY(frame.width() != 123);
}

void TestFrameForm::junkSettingsFileStartsWithDefaults() {
    // Binary junk, an overlong line, a duplicate section and a missing "]".
    QByteArray junk;
    // At i = 0 the byte is NUL, so the junk is not text.
    for (int i = 0; i < 5000; ++i)
        junk.append(char((i * 131) & 0xFF));
    // A 100000-digit Width, a second [Window] with 640, and a "[Tag" header without "]" that still
    // names the Tag section, as the TagFront check shows.
    QVERIFY(WriteFileBytes(f->SettingsPath(), junk + "\r\n[Window]\r\nWidth=" + QByteArray(100000, '9') +
                                                  "\r\n[Window]\r\nWidth=640\r\n[Tag\r\nFront=<I>\r\n"));
    TFrameForm& frame = f->Start({}, false);
    // The first section's unusable Width falls back to the default 500; the second section's 640
    // is not taken.
    QCOMPARE(frame.width(), 500); // the first [Window] wins; its value is no number
    QCOMPARE(frame.TagFront, QString("<I>"));
    QVERIFY(f->Close());
    IniFile ini(f->SettingsPath());
    QCOMPARE(ini.ReadInteger("Window", "Width", 0), 500);
    QVERIFY(ReadFileBytes(f->SettingsPath()).startsWith(junk)); // lines it does not own stay as they were
}

void TestFrameForm::hiddenBarsAndStatusBarStayHidden() {
    TFrameForm& frame = f->Start();
    // Hides the palette and HTML bars and then the status bar.
    frame.SToolBarClick(ParetteBar);
    frame.SToolBarClick(HTMLBar);
    frame.SStatusBar->trigger();
    QVERIFY(frame.StatusBar->isHidden());
    // ToolBarMenuClick refreshes the check marks of the tool-bar menu from the bars.
    frame.ToolBarMenuClick();
    QVERIFY(!frame.SHTMLBar->isChecked());
    QVERIFY(frame.SEditorBar->isChecked());
    QVERIFY(f->Close());
    // Starting again with the same fixture reads what Close wrote.
    TFrameForm& again = f->Start();
    QVERIFY(again.ParetteToolBar->isHidden());
    QVERIFY(again.HtmlToolBar->isHidden());
    QVERIFY(!again.EditorToolBar->isHidden());
    QVERIFY(again.StatusBar->isHidden());
    QVERIFY(!again.SStatusBar->isChecked());
    QVERIFY(!again.SParetteBar->isChecked());
    // Showing a bar again.
    again.SToolBarClick(ParetteBar);
    QVERIFY(!again.ParetteToolBar->isHidden());
}

void TestFrameForm::toolBarButtons() {
    TFrameForm& frame = f->Start();
    // Lists a bar's actions by objectName, with "-" for separators.
    auto names = [](QToolBar* bar) {
        QStringList list;
        for (QAction* a : bar->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return list;
    };
    QCOMPARE(names(frame.EditorToolBar), QStringList({"FileNew1", "FileNewTemplete1", "FileOpen1", "FileSave1", "-",
                                                      "EditUndo", "EditCut1", "EditCopy1", "EditPaste1"}));
    QCOMPARE(names(frame.HtmlToolBar), QStringList({"HTMLRetry", "HTMLFont", "HTMLUrl", "HTMLComment"}));
    QCOMPARE(names(frame.ParetteToolBar).size(), 9);
    // The three browser tool buttons are found by objectName.
    QVERIFY(frame.findChild<QToolButton*>("ToolButtonIE"));
    QVERIFY(frame.findChild<QToolButton*>("ToolButtonNN"));
    QVERIFY(frame.findChild<QToolButton*>("ToolButtonBrowser"));
    // Editor and browser bars share the first row; HTML and palette bars the second.
    QCOMPARE(frame.toolBarArea(frame.HtmlToolBar), Qt::TopToolBarArea);
    QVERIFY(frame.EditorToolBar->y() == frame.BrowserToolBar->y());
    QVERIFY(frame.HtmlToolBar->y() > frame.EditorToolBar->y());
    QVERIFY(frame.ParetteToolBar->y() == frame.HtmlToolBar->y());
    QVERIFY(frame.ParetteToolBar->x() > frame.HtmlToolBar->x());
}

void TestFrameForm::tagPairShownAtStart() {
    QVERIFY(WriteFileBytes(f->SettingsPath(), "[Tag]\r\nFront=<B>\r\nRear=</B>\r\n"));
    // The panel shows the front tag, "*****" and the rear tag.
    QCOMPARE(f->Start().StatusPanels[2]->text(), QString("<B>*****</B>"));
    // Plain text, so "<B>" is shown literally rather than making the panel bold.
    QCOMPARE(f->frame->StatusPanels[2]->textFormat(), Qt::PlainText); // shown, not rendered
    // Resetting the frame allows a second start with other settings.
    f->frame.reset();
    QVERIFY(WriteFileBytes(f->SettingsPath(), "[Tag]\r\nFront=&nbsp;\r\nRear=\r\n"));
    // With an empty Rear, only the front is shown, with no stars.
    QCOMPARE(f->Start().StatusPanels[2]->text(), QString("&nbsp;"));
}

// -------------------------------------------------------------- palettes

void TestFrameForm::paletteSwitch() {
    TFrameForm& frame = f->Start();
    // Registers a handler that builds TTestPalette through ShowPalette, in place of the real link
    // palette.
    PaletteSwitches::Register(PaletteLink, [](TFrameForm& frame) {
        ShowPalette<TTestPalette>(TestPalette, frame, [] { return new TTestPalette; });
    });
    QAction* sw = frame.Action("ParetteLink");
    frame.UpdateActions();
    QVERIFY(sw->isEnabled());
    sw->trigger();
    // The second trigger reuses and activates the palette instead of building another.
    sw->trigger();
    QCOMPARE(TTestPalette::created, 1);
    QCOMPARE(frame.Children().size(), 1);
    QCOMPARE(frame.MdiArea->activeSubWindow(), TestPalette.data());
    TestPalette->showMinimized();
    // A minimised palette is restored by its switch.
    sw->trigger();
    QVERIFY(!TestPalette->isMinimized());
    TestPalette->close(); // its own close frees it
    QVERIFY(TestPalette.isNull());
    // After its close a new palette is built, so created reaches 2.
    sw->trigger();
    QCOMPARE(TTestPalette::created, 2);
    // The context menus carry the same switch.
    QVERIFY(frame.PopupMenu1->actions()[1]->menu()->actions().contains(sw));
}

// The four palettes whose switch depends on a data file path set in the frame.
void TestFrameForm::fileBoundPaletteSwitches_data() {
    QTest::addColumn<int>("palette");
    QTest::addColumn<QString>("action");
    QTest::newRow("tag inspector") << int(PaletteTag) << "ParetteTag";
    QTest::newRow("short sentences") << int(PaletteSentence) << "ParetteSentence";
    QTest::newRow("RGB") << int(PaletteRGB) << "ParetteRGB";
    QTest::newRow("plug-in") << int(PalettePlugin) << "ParettePlugin";
}

void TestFrameForm::fileBoundPaletteSwitches() {
    QFETCH(int, palette);
    QFETCH(QString, action);
    TFrameForm& frame = f->Start();
    PaletteSwitches::Register(PaletteId(palette), [](TFrameForm& frame) {
        ShowPalette<TTestPalette>(TestPalette, frame, [] { return new TTestPalette; });
    });
    // Picks the frame's path field for this row's palette.
    QString* path = palette == PaletteTag        ? &frame.InsPath
                    : palette == PaletteSentence ? &frame.TextPath
                    : palette == PaletteRGB      ? &frame.RGBPath
                                                 : &frame.PluginPath;
    QAction* sw = frame.Action(action);
    frame.UpdateActions();
    QVERIFY(!sw->isEnabled()); // empty path
    *path = f->Path("data.ini");
    frame.UpdateActions();
    QVERIFY(!sw->isEnabled()); // no such file
    // Here the switch only needs the file to exist.
    QVERIFY(WriteFileBytes(*path, "[GroupDef]\r\n"));
    frame.UpdateActions();
    QVERIFY(sw->isEnabled());
    sw->trigger();
    QVERIFY(TestPalette);
    // Removing the file disables the switch, but the palette already shown stays open.
    QFile::remove(*path);
    frame.UpdateActions();
    QVERIFY(!sw->isEnabled());
    QVERIFY(TestPalette); // an open palette stays open
}

// ------------------------------------------------------------ window menu

void TestFrameForm::windowMenu() {
    TFrameForm& frame = f->Start();
    QAction* showAll = frame.Action("WindowsShowAll1");
    frame.UpdateActions();
    // Show all needs at least one document.
    QVERIFY(!showAll->isEnabled());
    TEditForm* a = frame.NewEditForm();
    TEditForm* b = frame.NewEditForm();
    frame.UpdateActions();
    QVERIFY(showAll->isEnabled());
    frame.Action("WindowMinimizeAll1")->trigger();
    QVERIFY(a->isMinimized() && b->isMinimized());
    showAll->trigger();
    QVERIFY(!a->isMinimized() && !b->isMinimized());
    // aboutToShow is emitted by hand so that the menu rebuilds its list of windows.
    Q_EMIT frame.WindowMenu->aboutToShow();
    QStringList items = captions(frame.WindowMenu->actions());
    // After the first seven items (six commands and a separator) come a separator and one numbered
    // entry per document.
    QCOMPARE(items.mid(7), QStringList({"-", "&1 noname", "&2 noname"}));
    frame.Action("WindowTileVertical1")->trigger();
    // Tiling vertically puts the two documents side by side, so their tops match; tiling
    // horizontally stacks them, so their left edges match.
    QCOMPARE(a->y(), b->y());
    frame.Action("WindowTileHorizontal1")->trigger();
    QCOMPARE(a->x(), b->x());
}

void TestFrameForm::palettesOverAMaximizedDocument() {
    TFrameForm& frame = f->Start();
    // Enough room for the palettes and the document.
    frame.resize(900, 700);
    TEditForm* doc = frame.NewEditForm();
    doc->showMaximized();
    // room is the area the subwindows share.
    const QSize room = frame.MdiArea->viewport()->size();
    frame.Action("ParetteLink")->trigger();
    frame.Action("ParetteTable")->trigger();
    QMdiSubWindow* link = frame.findChild<QMdiSubWindow*>("LinkForm");
    QMdiSubWindow* table = frame.findChild<QMdiSubWindow*>("TableForm");
    QVERIFY(link && table);
    // The palettes keep their frame and size, the document stays maximized
    // behind them, the palettes stand along the right edge, one below the other.
    for (QMdiSubWindow* palette : {link, table}) {
        QVERIFY(!palette->isMaximized());
        QCOMPARE(palette->size(), palette->sizeHint());
        // geometry().right() is inclusive, so a palette that touches the right edge ends at width
        // - 1.
        QCOMPARE(palette->geometry().right(), room.width() - 1);
    }
    QVERIFY(doc->isMaximized());
    QCOMPARE(link->y(), 0);
    // Table's top lies one pixel below link's bottom, with no gap.
    QCOMPARE(table->y(), link->geometry().bottom() + 1);
    // Turning to the document leaves the palettes above it.
    frame.MdiArea->setActiveSubWindow(doc);
    QVERIFY(doc->isMaximized());
    QList<QMdiSubWindow*> stack = frame.MdiArea->subWindowList(QMdiArea::StackingOrder);
    // StackingOrder lists windows from bottom to top, so the document is below both palettes.
    QCOMPARE(stack.first(), doc);
    // A palette cannot be maximized.
    link->showMaximized();
    QVERIFY(!link->isMaximized());
    // Cascading and tiling move documents only.
    const QRect linkPlace = link->geometry(), tablePlace = table->geometry();
    TEditForm* second = frame.NewEditForm();
    frame.UpdateActions();
    // After each command, the palettes have not moved, neither document is maximised and both lie
    // inside room.
    for (const char* arrange : {"WindowCascade1", "WindowTileVertical1", "WindowTileHorizontal1"}) {
        frame.Action(arrange)->trigger();
        QCOMPARE(link->geometry(), linkPlace);
        QCOMPARE(table->geometry(), tablePlace);
        QVERIFY2(!doc->isMaximized() && !second->isMaximized(), arrange);
        for (TEditForm* d : {doc, second})
            QVERIFY2(QRect(QPoint(), room).contains(d->geometry()), arrange);
    }
    frame.Action("WindowCascade1")->trigger();
    // Cascading steps equally in x and y: if second is 24 to the right of doc, it is also 24
    // lower.
    QCOMPARE(second->pos() - doc->pos(), QPoint(1, 1) * (second->x() - doc->x()));
    QVERIFY(second->x() != doc->x());
    stack = frame.MdiArea->subWindowList(QMdiArea::StackingOrder);
    // The palettes stay above both documents after cascading.
    QVERIFY(stack.indexOf(link) > stack.indexOf(doc) && stack.indexOf(link) > stack.indexOf(second));
}

void TestFrameForm::documentsFollowTheMaximizedState() {
    TFrameForm& frame = f->Start();
    TEditForm* first = frame.NewEditForm();
    QVERIFY(!first->isMaximized());
    // The frame's maximised state is taken from the active document.
    first->showMaximized();
    // A document opened while the active one is maximized opens maximized.
    TEditForm* second = frame.NewEditForm();
    QVERIFY(second->isMaximized());
    // Restored by the user: the next one opens normal.
    second->showNormal();
    TEditForm* third = frame.NewEditForm();
    QVERIFY(!third->isMaximized());
    // Maximized again: turning to another document maximizes it, as in any
    // MDI frame.
    second->showMaximized();
    frame.MdiArea->setActiveSubWindow(third);
    QVERIFY(third->isMaximized());
    // The state is kept for the next start.
    QVERIFY(f->Close());
    // The maximised state is stored as "1" under Documents.
    QCOMPARE(IniFile(f->SettingsPath()).ReadString("Documents", "Maximized", ""), QString("1"));
    f->Start();
    QVERIFY(f->frame->NewEditForm()->isMaximized());
    // QAction::trigger does nothing on a disabled action, so the action is enabled first to make
    // the handler run.
    f->frame->Action("WindowCascade1")->setEnabled(true);
    f->frame->Action("WindowCascade1")->trigger();
    // Cascading clears DocumentsMaximized, so the next document opens normal.
    QVERIFY(!f->frame->DocumentsMaximized);
    QVERIFY(!f->frame->NewEditForm()->isMaximized());
}

void TestFrameForm::palettePlacesAreKept() {
    TFrameForm& frame = f->Start();
    frame.resize(900, 700);
    frame.Action("ParetteLink")->trigger();
    auto* link = frame.findChild<QMdiSubWindow*>("LinkForm");
    link->move(10, 20);
    // Closing the palette keeps its place for the next time it is shown in the same run.
    link->close();
    frame.Action("ParetteLink")->trigger();
    link = frame.MdiArea->activeSubWindow();
    QCOMPARE(link->objectName(), QString("LinkForm"));
    QCOMPARE(link->pos(), QPoint(10, 20));
    link->move(30, 40);
    QVERIFY(f->Close());
    IniFile ini(f->SettingsPath());
    // Skips the first eight sections; Palettes is written between Documents and Session once a
    // palette has been shown.
    QCOMPARE(ini.ReadSections().mid(8), QStringList({"Documents", "Palettes", "Session"}));
    QCOMPARE(ini.ReadInteger("Palettes", "LinkFormLeft", 0), 30);
    QCOMPARE(ini.ReadInteger("Palettes", "LinkFormTop", 0), 40);
    // A place beyond a smaller window is pulled back inside.
    QVERIFY(WriteFileBytes(f->SettingsPath(), "[Palettes]\r\nLinkFormLeft=5000\r\nLinkFormTop=-30\r\n"));
    f->Start().resize(900, 700);
    f->frame->Action("ParetteLink")->trigger();
    link = f->frame->findChild<QMdiSubWindow*>("LinkForm");
    QCOMPARE(link->pos(), QPoint(f->frame->MdiArea->viewport()->width() - link->width(), 0));
}

void TestFrameForm::help() {
    TFrameForm& frame = f->Start();
    frame.HelpFile = f->Path("larkspur.html");
    // The help file is missing, so a message names it and nothing is opened.
    frame.Action("HelpHelp1")->trigger();
    QCOMPARE(f->ui.Texts(), QStringList({"ヘルプファイル " + frame.HelpFile + " が見つかりません"}));
    QVERIFY(WriteFileBytes(frame.HelpFile, "<html></html>"));
    frame.Action("HelpHelp1")->trigger();
    // Once the file exists, it is handed to the shell once, as a local file URL.
    QCOMPARE(f->shell.opened, QList<QUrl>({QUrl::fromLocalFile(frame.HelpFile)}));
}

void TestFrameForm::errorEscapingAHandlerIsReported() {
    TFrameForm& frame = f->Start();
    int runs = 0;
    // An action whose handler throws AppError every time it runs.
    QAction* a = frame.ActionList1->Add("Failing", "x", "", [&] {
        ++runs;
        throw AppError("ディスクがいっぱいです");
    });
    a->trigger();
    a->trigger();
    // The error is reported, not fatal: the action runs again, and each throw gives its own Stop
    // box with the error's text.
    QCOMPARE(runs, 2);
    QCOMPARE(f->ui.messages.size(), 2);
    QCOMPARE(f->ui.messages[0].text, QString("ディスクがいっぱいです"));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
}

void TestFrameForm::secondInstanceIsRefused() {
    InstanceLock first(f->Path("larkspur.lock"));
    // The lock is held first, as a running copy would hold it.
    QVERIFY(first.TryLock());
    StartOptions options{f->Path("larkspur.lock"), f->SettingsPath(), {}, {}};
    bool looped = false;
    // The callback runs where the event loop would; looped stays false because start-up ends
    // before it with code 1.
    int code = StartLarkspur(f->ui, f->shell, options, [&] {
        looped = true;
        return 0;
    });
    QCOMPARE(code, 1);
    QVERIFY(!looped);
    QCOMPARE(f->ui.Texts(), QStringList({"Larkspurは既に起動しています"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur警告"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::Ok);
    // A refused start writes no settings.
    QVERIFY(!QFile::exists(f->SettingsPath()));
}

void TestFrameForm::editFormFollowsActivationAndClose() {
    QVERIFY(WriteFileBytes(f->Path("a.html"), "a"));
    TFrameForm& frame = f->Start({f->Path("a.html")});
    TEditForm* named = doc(0);
    TEditForm* fresh = frame.NewEditForm();
    QCOMPARE(EditForm.data(), fresh);
    // An unsaved document counts as "noname" in CurrentFile.
    QCOMPARE(frame.CurrentFile, QString("noname"));
    frame.MdiArea->setActiveSubWindow(named);
    QCOMPARE(EditForm.data(), named);
    QCOMPARE(frame.CurrentFile, f->Path("a.html"));
    // Activating a palette leaves the target document alone.
    PaletteSwitches::Register(PaletteLink, [](TFrameForm& frame) {
        ShowPalette<TTestPalette>(TestPalette, frame, [] { return new TTestPalette; });
    });
    // Showing a palette activates it, but the target document stays the last document activated.
    frame.ParetteExecute(PaletteLink);
    QCOMPARE(EditForm.data(), named);
    // Closing any document empties both, until a document is activated.
    frame.MdiArea->setActiveSubWindow(fresh);
    // The palette is closed first so that closing fresh cannot leave it as the active window.
    TestPalette->close();
    QVERIFY(fresh->close());
    // Either document may end up active after the close, so both outcomes are accepted.
    QCOMPARE(frame.CurrentFile, frame.MdiArea->activeSubWindow() == named ? f->Path("a.html") : QString());
}

// The moc output is included because TestFrameForm is a Q_OBJECT class declared in this source
// file.
QTEST_MAIN(TestFrameForm)
#include "tst_frameform.moc"
