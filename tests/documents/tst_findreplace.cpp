// Find and replace: search forward only, whole word and match case, replace
// once and replace all, and the one modeless dialog.
#include "documents/EditForm.h"
#include "documents/FindReplace.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

namespace {
// Replace all the way it was done match by match: the control's search from
// the end of the text just inserted, one replacement per match, on a copy
// of the editor's text and word characters. Returns the control's text.
QByteArray replacedMatchByMatch(const TEditForm& form, const SearchOptions& o) {
    QsciScintilla e;
    e.setUtf8(true);
    const std::pair<unsigned, unsigned> sets[] = {{B::SCI_GETWORDCHARS, B::SCI_SETWORDCHARS},
                                                  {B::SCI_GETWHITESPACECHARS, B::SCI_SETWHITESPACECHARS},
                                                  {B::SCI_GETPUNCTUATIONCHARS, B::SCI_SETPUNCTUATIONCHARS}};
    for (auto [get, set] : sets) {
        // Room for one byte per possible character value plus a zero, and zero-filled, so the set
        // read back always ends in a zero when it is handed to the setter.
        char chars[257] = {};
        form.Editor->SendScintilla(get, 0UL, static_cast<void*>(chars));
        e.SendScintilla(set, 0UL, static_cast<const char*>(chars));
    }
    // These are the bytes as the editor holds them. For a file shown at display breaks they differ
    // from form->Text(), and replaceAllInOnePass compares this result with EditorBytes for that
    // reason.
    const QByteArrayView text = form.EditorBytes();
    e.SendScintilla(B::SCI_APPENDTEXT, uintptr_t(text.size()), text.data());
    const QByteArray find = o.findText.toUtf8();
    const QByteArray replace = o.replaceText.toUtf8();
    // Only whole word and match case are set, with no regular-expression flag, so the find text is
    // matched literally, as the "regular expression characters are text" row of flags_data
    // expects.
    e.SendScintilla(B::SCI_SETSEARCHFLAGS,
                    (o.wholeWord ? B::SCFIND_WHOLEWORD : 0) | (o.matchCase ? B::SCFIND_MATCHCASE : 0));
    // The search starts where ReplaceAll starts, at the selection start, which is the caret when
    // nothing is selected. With "a-a-a-a" and caret 3, only the a at 4 and the a at 6 are
    // replaced.
    long from = form.Editor->SendScintilla(B::SCI_GETSELECTIONSTART);
    while (true) {
        // The target runs to the current end, read again on each pass because every replacement
        // changes the length.
        e.SendScintilla(B::SCI_SETTARGETRANGE, from, e.SendScintilla(B::SCI_GETLENGTH));
        // A negative result means no match is left in the target. This is the loop's only exit.
        if (e.SendScintilla(B::SCI_SEARCHINTARGET, uintptr_t(find.size()), find.constData()) < 0)
            break;
        e.SendScintilla(B::SCI_REPLACETARGET, uintptr_t(replace.size()), replace.constData());
        // Searching on from the end of the inserted text keeps a replacement that holds the find
        // text from being matched again: "abcabc" with "xabcx" gives two replacements. It also
        // judges whole words against what is already replaced: in "a-a-" with "b" the text becomes
        // "ba-", the second a- now follows the word character b, and it stays.
        from = e.SendScintilla(B::SCI_GETTARGETEND);
    }
    // SCI_GETCHARACTERPOINTER gives the control's text as one contiguous buffer. QByteArray copies
    // GETLENGTH bytes of it before the local control goes away on return.
    return QByteArray(static_cast<const char*>(e.SendScintillaPtrResult(B::SCI_GETCHARACTERPOINTER)),
                      e.SendScintilla(B::SCI_GETLENGTH));
}

// One line of markup long enough to be shown cut at display breaks.
QString longLine() { return QString("<p><FONT>ページ</FONT> font</p>").repeated(300); }
} // namespace

// Each test function, and each of its data rows, runs on a new FrameFixture and a new edit form,
// made in init() and torn down in cleanup().
class TestFindReplace : public QObject {
    Q_OBJECT
private:
    // Created in init() and deleted in cleanup(). The frame, the recorded messages and the file
    // paths are all reached through it.
    FrameFixture* f = nullptr;
    // The document the tests work on, made by the fixture's frame in init(). The tests do not
    // delete it themselves.
    TEditForm* form = nullptr;
    TReplaceDialog* dialog();
    // Replaces the whole text and puts the caret at byte position caret, which is 0 unless given.
    void setText(const QString& text, long caret = 0);
    QString selection() const { return form->SelectedText(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void flags_data();
    void flags();
    void findNextMovesOnAndNeverWraps();
    void replaceReplacesTheSelectedMatch();
    void replaceAllFromTheCaret();
    void replaceAllWithTheFindTextInsideEnds();
    void replaceAllWithoutMatchesReportsTheEnd();
    void replaceAllKeepsMultibyteText();
    void replaceAllInOnePass_data();
    void replaceAllInOnePass();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void replaceAllShowsTheCaretPosition();
    void oneDialogActingOnTheCurrentDocument();
    void textsAreLimited();
};

void TestFindReplace::init() {
    // Qt Test calls init() before each test function and before each of its data rows, so no state
    // carries over between rows.
    f = new FrameFixture;
    f->Start();
    form = f->frame->NewEditForm();
}

void TestFindReplace::cleanup() {
    // Fails the test when the fixture recorded any entry in ui.unexpected, and names them all in
    // the failure message.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    delete f;
}

TReplaceDialog* TestFindReplace::dialog() {
    // The frame's actions are refreshed first so that the command's enabled state follows the
    // current document. oneDialogActingOnTheCurrentDocument checks that state once no document is
    // left.
    f->frame->UpdateActions();
    f->frame->Action("EditFindReplace1")->trigger();
    // Triggering the command again returns this same dialog object and shows it again.
    return f->frame->ReplaceDialog;
}

void TestFindReplace::setText(const QString& text, long caret) {
    form->Editor->setText(text);
    // Caret positions are byte offsets into the editor's UTF-8 text.
    form->Editor->SendScintilla(B::SCI_GOTOPOS, caret);
}

void TestFindReplace::flags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    // Whether FindNext reports a match when searching from the start of the text.
    QTest::addColumn<bool>("found");
    QTest::newRow("plain") << "<tdx>"
                           << "td" << false << false << true;
    // The td inside tdx runs on into the word character x, so a whole-word search finds nothing.
    QTest::newRow("whole word skips td inside tdx") << "<tdx>"
                                                    << "td" << true << false << false;
    QTest::newRow("whole word finds td") << "<td>"
                                         << "td" << true << false << true;
    QTest::newRow("match case: TD is not td") << "<td>"
                                              << "TD" << false << true << false;
    QTest::newRow("no match case: TD is td") << "<td>"
                                             << "TD" << false << false << true;
    QTest::newRow("Japanese") << "日本語のテキスト"
                              << "テキスト" << false << true << true;
    // The dot is a character to find, not a pattern.
    QTest::newRow("regular expression characters are text") << "a.b"
                                                            << "." << false << false << true;
}

void TestFindReplace::flags() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(bool, found);
    setText(text);
    // The replace text is empty, because only finding is under test here.
    SearchOptions o{find, QString(), wholeWord, matchCase};
    QCOMPARE(FindReplace::FindNext(*form, o), found);
    // The selection is compared without case because, without match case, searching for "TD"
    // selects the "td" in the text.
    if (found)
        QCOMPARE(selection().compare(find, Qt::CaseInsensitive), 0);
}

void TestFindReplace::findNextMovesOnAndNeverWraps() {
    // Matches start at bytes 0, 3 and 6, and the caret starts at 0.
    setText("ab ab ab", 0);
    TReplaceDialog* d = dialog();
    d->EditFind->setText("ab");
    d->ButtonFind->click();
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETSELECTIONSTART), 0L);
    d->ButtonFind->click();
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETSELECTIONSTART), 3L);
    d->ButtonFind->click();
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETSELECTIONSTART), 6L);
    // There is no match after byte 6. The search does not wrap to 0; it shows one message titled
    // Larkspur with no icon, and the selection stays on the last match.
    d->ButtonFind->click();
    QCOMPARE(f->ui.Texts(), QStringList({"見つかりませんでした。"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::None);
    QCOMPARE(selection(), QString("ab")); // unchanged
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETSELECTIONSTART), 6L);
}

void TestFindReplace::replaceReplacesTheSelectedMatch() {
    setText("x td td", 0);
    TReplaceDialog* d = dialog();
    d->EditFind->setText("td");
    d->EditReplace->setText("TH");
    d->ButtonFind->click(); // selects the first td
    // Replace acts on the match that Find selected at byte 2.
    d->ButtonReplace->click();
    QCOMPARE(form->Text(), QString("x TH td"));
    QVERIFY(!form->Editor->hasSelectedText()); // the next match is not selected
    // The caret stands after the replacement: byte 2 plus the two bytes of TH gives 4.
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETCURRENTPOS), 4L);
    QVERIFY(form->Modified());
    // With nothing selected, Replace finds the next td itself and replaces it.
    d->ButtonReplace->click();
    QCOMPARE(form->Text(), QString("x TH TH"));
    // With no td left, Replace shows the same message as a Find that fails.
    d->ButtonReplace->click();
    QCOMPARE(f->ui.Texts(), QStringList({"見つかりませんでした。"}));
}

void TestFindReplace::replaceAllFromTheCaret() {
    setText("a-a-a-a", 3); // caret after the second "a"
    TReplaceDialog* d = dialog();
    d->EditFind->setText("a");
    d->EditReplace->setText("b");
    // From caret 3, the matches at bytes 4 and 6 are replaced and those before the caret stay.
    d->ButtonReplaceAll->click();
    QCOMPARE(form->Text(), QString("a-a-b-b"));
    // A replace all ends with this message.
    QCOMPARE(f->ui.Texts(), QStringList({"置換が全て終了しました。"}));
    // From the start, the two remaining a's are replaced. The b's put there earlier are not
    // matches.
    form->Editor->SendScintilla(B::SCI_GOTOPOS, 0);
    d->ButtonReplaceAll->click();
    QCOMPARE(form->Text(), QString("b-b-b-b"));
    QVERIFY(form->Modified());
}

void TestFindReplace::replaceAllWithTheFindTextInsideEnds() {
    setText("a a a");
    // Each search resumes after the inserted text, so a replacement that contains the find text
    // stops after the three original matches instead of growing the text without end.
    QCOMPARE(FindReplace::ReplaceAll(*form, {"a", "aa"}), 3L);
    QCOMPARE(form->Text(), QString("aa aa aa"));
    setText("abcabc");
    QCOMPARE(FindReplace::ReplaceAll(*form, {"abc", "xabcx"}), 2L);
    QCOMPARE(form->Text(), QString("xabcxxabcx"));
    setText("aaaa");
    // An empty replacement removes every match, and the count still comes to 4.
    QCOMPARE(FindReplace::ReplaceAll(*form, {"a", ""}), 4L);
    QCOMPARE(form->Text(), QString());
}

void TestFindReplace::replaceAllWithoutMatchesReportsTheEnd() {
    setText("nothing here");
    TReplaceDialog* d = dialog();
    d->EditFind->setText("zzz");
    d->ButtonReplaceAll->click();
    // The finishing message appears even when nothing was replaced, and the document is left
    // unmodified.
    QCOMPARE(f->ui.Texts(), QStringList({"置換が全て終了しました。"}));
    QVERIFY(!form->Modified());
}

void TestFindReplace::replaceAllKeepsMultibyteText() {
    setText("日本の日本語と日本");
    // Each 日本 is 6 UTF-8 bytes and ニッポン is 12, so every later match lies 6 more bytes on after
    // each replacement. All three are still found and the text stays whole.
    QCOMPARE(FindReplace::ReplaceAll(*form, {"日本", "ニッポン"}), 3L);
    QCOMPARE(form->Text(), QString("ニッポンのニッポン語とニッポン"));
}

void TestFindReplace::replaceAllInOnePass_data() {
    QTest::addColumn<QString>("text");
    // A caret of -1 makes the test load the text from a file instead, so it is shown at display
    // breaks.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("expected");
    // The number ReplaceAll is expected to return.
    QTest::addColumn<int>("count");
    QTest::newRow("without match case TD is td") << "<td><TD>" << 0 << "td" << "th" << false << false << "<th><th>" << 2;
    QTest::newRow("match case") << "<td><TD>" << 0 << "TD" << "th" << false << true << "<td><th>" << 1;
    // Beyond ASCII the control's own comparison decides.
    QTest::newRow("case beyond ASCII") << "Ärger ärger ÄRGER" << 0 << "ärger" << "x" << false << false
                                       << "Ärger x ÄRGER" << 1;
    // Only the ASCII k is replaced. The letters outside ASCII beside it are left as they are, so
    // the count is 1.
    QTest::newRow("ASCII find text beside letterlike symbols")
        << "\u212A k \uFB01 fi \u017F s" << 0 << "K" << "x" << false << false << "\u212A x \uFB01 fi \u017F s" << 1;
    QTest::newRow("whole word") << "td tdx xtd td" << 0 << "td" << "th" << true << false << "th tdx xtd th" << 2;
    QTest::newRow("whole word and match case") << "TD td tdx" << 0 << "td" << "th" << true << true << "TD th tdx" << 1;
    // The expected text shows _ counting as a word character, so only the td inside the
    // parentheses stands as a whole word.
    QTest::newRow("whole word among punctuation") << "(td)-td_td" << 0 << "td" << "x" << true << false << "(x)-td_td"
                                                  << 1;
    QTest::newRow("adjacent matches") << "abababX" << 0 << "ab" << "c" << false << false << "cccX" << 3;
    // The second a- starts a word after a-, but not after the b put there.
    QTest::newRow("adjacent whole words judged after the replacement")
        << "a-a-" << 0 << "a-" << "b" << true << false << "ba-" << 1;
    // The + is not a word character, so after the first replacement the next a- still starts a
    // word and both are replaced.
    QTest::newRow("adjacent whole words, replacement of another class")
        << "a-a-" << 0 << "a-" << "+" << true << false << "++" << 2;
    // Traced: the a- after x does not start a word. The one at byte 3 is removed, leaving "xa-a-
    // a-". The search resumes at 3, where the next a- again follows "-" and is removed, giving
    // "xa- a-". The last one follows a space and goes too, giving "xa- " after three replacements.
    QTest::newRow("adjacent whole words, empty replacement")
        << "xa-a-a- a-" << 0 << "a-" << "" << true << false << "xa- " << 3;
    QTest::newRow("a match at the start and at the end") << "ab cd ab" << 0 << "ab" << "X" << false << false
                                                         << "X cd X" << 2;
    // Adjacent commas and the one at the very end are each replaced, four in all.
    QTest::newRow("empty replacement") << "a,b,,c," << 0 << "," << "" << false << false << "abc" << 4;
    QTest::newRow("replacement holding the find text")
        << "abcabc abc" << 0 << "abc" << "xabcx" << false << false << "xabcxxabcx xabcx" << 3;
    QTest::newRow("from the caret on") << "a-a-a-a" << 3 << "a" << "b" << false << false << "a-a-b-b" << 2;
    QTest::newRow("Japanese") << "日本の日本語と日本" << 0 << "日本" << "ニッポン" << false << true
                              << "ニッポンのニッポン語とニッポン" << 3;
    QTest::newRow("Japanese whole words") << "日本、日本語。日本" << 0 << "日本" << "ニッポン" << true << false
                                          << "ニッポン、日本語。ニッポン" << 2;
    // Line ends bound words, so both td lines change and xtd does not.
    QTest::newRow("CR LF") << "td\r\ntd\r\nxtd\r\n" << 0 << "td" << "th" << true << false << "th\r\nth\r\nxtd\r\n"
                           << 2;
    // With nothing found, the count is 0 and the text is unchanged.
    QTest::newRow("nothing found") << "abc" << 0 << "x" << "y" << false << false << "abc" << 0;
    QString replaced = longLine();
    replaced.replace("FONT", "B", Qt::CaseInsensitive);
    // Each repeat of the line holds FONT twice and font once. Without match case all three go, so
    // 3 × 300 = 900.
    QTest::newRow("display breaks") << longLine() << -1 << "font" << "B" << false << false << replaced << 900;
}

// Every case also gives what replacing match by match in the control gives.
void TestFindReplace::replaceAllInOnePass() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(QString, expected);
    QFETCH(int, count);
    if (caret < 0) { // from a file, as it is shown
        QVERIFY(WriteFileBytes(f->Path("long.html"), text.toUtf8()));
        form->LoadFile(f->Path("long.html"));
        // The row tests the display-break path only if loading really cut the line.
        QVERIFY(form->HasDisplayBreaks());
    } else {
        setText(text, caret);
    }
    const SearchOptions o{find, replace, wholeWord, matchCase};
    // This is worked out before ReplaceAll, because ReplaceAll changes both the text and the
    // selection start that it reads.
    const QByteArray matchByMatch = replacedMatchByMatch(*form, o);
    QCOMPARE(FindReplace::ReplaceAll(*form, o), long(count));
    QCOMPARE(form->Text(), expected);
    // The editor's bytes, display-break marks included, must equal what replacing match by match
    // in the control gives.
    QCOMPARE(form->EditorBytes().toByteArray(), matchByMatch);
}

void TestFindReplace::replaceAllIsOneUndoStep_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("short lines") << "<p><FONT>a</FONT></p>\r\n<p>b</p>\r\n<p><FONT>c</FONT></p>\r\n";
    QTest::newRow("a long line shown cut at display breaks") << longLine() + "\r\n<p><FONT>c</FONT></p>\r\n";
}

void TestFindReplace::replaceAllIsOneUndoStep() {
    QFETCH(QString, text);
    const QString path = f->Path("page.html");
    QVERIFY(WriteFileBytes(path, text.toUtf8()));
    form->LoadFile(path);
    const QByteArray shown = form->EditorBytes().toByteArray();
    QVERIFY(!form->Modified());
    // Only the find and replace texts are given, so the other options keep their defaults.
    QVERIFY(FindReplace::ReplaceAll(*form, {"FONT", "SPAN"}) > 0);
    QString replaced = text;
    // The expected text is built without case because the long line also holds a lowercase font,
    // which ReplaceAll replaces too.
    replaced.replace("FONT", "SPAN", Qt::CaseInsensitive);
    QCOMPARE(form->Text(), replaced);
    QVERIFY(form->Modified());
    const QByteArray shownReplaced = form->EditorBytes().toByteArray();

    // One undo must bring back the text, the marked display breaks and the unmodified state.
    form->Editor->undo();
    QCOMPARE(form->Text(), text);
    QCOMPARE(form->EditorBytes().toByteArray(), shown); // the display breaks are back, marked
    QVERIFY(!form->Modified());
    // Nothing is left to undo, so the whole replacement was a single step.
    QVERIFY(!form->Editor->isUndoAvailable()); // one step

    form->Editor->redo();
    QCOMPARE(form->Text(), replaced);
    // Redo restores the replaced bytes exactly as ReplaceAll left them.
    QCOMPARE(form->EditorBytes().toByteArray(), shownReplaced);
    QVERIFY(form->Modified());
    form->SaveFile(path);
    // The file gets the text without the display breaks the editor shows, and saving clears the
    // modified flag.
    QCOMPARE(ReadFileBytes(path), replaced.toUtf8()); // no display break reaches the file
    QVERIFY(!form->Modified());
}

void TestFindReplace::replaceAllShowsTheCaretPosition() {
    setText("ab\r\n日本 ab\r\nxx");
    TReplaceDialog* d = dialog();
    // The second status panel shows column,line, both counted from 1.
    QCOMPARE(f->frame->StatusPanels[1]->text(), QString("1,1"));
    d->EditFind->setText("ab");
    d->EditReplace->setText("xyz");
    d->ButtonReplaceAll->click();
    QCOMPARE(form->Text(), QString("xyz\r\n日本 xyz\r\nxx"));
    // The caret stands after the last replacement: column 7 of line 2.
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETCURRENTPOS), 5L + 7 + 3);
    QCOMPARE(f->frame->StatusPanels[1]->text(), QString("7,2"));
    QCOMPARE(f->ui.Texts(), QStringList({"置換が全て終了しました。"}));
    // Finding and replacing one at a time show where they stand as well.
    form->Editor->SendScintilla(B::SCI_GOTOPOS, 0);
    d->EditFind->setText("本");
    d->ButtonFind->click();
    QCOMPARE(f->frame->StatusPanels[1]->text(), QString("2,2"));
    d->EditFind->setText("xx");
    d->ButtonReplace->click();
    QCOMPARE(form->Text(), QString("xyz\r\n日本 xyz\r\nxyz"));
    QCOMPARE(f->frame->StatusPanels[1]->text(), QString("4,3"));
}

void TestFindReplace::oneDialogActingOnTheCurrentDocument() {
    TReplaceDialog* first = dialog();
    first->EditFind->setText("keep");
    first->CheckMatchCase->setChecked(true);
    first->hide();
    TReplaceDialog* again = dialog();
    // Triggering the command again returns the dialog that was hidden, not a new one.
    QCOMPARE(again, first);
    QVERIFY(again->isVisible());
    QCOMPARE(again->EditFind->text(), QString("keep")); // kept for the run
    QVERIFY(again->CheckMatchCase->isChecked());
    // It acts on the document in EditForm at each click.
    TEditForm* other = f->frame->NewEditForm();
    // Only the newer form is given text. Find selecting in it shows that the dialog follows
    // EditForm rather than the form it was first opened over.
    other->Editor->setText("keep it");
    again->ButtonFind->click();
    QCOMPARE(other->SelectedText(), QString("keep"));
    // With no document left its buttons do nothing and the command is off.
    form->close();
    other->close();
    // With both forms closed, EditForm holds no document.
    QVERIFY(EditForm.isNull());
    again->ButtonFind->click();
    again->ButtonReplaceAll->click();
    // No message is shown, and the dialog stays open.
    QVERIFY(f->ui.messages.isEmpty());
    QVERIFY(again->isVisible());
    f->frame->UpdateActions();
    // Refreshed actions turn the command off while no document is open.
    QVERIFY(!f->frame->Action("EditFindReplace1")->isEnabled());
}

void TestFindReplace::textsAreLimited() {
    TReplaceDialog* d = dialog();
    d->EditFind->setText(QString(300, u'x'));
    // The find field holds at most 255 characters, and setText cuts off the rest.
    QCOMPARE(d->EditFind->text().size(), 255);
    d->EditFind->clear();
    QVERIFY(!d->ButtonFind->isEnabled()); // nothing to find
    QCOMPARE(d->windowTitle(), QString("置換"));
    // The dialog is modeless, so the document stays editable while it is open.
    QVERIFY(!d->isModal());
}

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
