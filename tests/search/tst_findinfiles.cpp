// Find in files in the main window: the command and its dialog, the results
// panel (Enter opens a match, F4 and Shift+F4 move), and replace all, which
// changes open documents in their windows and other files on disk.
#include "documents/EditForm.h"
#include "search/FindInFiles.h"
#include "search/FindInFilesDialog.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;

class TestFindInFiles : public QObject {
    Q_OBJECT
private:
    // Created anew in init and deleted in cleanup, so every test starts with a fresh main window.
    FrameFixture* f = nullptr;
    // The search root made in init; run types it into the dialog's folder field.
    QString folder;
    // Runs the command, fills the dialog and presses `button`; waits for
    // the search (and replacement) to end.
    // `confirm` answers the question before replacing.
    void run(const QString& find, const QString& replace, bool replaceAll, MsgResult confirm = MsgResult::Cancel);
    TSearchResultsPanel* panel() const { return f->frame->FindFiles->Panel; }
    // Turns each top-level row into "file|line|text". For example, the second match in init's data
    // gives "a.html|2|<p>two apples</p>": the path is relative to folder and lines count from 1.
    QStringList rows() const;

private Q_SLOTS:
    void init();
    void cleanup();
    void dialogCaptionsAndFocus();
    void dialogStartsInTheDocumentsFolder();
    void resultsAreListed();
    void enterOpensTheFileAtTheMatch();
    void f4AndShiftF4Move();
    void replaceAllChangesOpenDocumentsInTheirWindows();
    void replaceAllAnsweredNoChangesNothing();
};

// a.html has CRLF line ends, and later caret positions count them. b.css is searched but holds no
// match, sub/c.htm needs the subfolder search, and skip.txt holds a match that no file pattern
// names.
void TestFindInFiles::init() {
    f = new FrameFixture;
    f->Start();
    folder = f->Path("site");
    QVERIFY(QDir().mkpath(folder + "/sub"));
    QVERIFY(WriteFileBytes(folder + "/a.html", "<p>one apple</p>\r\n<p>two apples</p>\r\n"));
    QVERIFY(WriteFileBytes(folder + "/b.css", "none\n"));
    QVERIFY(WriteFileBytes(folder + "/sub/c.htm", "x\ny apple\n"));
    QVERIFY(WriteFileBytes(folder + "/skip.txt", "apple\n"));
}

void TestFindInFiles::cleanup() {
    // Fails the test if any dialog or message asked for a reply that was not queued, or got a
    // reply of another kind.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    delete f;
}

void TestFindInFiles::run(const QString& find, const QString& replace, bool replaceAll, MsgResult confirm) {
    // Replies are queued before the command runs. The modal one goes first because the dialog
    // opens before the replace confirmation asks.
    f->ui.AnswerModal([&](QDialog& d) -> int {
        auto& dialog = static_cast<TFindInFilesDialog&>(d);
        dialog.EditFolder->setText(folder);
        dialog.EditFind->setText(find);
        dialog.EditReplace->setText(replace);
        (replaceAll ? dialog.ButtonReplaceAll : dialog.ButtonSearch)->click();
        // The dialog's result after the button click is what the command receives, as if the user
        // had pressed it.
        return dialog.result();
    });
    // Only replace all asks for confirmation, so only then is a button reply queued.
    if (replaceAll)
        f->ui.AnswerButton(confirm);
    // The spy is made before the trigger, so a search that finishes during the trigger is still
    // counted.
    QSignalSpy finished(f->frame->FindFiles.get(), &FindInFiles::SearchFinished);
    // Refreshes the actions' enabled state before the command is triggered.
    f->frame->UpdateActions();
    f->frame->Action("EditFindInFiles1")->trigger();
    // Waits up to 60 seconds for exactly one finished signal.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
}

QStringList TestFindInFiles::rows() const {
    QStringList out;
    for (int i = 0; i < panel()->Results->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = panel()->Results->topLevelItem(i);
        out << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
    }
    return out;
}

void TestFindInFiles::dialogCaptionsAndFocus() {
    QAction* command = f->frame->Action("EditFindInFiles1");
    QCOMPARE(command->text(), QStringLiteral("ファイルから検索(&G)..."));
    QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    QStringList captions;
    bool focusOnFind = false;
    f->ui.AnswerModal([&](QDialog& d) -> int {
        auto& dialog = static_cast<TFindInFilesDialog&>(d);
        captions << dialog.windowTitle();
        // Collects captions in a fixed order: the listed buttons and checkboxes first, then every
        // label the dialog owns.
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                 dialog.ButtonBrowse, dialog.CheckSubfolders, dialog.CheckMatchCase, dialog.CheckWholeWord,
                 dialog.CheckRegex, dialog.ButtonSearch, dialog.ButtonReplaceAll, dialog.ButtonClose})
            captions << b->text();
        for (QLabel* l : dialog.findChildren<QLabel*>())
            captions << l->text();
        focusOnFind = dialog.focusWidget() == dialog.EditFind;
        // QCOMPARE and QVERIFY return from their function when they fail. They sit in a void
        // lambda called at once, because the answer lambda must return an int.
        [&] {
            QCOMPARE(dialog.EditPatterns->text(), QStringLiteral("*.html;*.htm;*.css;*.js"));
            QVERIFY(dialog.CheckSubfolders->isChecked());
            QVERIFY(!dialog.ButtonSearch->isEnabled()); // nothing to find yet
        }();
        return TFindInFilesDialog::Closed;
    });
    f->frame->UpdateActions();
    QVERIFY(command->isEnabled()); // without any document
    command->trigger();
    QCOMPARE(captions, (QStringList{"ファイルから検索", "参照(&B)...", "サブフォルダも検索する(&S)",
                                    "大文字と小文字を区別する(&C)", "単語単位で探す(&W)", "正規表現を使う(&R)", "検索(&F)",
                                    "すべて置換(&A)", "閉じる", "検索する文字列(&N):", "置換後の文字列(&P):",
                                    "フォルダ(&D):", "ファイルの種類(&T):"}));
    QVERIFY(focusOnFind);
    QVERIFY(panel()->isHidden()); // closing the dialog searches nothing
}

void TestFindInFiles::dialogStartsInTheDocumentsFolder() {
    // With sub/c.htm active, the folder field starts in that document's folder rather than the
    // search root.
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(folder + "/sub/c.htm");
    QString shown;
    f->ui.AnswerModal([&](QDialog& d) -> int {
        shown = static_cast<TFindInFilesDialog&>(d).EditFolder->text();
        return TFindInFilesDialog::Closed;
    });
    f->frame->Action("EditFindInFiles1")->trigger();
    QCOMPARE(shown, folder + "/sub");
}

void TestFindInFiles::resultsAreListed() {
    run("apple", {}, false);
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->windowTitle(), QStringLiteral("検索結果"));
    QCOMPARE(rows(), (QStringList{"a.html|1|<p>one apple</p>", "a.html|2|<p>two apples</p>", "sub/c.htm|2|y apple"}));
    QCOMPARE(panel()->Results->topLevelItem(2)->toolTip(0), QDir::cleanPath(folder + "/sub/c.htm"));
    // a.html, b.css and sub/c.htm are searched, while skip.txt matches no pattern. Two of the
    // files hold matches, three in all.
    QCOMPARE(panel()->LabelProgress->text(), QStringLiteral("3 ファイル中 2 ファイルで 3 件見つかりました"));
    QVERIFY(f->frame->FindFiles->NextResult->isEnabled());
}

void TestFindInFiles::enterOpensTheFileAtTheMatch() {
    run("apple", {}, false);
    panel()->Results->setCurrentItem(panel()->Results->topLevelItem(1));
    QTest::keyClick(panel()->Results, Qt::Key_Return);
    // Checked first because the following lines dereference it.
    QVERIFY(EditForm);
    QCOMPARE(EditForm->windowTitle(), QDir::cleanPath(folder + "/a.html"));
    QCOMPARE(EditForm->SelectedText(), QStringLiteral("apple"));
    // 25 is a 0-based position: "<p>one apple</p>" is 16 characters, CRLF makes 18, and "<p>two "
    // adds 7.
    QCOMPARE(EditForm->Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 25L);
    // Already open: the window is activated, not opened again.
    panel()->Results->setCurrentItem(panel()->Results->topLevelItem(0));
    QTest::keyClick(panel()->Results, Qt::Key_Return);
    // Still one child window: the second Enter reused the open a.html.
    QCOMPARE(f->frame->Children().size(), 1);
    // 7 is the length of "<p>one ".
    QCOMPARE(EditForm->Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 7L);
}

void TestFindInFiles::f4AndShiftF4Move() {
    QAction* next = f->frame->FindFiles->NextResult;
    QAction* previous = f->frame->FindFiles->PreviousResult;
    QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(previous->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    QVERIFY(!next->isEnabled()); // no results yet
    run("apple", {}, false);
    // Gives the active document's file name and its selection start, e.g. "c.htm:4" after "x\n"
    // and "y ".
    auto at = [&] {
        return QFileInfo(EditForm->windowTitle()).fileName() + ":" +
               QString::number(EditForm->Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    };
    // With no current row, the first F4 goes to the first result.
    next->trigger();
    QCOMPARE(at(), QStringLiteral("a.html:7"));
    next->trigger();
    QCOMPARE(at(), QStringLiteral("a.html:25"));
    next->trigger();
    QCOMPARE(at(), QStringLiteral("c.htm:4"));
    next->trigger(); // round to the first
    QCOMPARE(at(), QStringLiteral("a.html:7"));
    // From the first result, Shift+F4 wraps to the last.
    previous->trigger();
    QCOMPARE(at(), QStringLiteral("c.htm:4"));
    previous->trigger();
    QCOMPARE(at(), QStringLiteral("a.html:25"));
}

void TestFindInFiles::replaceAllChangesOpenDocumentsInTheirWindows() {
    const QString a = QDir::cleanPath(folder + "/a.html");
    const QString c = QDir::cleanPath(folder + "/sub/c.htm");
    const QByteArray aOnDisk = ReadFileBytes(a);
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(a);
    // An edit not saved: the search and the replacement see it.
    form->Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
    // Inserts the 6 characters "apple " at position 0 without saving, which adds a third match in
    // a.html.
    form->Editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 6, "apple ");
    run("apple", "pear", true, MsgResult::Yes);
    // Three matches in the edited a.html and one in sub/c.htm give 4 places in 2 files.
    QCOMPARE(f->ui.messages.size(), 1);
    QCOMPARE(f->ui.messages[0].text, QStringLiteral("2 個のファイルで 4 か所を置換します。よろしいですか？"));
    QCOMPARE(f->ui.messages[0].buttons, MsgButtons::YesNo);
    QCOMPARE(ReadFileBytes(a), aOnDisk); // the open file is changed in its window
    QCOMPARE(form->Text(), QStringLiteral("pear <p>one pear</p>\r\n<p>two pears</p>\r\n"));
    QVERIFY(form->Modified());
    // A single undo restores every replacement in the window, while the earlier unsaved edit
    // stays.
    form->Editor->SendScintilla(QsciScintillaBase::SCI_UNDO);
    QCOMPARE(form->Text(), QStringLiteral("apple <p>one apple</p>\r\n<p>two apples</p>\r\n"));
    // c.htm is not open, so its file on disk is rewritten.
    QCOMPARE(ReadFileBytes(c), QByteArray("x\ny pear\n"));
    QCOMPARE(ReadFileBytes(folder + "/skip.txt"), QByteArray("apple\n")); // not among the patterns
    QCOMPARE(panel()->LabelProgress->text(), QStringLiteral("2 個のファイルで 4 か所を置換しました。"));
    // The rows named places of the old text: none is left to jump to.
    QVERIFY(rows().isEmpty());
    // With no rows left, F4 is disabled.
    QVERIFY(!f->frame->FindFiles->NextResult->isEnabled());
}

void TestFindInFiles::replaceAllAnsweredNoChangesNothing() {
    // Without the unsaved edit there are three places: two in a.html and one in sub/c.htm.
    run("apple", "pear", true, MsgResult::No);
    // Only the confirmation was shown; answering No brings no further message.
    QCOMPARE(f->ui.Texts(), QStringList{"2 個のファイルで 3 か所を置換します。よろしいですか？"});
    QCOMPARE(ReadFileBytes(folder + "/sub/c.htm"), QByteArray("x\ny apple\n"));
    QCOMPARE(rows().size(), 3); // still places of the text as it is
}

QTEST_MAIN(TestFindInFiles)
#include "tst_findinfiles.moc"
