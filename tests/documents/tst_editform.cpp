// The document window: status panels, load and save with their errors, the
// close question, encodings kept byte for byte, and settings at creation.
#include "documents/EditForm.h"
#include "platform/AppError.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QMdiArea>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace larkspur;
using B = QsciScintillaBase;

// Tests of TEditForm, driven through a FrameFixture whose ui keeps the messages and file requests
// made and the answers queued for them.
class TestEditForm : public QObject {
    Q_OBJECT
private:
    // Created in init and deleted in cleanup, so each test function gets a frame and folder of its
    // own.
    FrameFixture* f = nullptr;
    // Text of status panel i; below, 0 shows the insert mode, 1 the caret as column,line, 3 the
    // encoding and 4 the line ends.
    QString panel(int i) const { return f->frame->StatusPanels[i]->text(); }
    TEditForm* open(const QString& name, const QByteArray& bytes);

private Q_SLOTS:
    void init();
    void cleanup();

    void newWindowShowsInsertAndFirstPosition();
    void caretPositionAfterTyping_data();
    void caretPositionAfterTyping();
    void altLetterNobodyTakesTypesNothing();
    void folding_data();
    void folding();
    void caretPositionCountsDisplayLinesWhenWrapping();
    void insertKeyTogglesMode();
    void closeUnmodifiedAsksNothing();
    void closeModifiedUnnamedCancelSaveAs();
    void closeModifiedNamedYesSaves();
    void closeModifiedNoDiscards();
    void saveFailureKeepsTheOldFile();
    void loadFailureKeepsNoname();
    void documentsComeBackByteForByte_data();
    void documentsComeBackByteForByte();
    void undecodableBytesAreReportedAndKept();
    void mostlyUtf8StaysUtf8();
    void characterOutsideItsEncodingAsksForUtf8_data();
    void characterOutsideItsEncodingAsksForUtf8();
    void htmlPageKeepsCp932WithReferences();
    void japaneseEncodingsSaveInTheirOwn_data();
    void japaneseEncodingsSaveInTheirOwn();
    void reopenInAnotherEncoding();
    void saveAsOffersEncodingAndLineEnds();
    void saveAsAnotherEncodingRenamesTheDeclaredCharset_data();
    void saveAsAnotherEncodingRenamesTheDeclaredCharset();
    void copyLeftByAHalfDoneSaveIsReported_data();
    void copyLeftByAHalfDoneSaveIsReported();
    void newLinesFollowTheDocument();
    void unrecordedEditKeepsDocumentModified();
    void settingsApplyToNewWindowsOnly();
};

void TestEditForm::init() {
    f = new FrameFixture;
    f->Start();
}

void TestEditForm::cleanup() {
    // Lists the unexpected UI calls in the failure message.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    // An answer queued but never asked for fails the test, so each AnswerButton, AnswerCancel or
    // AnswerFile must meet a real question.
    QVERIFY(f->ui.answers.empty());
    delete f;
}

// Writes the bytes under name in the fixture folder and loads them into a new window; it returns
// nullptr only when the write fails.
TEditForm* TestEditForm::open(const QString& name, const QByteArray& bytes) {
    const QString path = f->Path(name);
    if (!WriteFileBytes(path, bytes))
        return nullptr;
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(path);
    return form;
}

void TestEditForm::newWindowShowsInsertAndFirstPosition() {
    TEditForm* form = f->frame->NewEditForm();
    QCOMPARE(form->windowTitle(), QString("noname"));
    QCOMPARE(form->size(), QSize(435, 300));
    QCOMPARE(panel(0), QString("挿入"));
    QCOMPARE(panel(1), QString("1,1"));
    QVERIFY(!form->Modified());
}

void TestEditForm::caretPositionAfterTyping_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three letters") << "abc"
                                   << "4,1";
    QTest::newRow("second line") << "ab\rcd"
                                 << "3,2";
    // Three characters take nine UTF-8 bytes but move the column by three, to 4.
    QTest::newRow("characters, not bytes") << "日本語"
                                           << "4,1";
}

void TestEditForm::caretPositionAfterTyping() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TEditForm* form = f->frame->NewEditForm();
    // Each character goes as a key event that carries it as text under the key code Key_A, so the
    // editor inserts the text itself; \r is sent as a Return key instead.
    for (QChar c : typed) {
        if (c == u'\r')
            QTest::keyClick(form->Editor, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, form->Editor, Qt::Key_A, QString(c), Qt::NoModifier);
    }
    QCOMPARE(panel(1), expected);
}

void TestEditForm::altLetterNobodyTakesTypesNothing() {
    // Alt with a letter is a mnemonic; one that no menu or button takes is
    // not typed into the text. Alt+Shift+arrows still select rectangles.
    TEditForm* form = f->frame->NewEditForm();
    QTest::keyClicks(form->Editor, "ab");
    // Alt+C and Alt+Shift+Q carry text but must not insert it.
    QTest::sendKeyEvent(QTest::Click, form->Editor, Qt::Key_C, QString("c"), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Click, form->Editor, Qt::Key_Q, QString("Q"), Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(form->Text(), QString("ab"));
    // Alt+Shift+Left must still reach the editor and switch to rectangular selection.
    QTest::keyClick(form->Editor, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETSELECTIONMODE), long(B::SC_SEL_RECTANGLE));
}

void TestEditForm::folding_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("folds");
    const QByteArray table = "<table>\r\n<tr>\r\n<td>1</td>\r\n</tr>\r\n</table>\r\n";
    QTest::newRow("HTML") << "t.html" << table << true << true;
    QTest::newRow("CSS") << "s.css" << QByteArray("p {\r\n color: red;\r\n}\r\n") << true << true;
    QTest::newRow("JavaScript") << "a.js" << QByteArray("function f() {\r\n return 1;\r\n}\r\n") << true << true;
    // The same table in a .txt file gives no folds, so the file's type decides, not its content.
    QTest::newRow("plain text") << "t.txt" << table << true << false;
    QTest::newRow("setting off") << "t.html" << table << false << false;
}

void TestEditForm::folding() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(bool, setting);
    QFETCH(bool, folds);
    // Set before open so the new window is created with it.
    f->frame->Folding = setting;
    TEditForm* form = open(name, text);
    QsciScintilla* e = form->Editor;
    QCOMPARE(form->Folds(), folds);
    // Margin 2 must have a width exactly when the window folds.
    QCOMPARE(e->SendScintilla(B::SCI_GETMARGINWIDTHN, 2) > 0, folds);
    f->frame->UpdateActions();
    QCOMPARE(f->frame->Action("ViewFoldAll1")->isEnabled(), folds);
    form->FoldAll(true);
    QCOMPARE(e->SendScintilla(B::SCI_GETLINEVISIBLE, 1) == 0, folds);
    // Folds stay through an edit elsewhere, and all come back open.
    e->SendScintilla(B::SCI_INSERTTEXT, 0UL, "\r\n");
    QCOMPARE(e->SendScintilla(B::SCI_GETLINEVISIBLE, 2) == 0, folds);
    f->frame->Action("ViewUnfoldAll1")->trigger();
    QVERIFY(e->SendScintilla(B::SCI_GETLINEVISIBLE, 2));
}

void TestEditForm::caretPositionCountsDisplayLinesWhenWrapping() {
    f->frame->Wrap = true;
    TEditForm* form = f->frame->NewEditForm();
    form->resize(200, 200);
    form->Editor->setText(QString(200, u'x') + "\r\nend");
    // Wrap is forced to character mode so that the 200 x's wrap at all.
    form->Editor->SendScintilla(B::SCI_SETWRAPMODE, B::SC_WRAP_CHAR); // wrap even without spaces
    QApplication::processEvents();
    // 200 x's plus the two bytes of CR LF put "end" at byte 202.
    form->Editor->SendScintilla(B::SCI_SETSEL, 202, 202); // start of "end"
    const long wrapped = form->Editor->SendScintilla(B::SCI_WRAPCOUNT, 0);
    QVERIFY(wrapped > 1);
    form->ShowCaretPos();
    // The line number counts display lines: "end" sits on display line wrapped+1, column 1.
    QCOMPARE(panel(1), QString("1,%1").arg(wrapped + 1));
    // A caret inside the wrapped paragraph counts from its display line.
    form->Editor->SendScintilla(B::SCI_SETSEL, 199, 199);
    form->ShowCaretPos();
    // Position 199, before the last x, lies on the last display line of the paragraph, and its
    // column counts from that display line's start, so it stays below 200.
    QVERIFY(panel(1).endsWith(QString(",%1").arg(wrapped)));
    QVERIFY(panel(1).split(',')[0].toInt() < 200);
}

void TestEditForm::insertKeyTogglesMode() {
    TEditForm* form = f->frame->NewEditForm();
    QTest::keyClick(form->Editor, Qt::Key_Insert);
    QCOMPARE(panel(0), QString("上書"));
    // InsertMode follows the panel.
    QVERIFY(!form->InsertMode);
    QTest::keyClick(form->Editor, Qt::Key_Insert, Qt::ShiftModifier); // paste
    QCOMPARE(panel(0), QString("上書"));
    QTest::keyClick(form->Editor, Qt::Key_Insert, Qt::ControlModifier); // copy
    QCOMPARE(panel(0), QString("上書"));
    QTest::keyClick(form->Editor, Qt::Key_Insert);
    QCOMPARE(panel(0), QString("挿入"));
    // Overwrite really overwrites.
    form->Editor->setText("abc");
    form->Editor->SendScintilla(B::SCI_GOTOPOS, 0);
    // Back in insert mode after 538, this press switches to overwrite again.
    QTest::keyClick(form->Editor, Qt::Key_Insert);
    // In overwrite mode the typed x replaces a instead of going before it.
    QTest::sendKeyEvent(QTest::Click, form->Editor, Qt::Key_X, QString("x"), Qt::NoModifier);
    QCOMPARE(form->Text(), QString("xbc"));
}

void TestEditForm::closeUnmodifiedAsksNothing() {
    TEditForm* form = open("a.html", "abc");
    QVERIFY(form->close());
    // An unmodified window closes with no message at all.
    QVERIFY(f->ui.messages.isEmpty());
}

void TestEditForm::closeModifiedUnnamedCancelSaveAs() {
    TEditForm* form = f->frame->NewEditForm();
    QTest::keyClicks(form->Editor, "abc");
    // Yes to the save question, then Cancel to the Save As dialog that follows for an unnamed
    // window.
    f->ui.AnswerButton(MsgResult::Yes);
    f->ui.AnswerCancel(); // the Save As dialog
    // Close is refused, exactly one file dialog was asked for, and the window stays, modified and
    // the frame's only child.
    QVERIFY(!form->close());
    QCOMPARE(f->ui.fileRequests.size(), 1);
    QVERIFY(form->Modified());
    QCOMPARE(f->frame->Children().size(), 1);
}

void TestEditForm::closeModifiedNamedYesSaves() {
    TEditForm* form = open("a.html", "abc");
    // QPointer goes null once the window is deleted, which checks that closing frees it.
    QPointer<TEditForm> guard = form;
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    QTest::keyClicks(form->Editor, "d");
    f->ui.AnswerButton(MsgResult::Yes);
    QVERIFY(form->close());
    // The question names the full path and shows the exclamation icon.
    QCOMPARE(f->ui.messages[0].text, f->Path("a.html") + "\nは変更されています。保存しますか？");
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(ReadFileBytes(f->Path("a.html")), QByteArray("abcd"));
    // Deletion is deferred, so the posted DeferredDelete events run before the pointers are
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QVERIFY(EditForm.isNull());
    // With no window left, the frame's current file is empty.
    QCOMPARE(f->frame->CurrentFile, QString());
}

void TestEditForm::closeModifiedNoDiscards() {
    TEditForm* form = open("a.html", "abc");
    QTest::keyClicks(form->Editor, "zz");
    f->ui.AnswerButton(MsgResult::No);
    QVERIFY(form->close());
    // No discards the typing: the file keeps its old bytes.
    QCOMPARE(ReadFileBytes(f->Path("a.html")), QByteArray("abc"));
}

void TestEditForm::saveFailureKeepsTheOldFile() {
    TEditForm* form = open("a.html", "old");
    // Typed at the caret, which is at the start after loading, so the text becomes "new old".
    QTest::keyClicks(form->Editor, "new ");
    // A name below a file cannot be created, whatever the rights.
    const QString bad = f->Path("a.html/b.html");
    QVERIFY_THROWS_EXCEPTION(AppError, form->SaveFile(bad));
    // The document keeps the name it has.
    QCOMPARE(form->windowTitle(), f->Path("a.html"));
    QCOMPARE(f->frame->CurrentFile, f->Path("a.html"));
    QVERIFY(form->Modified());
    QCOMPARE(ReadFileBytes(f->Path("a.html")), QByteArray("old"));
    // The second attempt checks the message itself: the path and that the folder is missing.
    try {
        form->SaveFile(bad);
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.Message(), "ファイル " + bad + " を作成できません\nフォルダーがありません");
    }
    // The same document saves fine to a good name, and only then is clean.
    form->SaveFile(f->Path("a.html"));
    QVERIFY(!form->Modified());
    QCOMPARE(ReadFileBytes(f->Path("a.html")), QByteArray("new old"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files), QStringList({"a.html"}));
}

void TestEditForm::loadFailureKeepsNoname() {
    TEditForm* form = f->frame->NewEditForm();
    // Missing, a folder, or a named pipe (reading one would wait forever).
    QVERIFY(::mkfifo(QFile::encodeName(f->Path("pipe.html")).constData(), 0600) == 0);
    // Each bad path must throw AppError with the same message shape, naming that path.
    for (const QString& bad : {f->Path("vanished.html"), f->dir.path(), f->Path("pipe.html")}) {
        try {
            form->LoadFile(bad);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.Message(), "ファイル " + bad + " は開けません");
        }
    }
    // After the failures the window is still untitled and the frame's current file is noname.
    QCOMPARE(form->windowTitle(), QString("noname"));
    QCOMPARE(f->frame->CurrentFile, QString("noname"));
}

void TestEditForm::documentsComeBackByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 CR LF") << QByteArray("<p>日本語</p>\r\n<p>b</p>\r\n") << "<p>日本語</p>\r\n<p>b</p>\r\n";
    // The BOM is not part of the text but is written back on save.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF<p>a</p>") << "<p>a</p>";
    QTest::newRow("LF only") << QByteArray("a\nb\n") << "a\nb\n";
    // Two byte pairs read as ≒ and two as 纊, yet saving must give back each original pair, so the
    // window keeps the source bytes of such duplicates.
    QTest::newRow("CP932 with NEC and IBM codes")
        << QByteArray("<meta charset=\"Shift_JIS\">\x87\x90\x81\xe0\xed\x40\xfa\x5c\x82\xa0\r\n")
        << "<meta charset=\"Shift_JIS\">≒≒纊纊あ\r\n";
    // The explicit length 3 keeps the NUL in the bytes; it must stay in the text and in the saved
    // file.
    QTest::newRow("NUL bytes") << QByteArray("a\0b", 3) << QString("a") + QChar(0) + "b";
}

void TestEditForm::documentsComeBackByteForByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    TEditForm* form = open("doc.html", bytes);
    QCOMPARE(form->Text(), text);
    QVERIFY(!form->Modified());
    QCOMPARE(form->windowTitle(), f->Path("doc.html"));
    QCOMPARE(f->frame->CurrentFile, f->Path("doc.html"));
    // The title is the full path, so this saves the file over itself.
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("doc.html")), bytes);
}

void TestEditForm::undecodableBytesAreReportedAndKept() {
    const QByteArray bytes = "<p>\x93\xfa\x96\x7b\x80\xff</p>"; // CP932 with two bytes that are no character
    TEditForm* form = open("junk.html", bytes);
    // One message naming the file and the count of undecodable bytes, 2.
    QCOMPARE(f->ui.messages.size(), 1);
    QVERIFY(f->ui.messages[0].text.contains(f->Path("junk.html")));
    QVERIFY(f->ui.messages[0].text.contains("2"));
    // The readable bytes still decode, so the text begins with 日本.
    QVERIFY(form->Text().startsWith("<p>日本"));
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("junk.html")), bytes);
}

void TestEditForm::mostlyUtf8StaysUtf8() {
    // A UTF-8 page with two stray bytes: read as UTF-8 (the bytes reported
    // and kept), so typed text goes into the file as UTF-8.
    const QByteArray bytes = "<p>日本語の文章です。これは少し長めの段落で、UTF-8で書かれています。</p>\x93\xfa<p>もう少し</p>\r\n";
    TEditForm* form = open("mostly.html", bytes);
    // Two stray bytes in an otherwise valid UTF-8 page do not change the encoding read.
    QCOMPARE(form->Encoding(), TextEncoding::Utf8);
    QCOMPARE(f->ui.Texts(), QStringList({"ファイル " + f->Path("mostly.html") +
                                         " には文字として読めないバイトが 2 個あります。\n"
                                         "それらのバイトは保存するときにそのまま書き戻されます。"}));
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("mostly.html")), bytes);
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    form->ReplaceSelection("追記");
    form->SaveFile(form->windowTitle());
    // Text typed afterwards goes in as UTF-8 after the bytes kept as they were.
    QCOMPARE(ReadFileBytes(f->Path("mostly.html")), bytes + "追記");
}

void TestEditForm::characterOutsideItsEncodingAsksForUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Shift_JIS, yes") << QByteArray("\x93\xfa\x96\x7b") << "Shift_JIS" << true;
    QTest::newRow("Shift_JIS, no") << QByteArray("\x93\xfa\x96\x7b") << "Shift_JIS" << false;
    QTest::newRow("EUC-JP, yes") << QByteArray("<meta charset=euc-jp>\xc6\xfc\xcb\xdc") << "EUC-JP" << true;
}

void TestEditForm::characterOutsideItsEncodingAsksForUtf8() {
    // A text file is not given character references: the user chooses UTF-8
    // or no save, and nothing is lost either way.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(bool, yes);
    TEditForm* form = open("s.txt", bytes);
    QCOMPARE(panel(3), encoding);
    // é and the emoji are outside both Shift_JIS and EUC-JP; utf8 is what the whole file must
    // become on yes.
    const QByteArray utf8 = form->Text().toUtf8() + "é😀";
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    form->ReplaceSelection("é😀");
    // Queued for the question SaveFile asks.
    f->ui.AnswerButton(yes ? MsgResult::Yes : MsgResult::No);
    form->SaveFile(form->windowTitle());
    QCOMPARE(f->ui.Texts(), QStringList({"ファイル " + f->Path("s.txt") + " には " + encoding +
                                         " で書けない文字があります。\nUTF-8で保存しますか？"}));
    // On no the file keeps its old bytes and the window stays modified in its encoding; on yes the
    // file is UTF-8, clean, and panel 3 says UTF-8.
    QCOMPARE(ReadFileBytes(f->Path("s.txt")), yes ? utf8 : bytes);
    QCOMPARE(form->Modified(), !yes);
    QCOMPARE(panel(3), yes ? QString("UTF-8") : encoding);
}

void TestEditForm::htmlPageKeepsCp932WithReferences() {
    // An HTML page stays in the encoding its <meta> names: what code page
    // 932 cannot hold becomes a character reference, the rest byte for byte
    // (the NEC duplicate 0x8790 of ≒ included).
    const QByteArray page = "<meta charset=\"Shift_JIS\"><p>\x93\xfa\x96\x7b\x87\x90</p>";
    // The upper-case .HTML extension still counts as an HTML page.
    TEditForm* form = open("s.HTML", page);
    QCOMPARE(form->Encoding(), TextEncoding::Cp932);
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    form->ReplaceSelection("café😀");
    form->SaveFile(form->windowTitle());
    // é becomes &#xE9; and the emoji &#x1F600;, hexadecimal with upper-case digits, and no
    // question is asked.
    QCOMPARE(ReadFileBytes(f->Path("s.HTML")), page + "caf&#xE9;&#x1F600;");
    QVERIFY(f->ui.messages.isEmpty());
    QCOMPARE(form->Encoding(), TextEncoding::Cp932);
}

void TestEditForm::japaneseEncodingsSaveInTheirOwn_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("edited"); // after 語 is typed at the end
    // The pages read right, come back byte for byte unedited, and take a
    // typed character in their own encoding.
    QTest::newRow("EUC-JP") << QByteArray("<p>\xc6\xfc\xcb\xdc \xad\xa1 \x8f\xb0\xa1</p>\r\n") << "EUC-JP"
                            << "<p>日本 ① 丂</p>\r\n"
                            << QByteArray("<p>\xc6\xfc\xcb\xdc \xad\xa1 \x8f\xb0\xa1</p>\r\n\xb8\xec");
    QTest::newRow("ISO-2022-JP") << QByteArray("<p>\x1b$BF|K\\\x1b(B</p>\n") << "ISO-2022-JP" << "<p>日本</p>\n"
                                 << QByteArray("<p>\x1b$BF|K\\\x1b(B</p>\n\x1b$B8l\x1b(B");
    // Unedited, the older escapes come back as they were; once a character is typed, the whole
    // file is written with ESC $ B and ESC ( B.
    QTest::newRow("ISO-2022-JP with the older escape")
        << QByteArray("<p>\x1b$@F|K\\\x1b(J</p>\n") << "ISO-2022-JP" << "<p>日本</p>\n"
        << QByteArray("<p>\x1b$BF|K\\\x1b(B</p>\n\x1b$B8l\x1b(B");
    // Explicit lengths, since the UTF-16LE bytes hold NULs; the BOM is kept and not shown in the
    // text.
    QTest::newRow("UTF-16LE") << QByteArray("\xff\xfe<\0p\0>\0\xe5\x65\x2c\x67\n\0", 14) << "UTF-16LE" << "<p>日本\n"
                              << QByteArray("\xff\xfe<\0p\0>\0\xe5\x65\x2c\x67\n\0\x9e\x8a", 16);
}

void TestEditForm::japaneseEncodingsSaveInTheirOwn() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, edited);
    TEditForm* form = open("page.html", bytes);
    QCOMPARE(form->Text(), text);
    QCOMPARE(panel(3), encoding);
    // Panel 4 shows CRLF when the text has CR LF, LF otherwise.
    QCOMPARE(panel(4), QString(text.contains("\r\n") ? "CRLF" : "LF"));
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("page.html")), bytes);
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    form->ReplaceSelection("語");
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("page.html")), edited);
    QCOMPARE(panel(3), encoding);
    QVERIFY(f->ui.messages.isEmpty());
}

void TestEditForm::reopenInAnotherEncoding() {
    // あいう in EUC-JP is read by its bytes as EUC-JP; reopened as
    // Shift_JIS it shows what that reading gives, and a reload keeps it.
    const QByteArray bytes = "\xa4\xa2\xa4\xa4\xa4\xa6\n";
    TEditForm* form = open("a.txt", bytes);
    QCOMPARE(form->Text(), QString("あいう\n"));
    // ReopenAs decodes the same file bytes in Shift_JIS, which gives half-width katakana here, and
    // panel 3 follows.
    form->ReopenAs(TextEncoding::Cp932);
    QCOMPARE(form->Text(), QString("､｢､､､ｦ\n"));
    QCOMPARE(panel(3), QString("Shift_JIS"));
    // Reload keeps the encoding chosen by ReopenAs.
    form->Reload();
    QCOMPARE(form->Encoding(), TextEncoding::Cp932);
    // A changed document asks first; "no" keeps the changes.
    form->ReplaceSelection("x");
    f->ui.AnswerButton(MsgResult::No);
    form->ReopenAs(TextEncoding::EucJp);
    QCOMPARE(f->ui.Texts(), QStringList({f->Path("a.txt") +
                                         " を EUC-JP で開き直すと、このウィンドウでの変更は失われます。開き直しますか？"}));
    QVERIFY(form->Text().startsWith("x"));
    f->ui.AnswerButton(MsgResult::Yes);
    // Yes drops the change and reads the bytes as EUC-JP again, unmodified.
    form->ReopenAs(TextEncoding::EucJp);
    QCOMPARE(form->Text(), QString("あいう\n"));
    QVERIFY(!form->Modified());
    QCOMPARE(panel(3), QString("EUC-JP"));
    form->SaveFile(form->windowTitle());
    // Saving in EUC-JP gives the original bytes back.
    QCOMPARE(ReadFileBytes(f->Path("a.txt")), bytes);
}

void TestEditForm::saveAsOffersEncodingAndLineEnds() {
    TEditForm* form = open("u.txt", "日本\r\n語\r\n");
    f->ui.AnswerFile(f->Path("e.txt"), 2, {3, 1}); // EUC-JP, LF
    QVERIFY(f->frame->SaveAs(*form));
    const FileDialogRequest& request = f->ui.fileRequests.last();
    // Two choices; their starting indexes show the document's current state, UTF-8 and CRLF.
    QCOMPARE(request.choices.size(), size_t(2));
    QCOMPARE(request.choices[0].label, QString("エンコーディング(&E):"));
    QCOMPARE(request.choices[0].items, QStringList({"UTF-8", "UTF-8 (BOM付き)", "Shift_JIS", "EUC-JP", "ISO-2022-JP",
                                                    "UTF-16LE", "UTF-16BE"}));
    QCOMPARE(request.choices[0].index, 0);
    QCOMPARE(request.choices[1].label, QString("改行コード(&L):"));
    QCOMPARE(request.choices[1].items, QStringList({"CRLF", "LF", "CR"}));
    QCOMPARE(request.choices[1].index, 0);
    // The text is rewritten in EUC-JP with LF line ends, and panels 3 and 4 follow.
    QCOMPARE(ReadFileBytes(f->Path("e.txt")), QByteArray("\xc6\xfc\xcb\xdc\n\xb8\xec\n"));
    QCOMPARE(panel(3), QString("EUC-JP"));
    QCOMPARE(panel(4), QString("LF"));
    // The next Save As starts from what the document now is.
    f->ui.AnswerFile(f->Path("u16.txt"), 2, {5});
    QVERIFY(f->frame->SaveAs(*form));
    // The dialog now opens on EUC-JP and LF, the state the first Save As left.
    QCOMPARE(f->ui.fileRequests.last().choices[0].index, 3);
    QCOMPARE(f->ui.fileRequests.last().choices[1].index, 1);
    QCOMPARE(ReadFileBytes(f->Path("u16.txt")), QByteArray("\xff\xfe\xe5\x65\x2c\x67\n\0\x9e\x8a\n\0", 12));
}

void TestEditForm::saveAsAnotherEncodingRenamesTheDeclaredCharset_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("meta charset") << "p.html" << QByteArray("<meta charset=\"Shift_JIS\"><p>\x93\xfa</p>")
                                  << QByteArray("<meta charset=\"EUC-JP\"><p>\xc6\xfc</p>");
    QTest::newRow("http-equiv") << "p.htm"
                                << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">日")
                                << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">"
                                              "\xc6\xfc");
    QTest::newRow("style sheet") << "s.css" << QByteArray("@charset \"UTF-8\";\n/* 日 */")
                                 << QByteArray("@charset \"EUC-JP\";\n/* \xc6\xfc */");
    QTest::newRow("a text file that declares one too") << "t.txt" << QByteArray("<meta charset=utf-8>日")
                                                       << QByteArray("<meta charset=EUC-JP>\xc6\xfc");
}

void TestEditForm::saveAsAnotherEncodingRenamesTheDeclaredCharset() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    TEditForm* form = open(name, bytes);
    f->ui.AnswerFile(f->Path(name), 2, {3}); // EUC-JP
    f->ui.AnswerButton(MsgResult::Yes);      // overwrite
    QVERIFY(f->frame->SaveAs(*form));
    // The declared charset, whether in meta charset, an http-equiv content, @charset, or a .txt
    // file, is renamed to EUC-JP in the same quoting, and the text is encoded to match.
    QCOMPARE(ReadFileBytes(f->Path(name)), saved);
    // It reads back as the same text.
    form->Reload();
    QCOMPARE(form->Encoding(), TextEncoding::EucJp);
}

void TestEditForm::copyLeftByAHalfDoneSaveIsReported_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("reported");
    QTest::newRow("beside, by name (earlier versions)") << "beside" << true;
    QTest::newRow("by inode, opened through another link") << "inode" << true;
    QTest::newRow("by inode, older than the file: another file's") << "older" << false;
}

void TestEditForm::copyLeftByAHalfDoneSaveIsReported() {
    QFETCH(QString, where);
    QFETCH(bool, reported);
    // Points the cache folder into the test folder, where kept copies live under larkspur/kept.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(f->Path("cache")));
    QVERIFY(QDir(f->dir.path()).mkpath("real"));
    QVERIFY(QDir(f->dir.path()).mkpath("other"));
    const QString file = f->Path("real/k.html");
    const QString link = f->Path("other/k.html");
    QVERIFY(WriteFileBytes(file, "<p>half</p>"));
    // A hard link, so the file is opened through other/ while the same inode also sits in real/.
    QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()) == 0);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
    // Kept copies in the cache are named by device and inode, so they are found whichever link is
    // opened.
    const QString key = QStringLiteral("%1-%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    QString old, unsaved;
    if (where == "beside") {
        // This row puts the copy beside the opened link, named after it.
        old = f->Path("other/.k.html.larkspur-old");
    } else {
        old = f->Path("cache/larkspur/kept/" + key + ".larkspur-old");
        unsaved = f->Path("cache/larkspur/kept/" + key + ".larkspur-new");
        QVERIFY(QDir().mkpath(f->Path("cache/larkspur/kept")));
        QVERIFY(WriteFileBytes(unsaved, "<p>new</p>"));
    }
    QVERIFY(WriteFileBytes(old, "<p>old</p>"));
    if (where == "older") {
        // Sets the copy's access and change times to a fixed past time, earlier than the file's,
        // so it must not be reported.
        const struct timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(old).constData(), longAgo, 0) == 0);
    }
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(link);
    if (!reported) {
        QCOMPARE(f->ui.Texts(), QStringList());
        return;
    }
    // The message names the opened link and the old copy, and the new copy only when one exists.
    QString expected = "ファイル " + link + " は前回の保存が途中で終わった可能性があります。\n保存する前の内容が " + old +
                       " に残っています。";
    if (!unsaved.isEmpty())
        expected += "\n保存しようとした内容は " + unsaved + " に残っています。";
    QCOMPARE(f->ui.Texts(), QStringList({expected}));
    // A good save makes the copies stale: they go, and the next open says
    // nothing.
    form->Editor->setText("<p>mended</p>");
    // Saving through the link writes the real file and removes the copies.
    form->SaveFile(link);
    QVERIFY(!QFile::exists(old));
    QVERIFY(unsaved.isEmpty() || !QFile::exists(unsaved));
    QCOMPARE(ReadFileBytes(file), QByteArray("<p>mended</p>"));
    form->LoadFile(file);
    // Loading again adds no message: the texts still hold only the first.
    QCOMPARE(f->ui.Texts().size(), 1);
}

void TestEditForm::newLinesFollowTheDocument() {
    TEditForm* fresh = f->frame->NewEditForm();
    // A new window ends lines with CR LF, while a loaded LF file keeps LF for typed Returns.
    QTest::keyClick(fresh->Editor, Qt::Key_Return);
    QCOMPARE(fresh->Text(), QString("\r\n"));
    TEditForm* lf = open("lf.txt", "a\n");
    lf->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    QTest::keyClick(lf->Editor, Qt::Key_Return);
    QCOMPARE(lf->Text(), QString("a\n\n"));
}

void TestEditForm::unrecordedEditKeepsDocumentModified() {
    TEditForm* form = open("u.html", "abc");
    form->Editor->SendScintilla(B::SCI_SETSEL, 1, 2);
    // The document counts as modified, the caret ends after the insertion at 9, and no selection
    // is left.
    form->ReplaceSelection("<B>b</B>");
    QCOMPARE(form->Text(), QString("a<B>b</B>c"));
    QVERIFY(form->Modified());
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETCURRENTPOS), 9L);
    QVERIFY(!form->Editor->hasSelectedText());
    form->Editor->undo(); // nothing to take back
    QCOMPARE(form->Text(), QString("a<B>b</B>c"));
    // The close question is asked and Cancel keeps the window open.
    f->ui.AnswerButton(MsgResult::Cancel);
    QVERIFY(!form->close()); // closing asks
}

void TestEditForm::settingsApplyToNewWindowsOnly() {
    TEditForm* before = f->frame->NewEditForm();
    // Changed after the first window exists; only the window made afterwards takes them.
    f->frame->FontSize = 20;
    f->frame->BgColor = 0x00FFEE;
    TEditForm* after = f->frame->NewEditForm();
    // The earlier window keeps size 11.
    QCOMPARE(before->Editor->SendScintilla(B::SCI_STYLEGETSIZE, B::STYLE_DEFAULT), 11L);
    QCOMPARE(after->Editor->SendScintilla(B::SCI_STYLEGETSIZE, B::STYLE_DEFAULT), 20L);
    QCOMPARE(after->Editor->SendScintilla(B::SCI_STYLEGETBACK, B::STYLE_DEFAULT), 0x00FFEEL);
    // Wrap stays off for the new window.
    QCOMPARE(after->Editor->SendScintilla(B::SCI_GETWRAPMODE), long(B::SC_WRAP_NONE));
    // The clause being converted by the input method gets ImeBgColor.
    QCOMPARE(after->Editor->SendScintilla(B::SCI_INDICGETFORE, B::INDIC_IME + 1), long(f->frame->ImeBgColor));
}

QTEST_MAIN(TestEditForm)
#include "tst_editform.moc"
