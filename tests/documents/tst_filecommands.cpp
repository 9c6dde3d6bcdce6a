// The File and Edit commands, driven through the main window's actions with
// scripted dialogs.
#include "documents/DocumentCommands.h"
#include "documents/EditForm.h"
#include "documents/FileRules.h"
#include "platform/AppError.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace larkspur;
using B = QsciScintillaBase;

// A Qt Test suite that drives the File and Edit commands of the main window and checks both the
// dialogs they raise and the files they leave on disk. init() builds a fresh FrameFixture for each
// test function, and cleanup() fails the test if any dialog appeared that nobody scripted or if a
// queued answer was never used. A test queues answers on f->ui (file names with a filter index,
// button results, cancels, print callbacks), triggers an action through run(), then inspects the
// recorded requests and messages. The pure helpers (extension rule, line-break normalisation,
// folder of a file) are checked directly from data rows. Changes made by other programs are
// simulated by rewriting files behind the editor and then activating the window again with
// activateAgain().
class TestFileCommands : public QObject {
    Q_OBJECT
private:
    // Created in init() and deleted in cleanup(), so every test starts from a new frame with empty
    // answer and message queues.
    FrameFixture* f = nullptr;
    // As at idle time: update handlers first, then the command.
    void run(const char* action) {
        // A disabled QAction ignores trigger(), so without refreshing the enabled states first a
        // command could silently do nothing for the current form.
        f->frame->UpdateActions();
        f->frame->Action(action)->trigger();
    }
    // Writes the bytes under the fixture folder, answers the open dialog with that path and runs
    // Open; returns the active form, or null if the file could not be written.
    TEditForm* openFile(const QString& name, const QByteArray& bytes);
    // Another window is activated, then `form` again.
    void activateAgain(TEditForm* form) {
        // A second form is made active so that the frame sees a real change of active window; it
        // is closed again right away without any question.
        TEditForm* other = f->frame->NewEditForm();
        f->frame->MdiArea->setActiveSubWindow(other);
        other->CloseWithoutQuery();
        // Clearing the active window first makes the next call a genuine activation of `form`, so
        // its activation handling (where the disk check runs) runs even though `form` was active
        // before.
        f->frame->MdiArea->setActiveSubWindow(nullptr);
        f->frame->MdiArea->setActiveSubWindow(form);
        QVERIFY(EditForm == form);
    }
    // Another program replaces the file by a new one of the same size and
    // gives it the old modification time.
    static bool replaceKeepingTheTime(const QString& path, const QByteArray& bytes) {
        struct stat before {};
        const QString temp = path + ".tmp";
        // The steps short-circuit: the temporary file is written, stamped and renamed only while
        // every earlier step succeeded, and the result is false at the first failure.
        return ::stat(QFile::encodeName(path).constData(), &before) == 0 && WriteFileBytes(temp, bytes) &&
               [&] {
                   // utimensat expects access time then modification time; flags 0 follows
                   // symbolic links. The temporary copy then carries the old stamps, so after the
                   // rename the path shows the old size and time but refers to a different file.
                   const struct timespec times[2] = {before.st_atim, before.st_mtim};
                   return ::utimensat(AT_FDCWD, QFile::encodeName(temp).constData(), times, 0) == 0;
               }() &&
               ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
    }
    long caretLine(TEditForm* form) {
        // The caret's position is converted to a zero-based line number, which is what
        // SCI_GOTOLINE takes.
        return form->Editor->SendScintilla(B::SCI_LINEFROMPOSITION, form->Editor->SendScintilla(B::SCI_GETCURRENTPOS));
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void extensionRule_data();
    void extensionRule();
    void insertFileText_data();
    void insertFileText();
    void folderOfFile();

    void newDocument();
    void openFollowsTheLastFolder();
    void openingAnOpenFileOpensNothing();
    void saveAsAppliesTheExtensionRule_data();
    void saveAsAppliesTheExtensionRule();
    void saveAsAsksBeforeReplacingAFile();
    void saveAsStartsAtTheDocument();
    void failedSaveAsKeepsTheName_data();
    void failedSaveAsKeepsTheName();
    void saveWithANameAsksNothing();
    void saveKeepsLinks();
    void changedOnDiskAtActivation_data();
    void changedOnDiskAtActivation();
    void deletedOnDiskIsSaid();
    void saveAsksBeforeOverwritingAChange_data();
    void saveAsksBeforeOverwritingAChange();
    void saveAndCloseCancelledStaysOpen();
    void closeAsksTheDocument();
    void printToPdf();
    void printToAnUnwritableFileReports();
    void undoSelectAllDelete();
    void insertFile();
    void insertFileThatVanishedOrIsBinary();
    void insertFileUsesTheDocumentsLineEnd();
    void dialogsRememberFilterAndName();
    void clipboardActionsFollowTheFocus();
};

void TestFileCommands::init() {
    f = new FrameFixture;
    f->Start();
    // Keyboard shortcuts in newDocument and saveWithANameAsksNothing, and the focus used in
    // clipboardActionsFollowTheFocus, only work once the window is active.
    f->frame->activateWindow(); // shortcuts and focus need an active window
    QVERIFY(QTest::qWaitForWindowActive(f->frame.get()));
}

void TestFileCommands::cleanup() {
    // Any dialog shown without a scripted answer is recorded in `unexpected`; the names are joined
    // into the failure text.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    // A leftover answer means a dialog the test expected never appeared.
    QVERIFY(f->ui.answers.empty());
    delete f;
}

TEditForm* TestFileCommands::openFile(const QString& name, const QByteArray& bytes) {
    // A null return lets the caller's QVERIFY fail instead of opening a file that was never
    // written.
    if (!WriteFileBytes(f->Path(name), bytes))
        return nullptr;
    f->ui.AnswerFile(f->Path(name));
    run("FileOpen1");
    return EditForm;
}

// ------------------------------------------------------------------- rules

void TestFileCommands::extensionRule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("htm");
    QTest::addColumn<QString>("expected");
    // With filter 1, a true `html` adds or replaces the extension with .html, and html wins when
    // both flags are set. Filter 2 or two false flags keep the name as typed. A dot in a folder
    // name is not an extension, and backslash separators are recognised. For example,
    // "/s/style.css" with filter 1 and html gives "/s/style.html".
    QTest::newRow("adds .html") << "/s/top" << 1 << true << false << "/s/top.html";
    QTest::newRow("replaces .css") << "/s/style.css" << 1 << true << false << "/s/style.html";
    QTest::newRow("ExtHtml wins over ExtHtm") << "/s/a.txt" << 1 << true << true << "/s/a.html";
    QTest::newRow("ExtHtm") << "/s/a.html" << 1 << false << true << "/s/a.htm";
    QTest::newRow("neither: as typed") << "/s/a.txt" << 1 << false << false << "/s/a.txt";
    QTest::newRow("second filter: as typed") << "/s/top" << 2 << true << false << "/s/top";
    QTest::newRow("dot in a folder") << "/s.d/top" << 1 << true << false << "/s.d/top.html";
    QTest::newRow("Windows name") << "C:\\site\\index" << 1 << true << false << "C:\\site\\index.html";
}

void TestFileCommands::extensionRule() {
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(bool, html);
    QFETCH(bool, htm);
    QFETCH(QString, expected);
    QCOMPARE(ApplyExtensionRule(name, filter, html, htm), expected);
}

void TestFileCommands::insertFileText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Every line, the last one included, is ended with CRLF; a lone LF or CR becomes CRLF, empty
    // lines stay, text after a NUL is dropped, and empty text stays empty. For example, "a\nb\rc"
    // gives "a\r\nb\r\nc\r\n".
    QTest::newRow("last line without a break") << "a\r\nb"
                                               << "a\r\nb\r\n";
    QTest::newRow("last line with a break") << "a\r\nb\r\n"
                                            << "a\r\nb\r\n";
    QTest::newRow("LF and CR lines") << "a\nb\rc"
                                     << "a\r\nb\r\nc\r\n";
    QTest::newRow("empty lines kept") << "a\n\nb"
                                      << "a\r\n\r\nb\r\n";
    QTest::newRow("NUL ends the text") << QString("ab") + QChar(0) + "cd\r\n"
                                       << "ab\r\n";
    QTest::newRow("empty file") << ""
                                << "";
}

void TestFileCommands::insertFileText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(InsertFileText(text), expected);
}

void TestFileCommands::folderOfFile() {
    // The last component and its separator are dropped, except that a root keeps its separator:
    // "/index.html" gives "/", and "C:\\index.html" gives "C:\\".
    QCOMPARE(FolderOfFile("/home/a/site/index.html"), QString("/home/a/site"));
    QCOMPARE(FolderOfFile("/index.html"), QString("/"));
    QCOMPARE(FolderOfFile("C:\\index.html"), QString("C:\\"));
    QCOMPARE(FolderOfFile("C:\\site\\index.html"), QString("C:\\site"));
}

// ------------------------------------------------------------------ window

void TestFileCommands::newDocument() {
    f->frame->UpdateActions();
    // Pressing the key sequence instead of calling run() also checks that the shortcut is bound to
    // the New action.
    QTest::keySequence(f->frame.get(), QKeySequence("Ctrl+N"));
    QCOMPARE(f->frame->Children().size(), 1);
    QCOMPARE(EditForm->windowTitle(), QString("noname"));
}

void TestFileCommands::openFollowsTheLastFolder() {
    // Preset so that the first open dialog can be shown to start here.
    f->frame->OpenDialogFolder = "/start";
    QVERIFY(QDir(f->dir.path()).mkdir("sub"));
    TEditForm* form = openFile("sub/a.html", "<p>a</p>");
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), f->Path("sub/a.html"));
    QCOMPARE(form->Text(), QString("<p>a</p>"));
    // fileRequests records every file dialog in the order it was shown.
    const FileDialogRequest& first = f->ui.fileRequests[0];
    QCOMPARE(first.initialDir, QString("/start"));
    QCOMPARE(first.filterIndex, 1);
    QCOMPARE(first.filters, QStringList({"HTMLソース|*.htm;*.html", "全てのファイル|*.*", "CSS定義ファイル|*.css",
                                         "テキストファイル|*.txt", "VRMLｿｰｽﾌｧｲﾙ|*.wrl;*.vrml", "Javaソース|*.java"}));
    // The second dialog is cancelled, since only the folder it starts in matters: the folder of
    // the file opened last.
    f->ui.AnswerCancel();
    run("FileOpen1");
    QCOMPARE(f->ui.fileRequests[1].initialDir, f->Path("sub"));
}

void TestFileCommands::openingAnOpenFileOpensNothing() {
    openFile("a.html", "a");
    // After an already-open file is refused, this folder must stay as it was; the refused choice
    // does not move it.
    f->frame->OpenDialogFolder = "/elsewhere";
    f->ui.AnswerFile(f->Path("a.html"));
    run("FileOpen1");
    QCOMPARE(f->frame->Children().size(), 1);
    QCOMPARE(f->ui.Texts(), QStringList({f->Path("a.html") + "は既に開かれています"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f->frame->OpenDialogFolder, QString("/elsewhere"));
}

void TestFileCommands::saveAsAppliesTheExtensionRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    // The same rule as extensionRule, checked end to end through the Save As dialog and the
    // written file.
    QTest::newRow("first filter adds .html") << "top" << 1 << "top.html";
    QTest::newRow("second filter keeps the name") << "top" << 2 << "top";
    QTest::newRow("first filter replaces .css") << "style.css" << 1 << "style.html";
}

void TestFileCommands::saveAsAppliesTheExtensionRule() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    run("FileNew1");
    QTest::keyClicks(EditForm->Editor, "abc");
    // The filter index given with the name stands in for the filter the user picked in the dialog.
    f->ui.AnswerFile(f->Path(typed), filter);
    run("FileSaveAs1");
    QCOMPARE(ReadFileBytes(f->Path(written)), QByteArray("abc"));
    QCOMPARE(EditForm->windowTitle(), f->Path(written));
    QVERIFY(!EditForm->Modified());
    QCOMPARE(f->frame->CurrentFile, f->Path(written)); // relative links now start from here
}

void TestFileCommands::saveAsAsksBeforeReplacingAFile() {
    QVERIFY(WriteFileBytes(f->Path("index.html"), "old"));
    run("FileNew1");
    QTest::keyClicks(EditForm->Editor, "new");
    // "index" with the first filter is index.html: asked about, refused; then
    // another name that exists, accepted.
    f->ui.AnswerFile(f->Path("index"), 1);
    f->ui.AnswerButton(MsgResult::No);
    f->ui.AnswerFile(f->Path("index.html"), 1);
    f->ui.AnswerButton(MsgResult::Yes);
    run("FileSaveAs1");
    // Both answers resolve to index.html, so the overwrite question is asked twice.
    QCOMPARE(f->ui.messages.size(), 2);
    QCOMPARE(f->ui.messages[0].text, f->Path("index.html") + " ファイルは既に存在します。\n上書きしますか?");
    QCOMPARE(f->ui.messages[0].title, QString("名前を付けて保存"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::YesNo);
    // Only the accepted second attempt writes the file.
    QCOMPARE(ReadFileBytes(f->Path("index.html")), QByteArray("new"));
}

void TestFileCommands::saveAsStartsAtTheDocument() {
    TEditForm* form = openFile("page.html", "x");
    f->ui.AnswerCancel();
    run("FileSaveAs1");
    const FileDialogRequest& r = f->ui.fileRequests.last();
    // For a named document the dialog starts in the document's folder, with a trailing separator,
    // and offers its base name.
    QCOMPARE(r.initialDir, f->dir.path() + "/");
    QCOMPARE(r.fileName, QString("page.html"));
    QCOMPARE(r.filters, QStringList({"HTMLｿｰｽﾌｧｲﾙ(拡張子自動変更)|*.htm;*.html", "全てのﾌｧｲﾙ|*.*"}));
    QCOMPARE(form->windowTitle(), f->Path("page.html"));
    run("FileNew1");
    f->ui.AnswerCancel();
    run("FileSaveAs1");
    // A new document starts in the save dialog's folder: the user's home
    // when the settings name no folder, not the folder the program runs in.
    QCOMPARE(f->ui.fileRequests.last().initialDir, QDir::homePath());
    QCOMPARE(f->ui.fileRequests.last().fileName, QString("noname"));
}

void TestFileCommands::failedSaveAsKeepsTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The relative row is placed under the fixture folder; the absolute row names a system folder
    // where files cannot be created.
    QTest::newRow("missing folder") << "missing/b.css"
                                    << "フォルダーがありません";
    QTest::newRow("a folder that takes no files") << "/proc/b.css"
                                                  << "このフォルダーにはファイルを作成できません";
}

void TestFileCommands::failedSaveAsKeepsTheName() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // Relative names are joined with the fixture folder, and absolute names are used as given.
    const QString bad = name.startsWith('/') ? name : f->Path(name);
    TEditForm* form = openFile("a.html", "old");
    QTest::keyClicks(form->Editor, "new ");
    // Filter 2 keeps the .css name as typed, so the rule does not rewrite it.
    f->ui.AnswerFile(bad, 2);
    run("FileSaveAs1");
    // The reason comes on a second line, after the name that could not be created.
    QCOMPARE(f->ui.Texts(), QStringList({"ファイル " + bad + " を作成できません\n" + reason}));
    // The document is still a.html, highlighted as HTML, and Save writes there.
    QCOMPARE(form->windowTitle(), f->Path("a.html"));
    QCOMPARE(f->frame->CurrentFile, f->Path("a.html"));
    QCOMPARE(form->HighlightedAs(), Language::Html);
    QVERIFY(form->Modified());
    run("FileSave1");
    QCOMPARE(ReadFileBytes(f->Path("a.html")), QByteArray("new old"));
    // The failed save must leave no file behind at the bad name.
    QVERIFY(!QFile::exists(bad));
    QVERIFY(!form->Modified());
}

void TestFileCommands::saveKeepsLinks() {
    // A page reached through a symbolic link, with a second hard link: saving
    // writes the file both names share and leaves the link a link.
    QVERIFY(QDir(f->dir.path()).mkdir("real"));
    QVERIFY(WriteFileBytes(f->Path("real/page.html"), "old"));
    // The link target is relative, so it resolves from the folder that holds link.html.
    QVERIFY(QFile::link("real/page.html", f->Path("link.html")));
    QVERIFY(::link(QFile::encodeName(f->Path("real/page.html")).constData(),
                   QFile::encodeName(f->Path("hard.html")).constData()) == 0);
    f->ui.AnswerFile(f->Path("link.html"));
    run("FileOpen1");
    TEditForm* form = EditForm;
    QCOMPARE(form->Text(), QString("old"));
    form->Editor->setText("new");
    run("FileSave1");
    // Replacing link.html with a new file would turn it into a plain file and leave the shared
    // file old; rewriting through the link keeps the link.
    QVERIFY(QFileInfo(f->Path("link.html")).isSymLink());
    QCOMPARE(ReadFileBytes(f->Path("real/page.html")), QByteArray("new"));
    // The hard link sees the new text only if the shared file itself was written.
    QCOMPARE(ReadFileBytes(f->Path("hard.html")), QByteArray("new"));
}

void TestFileCommands::changedOnDiskAtActivation_data() {
    QTest::addColumn<bool>("sameSize"); // replaced with the same size and the old time
    QTest::addColumn<bool>("editedHere");
    QTest::addColumn<bool>("reload");
    // Rows: another program rewrites the file with a new size, or replaces it with the same size
    // and time; when the form was edited here, the user either reads the file again or keeps the
    // edits.
    QTest::newRow("rewritten, read again") << false << false << true;
    QTest::newRow("replaced, same size and time, read again") << true << false << true;
    QTest::newRow("edited here, read again") << false << true << true;
    QTest::newRow("edited here, kept") << false << true << false;
}

void TestFileCommands::changedOnDiskAtActivation() {
    QFETCH(bool, sameSize);
    QFETCH(bool, editedHere);
    QFETCH(bool, reload);
    const QString path = f->Path("a.html");
    TEditForm* form = openFile("a.html", "one\r\ntwo\r\nthree\r\n");
    form->Editor->SendScintilla(B::SCI_GOTOLINE, 2);
    if (editedHere)
        QTest::keyClicks(form->Editor, "x");
    // The same-size text has the same 17 bytes as the original (5 + 5 + 7), only in upper case.
    const QByteArray theirs = sameSize ? "ONE\r\nTWO\r\nTHREE\r\n" : "one\r\ntwo\r\nthree and more\r\nfour\r\n";
    // A plain rewrite changes both size and modification time.
    QVERIFY(sameSize ? replaceKeepingTheTime(path, theirs) : WriteFileBytes(path, theirs));
    // This answer is used by the question raised when the form is activated again.
    f->ui.AnswerButton(reload ? MsgResult::Yes : MsgResult::No);
    activateAgain(form);
    QCOMPARE(f->ui.Texts(),
             QStringList({path + " は他のプログラムによって変更されました。\n" +
                          (editedHere ? "読み込み直すと、このウィンドウでの変更は失われます。読み込み直しますか？"
                                      : "読み込み直しますか？")}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::YesNo);
    if (reload) {
        QCOMPARE(form->Text(), QString::fromUtf8(theirs));
        QVERIFY(!form->Modified());
        // After reading the file again, the caret stays on the line it was on.
        QCOMPARE(caretLine(form), 2L);
        activateAgain(form);
        // Reading the file again takes in the new disk state, so the next activation raises no
        // question.
        QCOMPARE(f->ui.messages.size(), 1); // nothing more to tell
        return;
    }
    QCOMPARE(form->Text(), QString("one\r\ntwo\r\nxthree\r\n"));
    QVERIFY(form->Modified());
    // Once per change: the same state of the disk is not asked about again.
    activateAgain(form);
    QCOMPARE(f->ui.messages.size(), 1);
    // A further change is.
    QVERIFY(WriteFileBytes(path, "their second version"));
    f->ui.AnswerButton(MsgResult::No);
    activateAgain(form);
    QCOMPARE(f->ui.messages.size(), 2);
    // Saving still asks before the other program's text is overwritten.
    f->ui.AnswerButton(MsgResult::Yes);
    run("FileSave1");
    QCOMPARE(f->ui.messages.size(), 3);
    QCOMPARE(ReadFileBytes(path), QByteArray("one\r\ntwo\r\nxthree\r\n"));
    activateAgain(form);
    // The form's own save counts as the new disk state, so activating the form again raises no
    // question.
    QCOMPARE(f->ui.messages.size(), 3);
}

void TestFileCommands::deletedOnDiskIsSaid() {
    const QString path = f->Path("gone.html");
    TEditForm* form = openFile("gone.html", "text");
    QVERIFY(QFile::remove(path));
    activateAgain(form);
    QCOMPARE(f->ui.Texts(), QStringList({path + " はディスク上から削除されました。\n"
                                                "保存すると、このウィンドウの内容でファイルが作り直されます。"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    // The deletion notice offers only Ok; there is nothing to choose.
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::Ok);
    // The notice is given once; the next activation with the file still gone says nothing.
    activateAgain(form);
    QCOMPARE(f->ui.messages.size(), 1);
    // Saving makes the file again without a question.
    run("FileSave1");
    QCOMPARE(ReadFileBytes(path), QByteArray("text"));
    QCOMPARE(f->ui.messages.size(), 1);
}

void TestFileCommands::saveAsksBeforeOverwritingAChange_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwrite") << true;
    QTest::newRow("cancel") << false;
}

void TestFileCommands::saveAsksBeforeOverwritingAChange() {
    QFETCH(bool, overwrite);
    const QString path = f->Path("a.html");
    TEditForm* form = openFile("a.html", "mine");
    // After opening, the caret is at position 0, so the typed "x" gives "xmine".
    QTest::keyClicks(form->Editor, "x");
    QVERIFY(WriteFileBytes(path, "theirs!"));
    f->ui.AnswerButton(overwrite ? MsgResult::Yes : MsgResult::No);
    run("FileSave1");
    QCOMPARE(f->ui.Texts(), QStringList({path + " は他のプログラムによって変更されました。\n上書きして保存しますか？"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::YesNo);
    if (overwrite) {
        QCOMPARE(ReadFileBytes(path), QByteArray("xmine"));
        QVERIFY(!form->Modified());
        // Its own save is no change by another program.
        QTest::keyClicks(form->Editor, "y");
        run("FileSave1");
        activateAgain(form);
        QCOMPARE(f->ui.messages.size(), 1);
        return;
    }
    QCOMPARE(ReadFileBytes(path), QByteArray("theirs!"));
    QVERIFY(form->Modified());
    // Each save asks again until the user overwrites or reads the file again.
    f->ui.AnswerButton(MsgResult::No);
    run("FileSaveClose1");
    QCOMPARE(f->ui.messages.size(), 2);
    QVERIFY(EditForm == form); // not closed
    QCOMPARE(ReadFileBytes(path), QByteArray("theirs!"));
}

void TestFileCommands::saveWithANameAsksNothing() {
    TEditForm* form = openFile("a.html", "a");
    // The caret is moved to the end so that the typed "b" gives "ab".
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    QTest::keyClicks(form->Editor, "b");
    f->frame->UpdateActions();
    // The shortcut is sent to the editor, so it must reach the Save action while the editor has
    // the focus.
    QTest::keySequence(form->Editor, QKeySequence("Ctrl+S"));
    QCOMPARE(ReadFileBytes(f->Path("a.html")), QByteArray("ab"));
    QCOMPARE(f->ui.fileRequests.size(), 1); // the open dialog only
}

void TestFileCommands::saveAndCloseCancelledStaysOpen() {
    run("FileNew1");
    QTest::keyClicks(EditForm->Editor, "abc");
    // A QPointer clears itself when the form is deleted, so it can show whether the form was
    // closed.
    QPointer<TEditForm> form = EditForm;
    f->ui.AnswerCancel();
    run("FileSaveClose1");
    QVERIFY(form);
    QVERIFY(form->Modified());
    // With a name it saves and closes.
    f->ui.AnswerFile(f->Path("s.html"), 2);
    run("FileSaveClose1");
    // Closing deletes the form later; flushing deferred deletions makes the QPointer null before
    // the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());
    QCOMPARE(ReadFileBytes(f->Path("s.html")), QByteArray("abc"));
}

void TestFileCommands::closeAsksTheDocument() {
    run("FileNew1");
    QTest::keyClicks(EditForm->Editor, "abc");
    // Cancel keeps the form open; No discards the text and closes the form.
    f->ui.AnswerButton(MsgResult::Cancel);
    run("FileClose1");
    QCOMPARE(f->frame->Children().size(), 1);
    f->ui.AnswerButton(MsgResult::No);
    run("FileClose1");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f->frame->Children().size(), 0);
    QVERIFY(EditForm.isNull());
}

void TestFileCommands::printToPdf() {
    TEditForm* form = openFile("p.html", "<p>印刷のテスト</p>\r\n");
    const QString pdf = f->Path("out.pdf");
    QString title;
    // The print callback gets the printer as the command set it up: its document name is recorded,
    // and output goes to a PDF file so no real printer is needed.
    f->ui.AnswerPrint([&](QPrinter& printer) {
        title = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    run("FilePrint1");
    QCOMPARE(title, form->windowTitle());
    // A PDF file begins with the "%PDF" header.
    QVERIFY(ReadFileBytes(pdf).startsWith("%PDF"));
    QVERIFY(f->ui.messages.isEmpty());
    f->ui.AnswerCancel();
    // No message follows a cancelled print, and cleanup() confirms that the cancel answer was
    // used.
    run("FilePrint1"); // cancelled: nothing happens
}

void TestFileCommands::printToAnUnwritableFileReports() {
    TEditForm* form = openFile("p.html", "x");
    f->ui.AnswerPrint([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The output path lies under a regular file, so the PDF cannot be created.
        printer.setOutputFileName(f->Path("p.html/out.pdf"));
    });
    run("FilePrint1");
    QCOMPARE(f->ui.Texts(), QStringList({form->windowTitle() + " を印刷できません"}));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
}

void TestFileCommands::undoSelectAllDelete() {
    TEditForm* form = openFile("u.html", "abc");
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    QTest::keyClicks(form->Editor, "d");
    // Undo removes the typed "d".
    run("EditUndo");
    QCOMPARE(form->Text(), QString("abc"));
    run("EditSelectAll");
    QCOMPARE(form->SelectedText(), QString("abc"));
    run("EditDeleteSelected1");
    QCOMPARE(form->Text(), QString());
    // With nothing selected, Delete leaves the empty text as it is.
    run("EditDeleteSelected1"); // nothing selected: nothing happens
    QCOMPARE(form->Text(), QString());
}

void TestFileCommands::insertFile() {
    TEditForm* form = openFile("doc.html", "<body></body>");
    // Position 6 is just after "<body>".
    form->Editor->SendScintilla(B::SCI_SETSEL, 6, 6);
    QVERIFY(WriteFileBytes(f->Path("part.txt"), "<p>一</p>\n<p>二</p>"));
    f->ui.AnswerFile(f->Path("part.txt"));
    run("FileInsertFile1");
    QCOMPARE(form->Text(), QString("<body><p>一</p>\r\n<p>二</p>\r\n</body>"));
    // Positions count bytes, as Scintilla does; the inserted text has multi-byte characters, so
    // its QByteArray size is used rather than its character count.
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETCURRENTPOS), 6L + QByteArray("<p>一</p>\r\n<p>二</p>\r\n").size());
    QVERIFY(form->Modified());
    // A code page 932 file is read as such.
    QVERIFY(WriteFileBytes(f->Path("sjis.txt"), "\x93\xfa\x96\x7b"));
    f->ui.AnswerFile(f->Path("sjis.txt"));
    run("FileInsertFile1");
    QVERIFY(form->Text().contains("日本\r\n"));
    // The dialog starts where Open does and leaves that folder alone.
    QCOMPARE(f->ui.fileRequests.last().initialDir, f->frame->OpenDialogFolder);
}

void TestFileCommands::insertFileThatVanishedOrIsBinary() {
    TEditForm* form = openFile("doc.html", "keep");
    // A file that does not exist is passed over without any message.
    f->ui.AnswerFile(f->Path("gone.txt"));
    run("FileInsertFile1");
    QCOMPARE(form->Text(), QString("keep"));
    QVERIFY(f->ui.messages.isEmpty());
    // The length is given so that every one of the 7 bytes is written; this content must be
    // refused as non-text, leaving the document unchanged.
    QVERIFY(WriteFileBytes(f->Path("img.bin"), QByteArray("\xff\xd8\xff\xe0\x80\x81\xfd", 7)));
    f->ui.AnswerFile(f->Path("img.bin"));
    run("FileInsertFile1");
    QCOMPARE(form->Text(), QString("keep"));
    QCOMPARE(f->ui.Texts(),
             QStringList({"ファイル " + f->Path("img.bin") + " はテキストファイルではないため挿入できません"}));
}

void TestFileCommands::insertFileUsesTheDocumentsLineEnd() {
    QVERIFY(WriteFileBytes(f->Path("part.txt"), "a\r\nb"));
    TEditForm* form = openFile("unix.html", "<body>\n</body>\n");
    // Position 7 is the start of the second line, just after "<body>\n".
    form->Editor->SendScintilla(B::SCI_SETSEL, 7UL, 7L);
    f->ui.AnswerFile(f->Path("part.txt"));
    run("FileInsertFile1");
    // The inserted CRLF lines take the document's LF ends.
    QCOMPARE(form->Text(), QString("<body>\na\nb\n</body>\n"));
    form->SaveFile(form->windowTitle());
    // No CR may reach the disk, so the saved file keeps LF line ends throughout.
    QVERIFY(!ReadFileBytes(f->Path("unix.html")).contains('\r'));
}

void TestFileCommands::dialogsRememberFilterAndName() {
    // The open dialog keeps the filter and the name chosen last, for Open and
    // Insert file alike (which share it); Save As keeps its filter.
    openFile("style.css", "p{}");
    // Cleared so that later checks see only the requests that follow.
    f->ui.fileRequests.clear();
    // Filter 3 is picked on a file that is already open; the open is refused, but the filter and
    // the name must still be remembered.
    f->ui.AnswerFile(f->Path("style.css"), 3);
    run("FileOpen1"); // already open: nothing opens, the dialog still remembers
    // The "already open" notice is dropped so that later checks start from an empty message list.
    f->ui.messages.clear();
    f->ui.AnswerCancel();
    run("FileInsertFile1");
    QCOMPARE(f->ui.fileRequests.last().filterIndex, 3);
    QCOMPARE(f->ui.fileRequests.last().fileName, QString("style.css"));
    f->ui.AnswerCancel();
    run("FileOpen1");
    QCOMPARE(f->ui.fileRequests.last().filterIndex, 3);
    QCOMPARE(f->ui.fileRequests.last().fileName, QString("style.css"));
    // Here the folder has no trailing separator, unlike the Save As start folder for a named
    // document.
    QCOMPARE(f->ui.fileRequests.last().initialDir, f->dir.path());

    run("FileNew1");
    f->ui.AnswerFile(f->Path("plain"), 2);
    run("FileSaveAs1");
    // Save As starts with filter 1 even after the open dialog used filter 3.
    QCOMPARE(f->ui.fileRequests.last().filterIndex, 1); // the first filter at first
    f->ui.AnswerCancel();
    run("FileSaveAs1");
    // The filter picked in the previous Save As is offered again.
    QCOMPARE(f->ui.fileRequests.last().filterIndex, 2);
    QCOMPARE(f->ui.fileRequests.last().fileName, QString("plain")); // from the caption, as always
}

void TestFileCommands::clipboardActionsFollowTheFocus() {
    TEditForm* form = openFile("c.html", "hello");
    form->Editor->setFocus();
    // The clipboard is emptied so that the later paste can only come from the cut.
    QApplication::clipboard()->clear();
    f->frame->UpdateActions();
    // With no selection, Copy is disabled.
    QVERIFY(!f->frame->Action("EditCopy1")->isEnabled());
    // Selects all five characters of "hello".
    form->Editor->SendScintilla(B::SCI_SETSEL, 0, 5);
    f->frame->UpdateActions();
    QVERIFY(f->frame->Action("EditCopy1")->isEnabled());
    QVERIFY(f->frame->Action("EditCut1")->isEnabled());
    run("EditCut1");
    QCOMPARE(form->Text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QString("hello"));
    f->frame->UpdateActions();
    // Paste is enabled once the clipboard holds the cut text.
    QVERIFY(f->frame->Action("EditPaste1")->isEnabled());
    run("EditPaste1");
    QCOMPARE(form->Text(), QString("hello"));
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
