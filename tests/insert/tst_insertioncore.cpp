// The insertion core: the tag pair, wrapping and inserting, link paths.
#include "documents/EditForm.h"
#include "insert/LinkPath.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

class TestInsertionCore : public QObject {
    Q_OBJECT
private:
    // A new frame is made for each test, with no document open. Tests create a form only where
    // they need one, so the no-document case can be checked.
    FrameFixture* f = nullptr;

private Q_SLOTS:
    void init();
    void cleanup();

    void makeLinkPath_data();
    void makeLinkPath();
    void tagPairInStatusPanel_data();
    void tagPairInStatusPanel();
    void wrapSelection_data();
    void wrapSelection();
    void rectangularAndMultipleSelections_data();
    void rectangularAndMultipleSelections();
    void withoutADocumentNothingHappens();
    void insertionsCannotBeUndoneAndMustBeSaved();
    void pairSurvivesARestart();
};

void TestInsertionCore::init() {
    f = new FrameFixture;
    f->Start();
}

// Unlike a stricter check, this cleanup does not require every queued answer to be used. Only
// dialogs that had no answer fail here.
void TestInsertionCore::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    delete f;
}

// Each case expects a path relative to the document's folder, written with forward slashes. A
// target on another drive, or a document with no real name ("noname" or empty), gives just the
// file name.
void TestInsertionCore::makeLinkPath_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    const QString doc = "C:\\site\\index.html";
    QTest::newRow("subfolder") << doc << "C:\\site\\img\\a.gif"
                               << "img/a.gif";
    QTest::newRow("same folder") << doc << "C:\\site\\b.html"
                                 << "b.html";
    QTest::newRow("other folder") << doc << "C:\\other\\c.gif"
                                  << "../other/c.gif";
    QTest::newRow("other drive") << doc << "D:\\pics\\d.gif"
                                 << "d.gif";
    QTest::newRow("drive letter case differs") << "c:\\site\\index.html"
                                               << "C:\\site\\a.gif"
                                               << "a.gif";
    // Drive letters and folder names in backslash paths are compared without regard to case. Here
    // SITE matches site, but the target's own spelling "Img" is kept in the result.
    QTest::newRow("folder case ignored on Windows names") << doc << "C:\\SITE\\Img\\a.gif"
                                                          << "Img/a.gif";
    // The folder a\b\c shares C:\a with the target, so two folders (c and b) must be climbed:
    // ../../x.gif.
    QTest::newRow("two levels up") << "C:\\a\\b\\c\\page.html"
                                   << "C:\\a\\x.gif"
                                   << "../../x.gif";
    QTest::newRow("noname") << "noname"
                            << "C:\\site\\a.gif"
                            << "a.gif";
    QTest::newRow("empty document name") << ""
                                         << "C:\\site\\a.gif"
                                         << "a.gif";
    QTest::newRow("network share") << "\\\\srv\\www\\index.html"
                                   << "\\\\srv\\www\\img\\a.gif"
                                   << "img/a.gif";
    QTest::newRow("POSIX subfolder") << "/home/a/site/index.html"
                                     << "/home/a/site/img/a.gif"
                                     << "img/a.gif";
    QTest::newRow("POSIX same folder") << "/home/a/site/index.html"
                                       << "/home/a/site/b.html"
                                       << "b.html";
    // The document folder /home/a/site shares only the root with /srv, so three levels are climbed
    // before descending into srv/pics.
    QTest::newRow("POSIX other first folder") << "/home/a/site/index.html"
                                              << "/srv/pics/c.gif"
                                              << "../../../srv/pics/c.gif";
    QTest::newRow("POSIX sibling") << "/home/a/site/index.html"
                                   << "/home/a/other/c.gif"
                                   << "../other/c.gif";
    // POSIX folder names are compared with case, so Site and site differ and the path climbs out
    // of Site.
    QTest::newRow("POSIX folders differ in case") << "/home/a/Site/index.html"
                                                  << "/home/a/site/c.gif"
                                                  << "../site/c.gif";
    QTest::newRow("POSIX noname") << "noname"
                                  << "/home/a/site/a.gif"
                                  << "a.gif";
    QTest::newRow("bare name") << "/home/a/site/index.html"
                               << "a.gif"
                               << "a.gif";
}

void TestInsertionCore::makeLinkPath() {
    QFETCH(QString, document);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    // The free function and the frame's static member must agree on every case.
    QCOMPARE(MakeLinkPath(document, target), expected);
    QCOMPARE(TFrameForm::MakeLinkPath(document, target), expected);
}

// The panel shows the front, then "*****", then the rear, but only when the rear is not empty. An
// empty rear shows the front alone.
void TestInsertionCore::tagPairInStatusPanel_data() {
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    QTest::addColumn<QString>("panel");
    QTest::newRow("pair") << "<B>"
                          << "</B>"
                          << "<B>*****</B>";
    QTest::newRow("empty rear") << "&copy;"
                                << ""
                                << "&copy;";
    QTest::newRow("both empty") << ""
                                << ""
                                << "";
}

void TestInsertionCore::tagPairInStatusPanel() {
    QFETCH(QString, front);
    QFETCH(QString, rear);
    QFETCH(QString, panel);
    f->frame->SetTagPair(front, rear);
    QCOMPARE(f->frame->TagFront, front);
    QCOMPARE(f->frame->TagRear, rear);
    QCOMPARE(f->frame->StatusPanels[2]->text(), panel);
}

// Each caret value is the position just past the last inserted text. "x<B>abc</B>x" puts it at
// 1+3+3+4 = 11. -1 marks a case that must change nothing, so the caret check is skipped.
void TestInsertionCore::wrapSelection_data() {
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    // The document holds "xabcx".
    QTest::newRow("wraps the selection") << "<B>"
                                         << "</B>" << 1 << 4 << "x<B>abc</B>x" << 11;
    // With no selection the whole pair goes in at position 1, and the caret lands after the rear
    // tag (1+3+4 = 8), not between the tags.
    QTest::newRow("no selection inserts the pair") << "<B>"
                                                   << "</B>" << 1 << 1 << "x<B></B>abcx" << 8;
    QTest::newRow("empty rear replaces the selection") << "<BR>"
                                                       << "" << 1 << 4 << "x<BR>x" << 5;
    QTest::newRow("empty front changes nothing") << ""
                                                 << "</B>" << 1 << 4 << "xabcx" << -1;
    QTest::newRow("whole text") << "<I>"
                                << "</I>" << 0 << 5 << "<I>xabcx</I>" << 12;
}

void TestInsertionCore::wrapSelection() {
    QFETCH(QString, front);
    QFETCH(QString, rear);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(QString, result);
    QFETCH(int, caret);
    TEditForm* form = f->frame->NewEditForm();
    form->Editor->setText("xabcx");
    form->Editor->SendScintilla(B::SCI_SETSEL, selStart, selEnd);
    f->frame->SetTagPair(front, rear);
    f->frame->WrapSelection();
    QCOMPARE(form->Text(), result);
    // The status panel reads as column then line, both counted from 1. Caret 11 in the one-line
    // text shows "12,1".
    if (caret >= 0) {
        QCOMPARE(form->Editor->SendScintilla(B::SCI_GETCURRENTPOS), long(caret));
        QVERIFY(!form->Editor->hasSelectedText());
        QVERIFY(form->Modified());
        // The status bar follows the caret (one line, ASCII text).
        QCOMPARE(f->frame->StatusPanels[1]->text(), QString("%1,1").arg(caret + 1));
    }
}

// The text "abcd\nefgh\nijkl\n" has its lines starting at bytes 0, 5 and 10. Anchor 1 and caret 13
// select columns 1 to 3: "bc", "fg" and "jk".
void TestInsertionCore::rectangularAndMultipleSelections_data() {
    // Each piece the user sees selected is changed on its own; text outside
    // the pieces never moves.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    const QString rect = "rect"; // columns 1 to 3 of three lines, as Alt+drag makes it
    // Each wrapped line "a<B>bc</B>d" plus its newline is 12 bytes. The third line starts at 24,
    // so the caret after its "</B>" is 24+10 = 34.
    QTest::newRow("wrap in a pair") << "HTMLRetry" << rect << "a<B>bc</B>d\ne<B>fg</B>h\ni<B>jk</B>l\n" << 34;
    // Each commented line takes 14 bytes with its newline. The caret is 28 plus "i<!-- jk -->" (12
    // bytes), giving 40.
    QTest::newRow("comment") << "HTMLComment" << rect << "a<!-- bc -->d\ne<!-- fg -->h\ni<!-- jk -->l\n" << 40;
    QTest::newRow("upper case") << "HTMLToLarge" << rect << "aBCd\neFGh\niJKl\n" << 13;
    QTest::newRow("lower case") << "HTMLToSmall"
                                << "RECT"
                                << "AbcD\nEfgH\nIjkL\n"
                                << 13;
    QTest::newRow("palette text") << "InsertText" << rect << "a*d\ne*h\ni*l\n" << 10;
    // The two ranges are bytes 0 to 2 ("ab") and 7 to 9 ("gh"). The caret lands after the second
    // "</B>": 12+11 = 23.
    QTest::newRow("two ranges") << "HTMLRetry"
                                << "multi"
                                << "<B>ab</B>cd\nef<B>gh</B>\nijkl\n"
                                << 23;
    // Carets at 1, 6 and 11 each get one "*". The last caret moves past the two earlier stars and
    // its own star, ending at 11+3 = 14.
    QTest::newRow("several carets insert at each") << "InsertText"
                                                   << "carets"
                                                   << "a*bcd\ne*fgh\ni*jkl\n"
                                                   << 14;
    // The middle line "e" ends before column 1, so its piece is empty and gets no tags. The third
    // line then starts at 14 and the caret ends at 24.
    QTest::newRow("short line in a rectangle is left alone") << "HTMLRetry"
                                                             << "ragged"
                                                             << "a<B>bc</B>d\ne\ni<B>jk</B>l\n"
                                                             << 24;
}

void TestInsertionCore::rectangularAndMultipleSelections() {
    QFETCH(QString, action);
    QFETCH(QString, selection);
    QFETCH(QString, result);
    QFETCH(int, caret);
    TEditForm* form = f->frame->NewEditForm();
    QsciScintilla* e = form->Editor;
    QString text = "abcd\nefgh\nijkl\n";
    if (selection == "RECT")
        text = "ABCD\nEFGH\nIJKL\n";
    if (selection == "ragged")
        text = "abcd\ne\nijkl\n";
    e->setText(text);
    if (selection == "multi") {
        // SCI_SETSELECTION and SCI_ADDSELECTION take the caret first, then the anchor.
        e->SendScintilla(B::SCI_SETSELECTION, 2UL, 0L);
        e->SendScintilla(B::SCI_ADDSELECTION, 9UL, 7L);
    } else if (selection == "carets") {
        e->SendScintilla(B::SCI_SETSELECTION, 1UL, 1L);
        e->SendScintilla(B::SCI_ADDSELECTION, 6UL, 6L);
        e->SendScintilla(B::SCI_ADDSELECTION, 11UL, 11L);
    } else {
        e->SendScintilla(B::SCI_SETRECTANGULARSELECTIONANCHOR, 1UL);
        e->SendScintilla(B::SCI_SETRECTANGULARSELECTIONCARET, selection == "ragged" ? 10UL : 13UL);
    }
    // This guards the precondition, so a case cannot pass by acting on a single plain selection.
    QVERIFY(e->SendScintilla(B::SCI_GETSELECTIONS) > 1);
    f->frame->SetTagPair("<B>", "</B>");
    if (action == "InsertText") {
        f->frame->InsertText("*");
    } else {
        f->frame->UpdateActions();
        f->frame->Action(action.toLatin1().constData())->trigger();
    }
    QCOMPARE(form->Text(), result);
    // Afterwards only one empty selection remains, with its caret at the end of the last changed
    // piece.
    QCOMPARE(e->SendScintilla(B::SCI_GETSELECTIONS), 1L);
    QCOMPARE(e->SendScintilla(B::SCI_GETCURRENTPOS), long(caret));
    QVERIFY(!e->hasSelectedText());
    QVERIFY(form->Modified());
}

// With no document, both wrapping and inserting return quietly without any message.
void TestInsertionCore::withoutADocumentNothingHappens() {
    f->frame->SetTagPair("<B>", "</B>");
    f->frame->WrapSelection();
    f->frame->InsertText("text");
    QVERIFY(f->ui.messages.isEmpty());
    // A document that was closed is no target either.
    TEditForm* form = f->frame->NewEditForm();
    form->close();
    f->frame->InsertText("text");
    QVERIFY(f->ui.messages.isEmpty());
}

void TestInsertionCore::insertionsCannotBeUndoneAndMustBeSaved() {
    QVERIFY(WriteFileBytes(f->Path("a.html"), "abc"));
    f->ui.AnswerFile(f->Path("a.html"));
    f->frame->UpdateActions();
    f->frame->Action("FileOpen1")->trigger();
    // The document opened by the action is read from the global EditForm.
    TEditForm* form = EditForm;
    QVERIFY(form);
    QVERIFY(!form->Modified());
    form->Editor->SendScintilla(B::SCI_GOTOPOS, 3);
    QTest::keyClicks(form->Editor, "d");
    f->frame->InsertText("<HR>");
    f->frame->UpdateActions();
    // The typed "d" went into the undo history, yet one undo after the insertion changes nothing.
    // The text keeps both the "d" and the "<HR>", and the document stays modified.
    f->frame->Action("EditUndo")->trigger();
    QCOMPARE(form->Text(), QString("abcd<HR>"));
    QVERIFY(form->Modified());
    // Closing a modified document asks once; answering Cancel keeps it open.
    f->ui.AnswerButton(MsgResult::Cancel);
    QVERIFY(!form->close());
    QCOMPARE(f->ui.messages.size(), 1);
    // Saving clears it.
    form->SaveFile(form->windowTitle());
    QVERIFY(!form->Modified());
    QCOMPARE(ReadFileBytes(f->Path("a.html")), QByteArray("abcd<HR>"));
}

void TestInsertionCore::pairSurvivesARestart() {
    f->frame->SetTagPair("<A HREF=\"x.html\">", "</A>");
    // Closing and starting again builds a new frame. The pair must come back from what the first
    // frame stored, both in the status panel and for HTMLRetry.
    QVERIFY(f->Close());
    TFrameForm& frame = f->Start();
    QCOMPARE(frame.StatusPanels[2]->text(), QString("<A HREF=\"x.html\">*****</A>"));
    TEditForm* form = frame.NewEditForm();
    form->Editor->setText("link");
    form->Editor->SendScintilla(B::SCI_SETSEL, 0, 4);
    frame.UpdateActions();
    frame.Action("HTMLRetry")->trigger();
    QCOMPARE(form->Text(), QString("<A HREF=\"x.html\">link</A>"));
}

QTEST_MAIN(TestInsertionCore)
#include "tst_insertioncore.moc"
