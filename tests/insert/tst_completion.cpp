// Completion while typing HTML: where the caret stands (tag name, attribute,
// value, end tag), the words the definition file gives, and the list in a
// document window with the keyboard and an input method.
#include "documents/EditForm.h"
#include "insert/Completion.h"
#include "support/TestEnv.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

// Definition file used two ways: as the frame's InsPath for the lists in document windows, and
// read directly by TagVocabulary::Words in the words test, so both draw on the same tags,
// attributes and value choices.
static const QString kEdge = QStringLiteral(LARKSPUR_FIXTURES "/tagdefs-edge.ini");

// Qt Test runs init before each private slot and cleanup after it, and feeds every row added by a
// *_data slot to the slot of the same name.
class TestCompletion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void context_data();
    void context();
    void windowLimitsWhatIsRead();
    void words_data();
    void words();
    void listInTheDocument();
    void typedCompletesList_data();
    void typedCompletesList();
    void enterAfterATypedTagIsALineEnd_data();
    void enterAfterATypedTagIsALineEnd();
    void noListWhileComposing();
    void endTagToClose_data();
    void endTagToClose();
    void endTagsPutInWhileTyping();

private:
    // A new fixture for each test function: created in init and deleted in cleanup, so no window,
    // form or setting carries over from one test to the next.
    FrameFixture* f = nullptr;
};

// Points the frame at the edge definition file right after Start, before any test opens a form, so
// each list shown while typing comes from kEdge.
void TestCompletion::init() {
    f = new FrameFixture;
    f->Start();
    f->frame->InsPath = kEdge;
}

void TestCompletion::cleanup() {
    // Anything recorded in ui.unexpected while the test ran fails it here, after the test's own
    // checks have passed.
    QVERIFY(f->ui.unexpected.isEmpty());
    delete f;
}

// Tag and attribute are compared only when kind is not None. The end-tag rows show the nesting
// rules: void elements and "<x/>" open nothing, names match in any case but the opener's spelling
// is returned ("DIV"), and an element left open inside a closed one is dropped, so
// "<ul><li><b>x</li></" closes ul rather than b.
void TestCompletion::context_data() {
    QTest::addColumn<QString>("text"); // the caret at the end
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("attribute");
    using C = CompletionContext;
    QTest::newRow("a first <") << "<" << int(C::TagName) << ""
                               << "";
    QTest::newRow("< in text") << "<p>text <" << int(C::TagName) << ""
                               << "";
    QTest::newRow("< in a comment") << "<p><!-- <" << int(C::None) << ""
                                    << "";
    QTest::newRow("< after a comment") << "<!-- <a> --><" << int(C::TagName) << ""
                                       << "";
    QTest::newRow("< in a script") << "<script>if (a <" << int(C::None) << ""
                                   << "";
    QTest::newRow("< in a style") << "<STYLE>p::before{content:\"<" << int(C::None) << ""
                                  << "";
    QTest::newRow("< after a script") << "<script>a<b</script><" << int(C::TagName) << ""
                                      << "";
    QTest::newRow("< in a quoted value") << "<a title=\"x<" << int(C::None) << ""
                                         << "";
    QTest::newRow("end tag of the innermost") << "<div><p>a" << int(C::None) << ""
                                              << "";
    QTest::newRow("</ closes p") << "<div><p>a</" << int(C::EndTag) << "p"
                                 << "";
    QTest::newRow("</ after p closed") << "<div><p>a</p></" << int(C::EndTag) << "div"
                                       << "";
    QTest::newRow("void elements stay closed") << "<div><br><img src=x><input></" << int(C::EndTag) << "div"
                                               << "";
    QTest::newRow("self-closing") << "<div><x/></" << int(C::EndTag) << "div"
                                  << "";
    QTest::newRow("case of the end tag") << "<DIV><span></SPAN></" << int(C::EndTag) << "DIV"
                                         << "";
    QTest::newRow("a closed element skipped") << "<ul><li><b>x</li></" << int(C::EndTag) << "ul"
                                              << "";
    QTest::newRow("nothing open") << "<p>a</p></" << int(C::None) << ""
                                  << "";
    QTest::newRow("'>' in a value") << "<div title=\"a>b\"><p></p></" << int(C::EndTag) << "div"
                                    << "";
    QTest::newRow("blank after the name") << "<a " << int(C::AttributeName) << "a"
                                          << "";
    QTest::newRow("blank after a value") << "<p><a href=\"x\" " << int(C::AttributeName) << "a"
                                         << "";
    QTest::newRow("blank in a value") << "<a href=\"x " << int(C::None) << ""
                                      << "";
    QTest::newRow("blank in an unquoted value ends it") << "<a href=x " << int(C::AttributeName) << "a"
                                                        << "";
    QTest::newRow("'>' in a value, then a blank") << "<td title=\"a>b\" " << int(C::AttributeName) << "td"
                                                  << "";
    QTest::newRow("opening quote") << "<a target=\"" << int(C::AttributeValue) << "a"
                                   << "target";
    QTest::newRow("single quote, blanks") << "<IMG align = '" << int(C::AttributeValue) << "IMG"
                                          << "align";
    QTest::newRow("second attribute") << "<a title='x' target=\"" << int(C::AttributeValue) << "a"
                                      << "target";
    QTest::newRow("closing quote") << "<a target=\"\"" << int(C::None) << ""
                                   << "";
    QTest::newRow("quote not after =") << "<a target \"" << int(C::None) << ""
                                       << "";
    QTest::newRow("still the name") << "<ta" << int(C::None) << ""
                                    << "";
    QTest::newRow("text") << "a b" << int(C::None) << ""
                          << "";
}

// The caret is a byte offset into UTF-8, here the whole length of the text before it.
void TestCompletion::context() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, tag);
    QFETCH(QString, attribute);
    const QByteArray bytes = text.toUtf8();
    // What follows the caret never matters.
    for (const QByteArray& after : {QByteArray(), QByteArray("\">x</a>")}) {
        // Each case is run twice, with nothing after the caret and with a closing quote, text and
        // end tag after it, so a result that read past the caret would differ between the two
        // runs.
        const QByteArray all = bytes + after;
        const CompletionContext c = CompletionAt(all, bytes.size());
        QCOMPARE(int(c.kind), kind);
        if (kind == CompletionContext::None)
            continue;
        QCOMPARE(c.tag, tag);
        QCOMPARE(c.attribute, attribute);
    }
}

void TestCompletion::windowLimitsWhatIsRead() {
    // "<div>" (5 bytes), 100 copies of "<p>x</p>" (800 bytes) and "</" (2 bytes) make 807 bytes,
    // with the only open element 802 bytes before the caret.
    const QByteArray text = "<div>" + QByteArray("<p>x</p>").repeated(100) + "</";
    QCOMPARE(CompletionAt(text, text.size()).tag, QString("div"));
    // With 50 passed as the third argument the opening "<div>" is out of reach, so nothing is
    // found to close and kind is None.
    QCOMPARE(int(CompletionAt(text, text.size(), 50).kind), int(CompletionContext::None));
    // A caret at 0, with nothing before it, and a caret one byte past the end both give None
    // rather than reading outside the text.
    QCOMPARE(int(CompletionAt(text, 0).kind), int(CompletionContext::None));
    QCOMPARE(int(CompletionAt(text, text.size() + 1).kind), int(CompletionContext::None));
}

// "small" asks for lower-case words. The rows show tags merged across case, attributes found
// whatever case the tag is given in, value choices looked up by tag and attribute, an empty list
// for a tag the file lacks, and an end tag offered as its name plus ">" spelled as given.
void TestCompletion::words_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QStringList>("words");
    using C = CompletionContext;
    // "a" of the second group is the same tag as "A" of the first.
    QTest::newRow("tags") << int(C::TagName) << ""
                          << "" << false << QStringList{"A", "B", "BR", "IMG", "TD", "X", "Y"};
    QTest::newRow("tags, small") << int(C::TagName) << ""
                                 << "" << true << QStringList{"a", "b", "br", "img", "td", "x", "y"};
    QTest::newRow("attributes, any case") << int(C::AttributeName) << "a"
                                          << "" << false << QStringList{"HREF", "STYLE", "TARGET", "TITLE"};
    QTest::newRow("choices") << int(C::AttributeValue) << "img"
                             << "ALIGN" << true << QStringList{"middle", "top"};
    QTest::newRow("unknown tag") << int(C::AttributeName) << "article"
                                 << "" << false << QStringList{};
    QTest::newRow("end tag") << int(C::EndTag) << "Div"
                             << "" << true << QStringList{"Div>"};
}

void TestCompletion::words() {
    QFETCH(int, kind);
    QFETCH(QString, tag);
    QFETCH(QString, attribute);
    QFETCH(bool, small);
    QFETCH(QStringList, words);
    TagVocabulary vocabulary;
    const CompletionContext c{CompletionContext::Kind(kind), tag, attribute};
    QCOMPARE(vocabulary.Words(kEdge, c, small), words);
    // A definition file that does not exist yields an empty list rather than an error.
    QVERIFY(vocabulary.Words(f->Path("missing.ini"), {CompletionContext::TagName, {}, {}}, false).isEmpty());
}

// End to end in a window: "<" opens the tag list, Return takes the entry instead of breaking the
// line, a blank opens the attribute list, and Escape closes a list without inserting anything.
void TestCompletion::listInTheDocument() {
    QVERIFY(WriteFileBytes(f->Path("page.html"), "<p>\n"));
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(f->Path("page.html"));
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    e->setFocus();
    // Puts the caret after the loaded "\n", so the "<" starts a line of its own.
    e->SendScintilla(B::SCI_DOCUMENTEND);
    QTest::keyClicks(e, "<");
    QVERIFY(e->SendScintilla(B::SCI_AUTOCACTIVE));
    QTest::keyClicks(e, "im");
    QTest::keyClick(e, Qt::Key_Return);
    // The typed "im" is replaced by the list's spelling "IMG", and Return adds no line end.
    QCOMPARE(form->Text(), QString("<p>\n<IMG"));
    QTest::keyClicks(e, " ");
    QVERIFY(e->SendScintilla(B::SCI_AUTOCACTIVE));
    QTest::keyClick(e, Qt::Key_Escape);
    QVERIFY(!e->SendScintilla(B::SCI_AUTOCACTIVE));
    QCOMPARE(form->Text(), QString("<p>\n<IMG "));
    // Plain text files get no list.
    QVERIFY(WriteFileBytes(f->Path("notes.txt"), ""));
    TEditForm* notes = f->frame->NewEditForm();
    notes->LoadFile(f->Path("notes.txt"));
    notes->Editor->setFocus();
    QTest::keyClicks(notes->Editor, "<");
    QVERIFY(!notes->Editor->SendScintilla(B::SCI_AUTOCACTIVE));
}

// A list counts as completed only when the typed text is a whole word and no longer word begins
// with it: "b" is not complete because "BR" starts with it, while "br" is. Matching ignores case
// ("img" against "IMG") and works for non-ASCII words.
void TestCompletion::typedCompletesList_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("complete");
    const QStringList tags{"B", "BR", "IMG", "TD"};
    QTest::newRow("whole and alone") << tags << "img" << true;
    QTest::newRow("a longer word begins with it") << tags << "b" << false;
    QTest::newRow("the longer word whole") << tags << "br" << true;
    QTest::newRow("a start only") << tags << "im" << false;
    QTest::newRow("nothing typed") << tags << "" << false;
    QTest::newRow("past every word") << tags << "imgx" << false;
    QTest::newRow("end tag with its bracket") << QStringList{"h2>"} << "h2>" << true;
    QTest::newRow("Japanese value") << QStringList{"見出し", "見出し2"} << "見出し2" << true;
}

void TestCompletion::typedCompletesList() {
    QFETCH(QStringList, words);
    QFETCH(QString, typed);
    QFETCH(bool, complete);
    QCOMPARE(TypedCompletesList(words, typed), complete);
}

// Each row is typed in full; without the check in the test, the last character could leave a list
// open that Enter would take from.
void TestCompletion::enterAfterATypedTagIsALineEnd_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("end tag") << "<td>見出し</td>";
    QTest::newRow("tag name") << "<img";
    QTest::newRow("attribute") << "<a href";
    QTest::newRow("bracket ends a tag whose name begins others") << "<b>";
    QTest::newRow("choice in quotes") << "<td nowrap align=\"left";
}

void TestCompletion::enterAfterATypedTagIsALineEnd() {
    // Typed at normal speed, each character by itself; Enter then starts a
    // new line instead of taking a list's entry.
    QFETCH(QString, typed);
    // With closing tags off, typing ">" adds no end tag, so the text holds exactly what was typed.
    f->frame->CloseTags = false;
    TEditForm* form = f->frame->NewEditForm();
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    e->setFocus();
    for (QChar c : typed) {
        // ASCII goes through keyClick as a key press; other characters are committed as an input
        // method event, the way an input method delivers them.
        if (c.unicode() < 0x80) {
            QTest::keyClick(e, c.toLatin1());
        } else { // Japanese comes through the input method
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(e, &commit);
        }
    }
    // The list must be closed here so that the following Return reaches the editor as a line
    // break.
    QVERIFY(!e->SendScintilla(B::SCI_AUTOCACTIVE));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClicks(e, "X");
    // Enter in a new document inserts CR LF, as the expected text shows.
    QCOMPARE(form->Text(), typed + "\r\nX");
}

void TestCompletion::noListWhileComposing() {
    TEditForm* form = f->frame->NewEditForm(); // "noname": offered as HTML
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    e->setFocus();
    // A preedit string of "<" with no attributes is text still being composed: it must open no
    // list until it is committed below.
    QInputMethodEvent composing(QStringLiteral("<"), {});
    QCoreApplication::sendEvent(e, &composing);
    QVERIFY(!e->SendScintilla(B::SCI_AUTOCACTIVE));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("<"));
    QCoreApplication::sendEvent(e, &commit);
    QCOMPARE(form->Text(), QString("<"));
    QVERIFY(e->SendScintilla(B::SCI_AUTOCACTIVE));
}

void TestCompletion::endTagToClose_data() {
    QTest::addColumn<QString>("text"); // "|" marks the caret, right after the '>' typed
    QTest::addColumn<QString>("end");  // empty: none
    QTest::newRow("paragraph") << "<p>|" << "</p>";
    QTest::newRow("spelling kept, attributes") << "<DIV class=\"a>b\">|" << "</DIV>";
    QTest::newRow("void element") << "<br>|" << "";
    QTest::newRow("self-closing") << "<span/>|" << "";
    QTest::newRow("end tag") << "<p>x</p>|" << "";
    QTest::newRow("in a comment") << "<!-- <b>|" << "";
    QTest::newRow("in script text") << "<script>if (a<b>|" << "";
    QTest::newRow("in a quoted value") << "<a title=\"<b>|" << "";
    QTest::newRow("already closed after") << "<em>|</em>" << "";
    QTest::newRow("a longer name after") << "<p>|</pre>" << "</p>";
    QTest::newRow("declaration") << "<!DOCTYPE html>|" << "";
    QTest::newRow("Japanese before") << "<p>日本語</p>\n<h2>|" << "</h2>";
}

void TestCompletion::endTagToClose() {
    QFETCH(QString, text);
    QFETCH(QString, end);
    const QByteArray bytes = text.toUtf8();
    // The caret is a byte index in UTF-8, so multibyte text before it counts in bytes: in the
    // Japanese row, 3 + 9 + 4 + 1 + 4 gives 21.
    const qsizetype caret = bytes.indexOf('|');
    QByteArray without = bytes;
    // The marker is removed so the function sees only the document text, with the caret where the
    // marker stood.
    without.remove(caret, 1);
    const std::optional<QString> got = EndTagToClose(without, caret);
    QCOMPARE(got.value_or(QString()), end);
    // "</p>|</p>": the one typed by hand meets the one put in.
    QCOMPARE(EndTagTypedTwice("<p>x</p></p>", 8), 4);
    QCOMPARE(EndTagTypedTwice("<p>x</P></p>", 8), 4);
    QCOMPARE(EndTagTypedTwice("<b>x</b></p>", 8), 0);
    QCOMPARE(EndTagTypedTwice("<p>x></p>", 5), 0);
}

// Whole typing path in a window: "</p>" is put in after the caret, one undo takes it out, and end
// tags typed by hand do not double the ones put in.
void TestCompletion::endTagsPutInWhileTyping() {
    TEditForm* form = f->frame->NewEditForm();
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    e->setFocus();
    QTest::keyClicks(e, "<p>");
    QCOMPARE(form->Text(), QString("<p></p>"));
    // The caret stays between "<p>" and the inserted "</p>". SendScintilla returns long, hence 3L.
    QCOMPARE(e->SendScintilla(B::SCI_GETCURRENTPOS), 3L);
    // One undo takes the end tag away, leaving what was typed.
    e->SendScintilla(B::SCI_UNDO);
    QCOMPARE(form->Text(), QString("<p>"));
    // Deleting the ">" and typing it again puts the end tag in a second time.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, ">");
    QCOMPARE(form->Text(), QString("<p></p>"));
    // Typing the end tag by hand does not double it.
    QTest::keyClicks(e, "x<b>y</b>z</p>");
    QCOMPARE(form->Text(), QString("<p>x<b>y</b>z</p>"));
    // Void elements, and the setting off, put in nothing.
    QTest::keyClicks(e, "<br>");
    QCOMPARE(form->Text(), QString("<p>x<b>y</b>z</p><br>"));
    f->frame->CloseTags = false;
    QTest::keyClicks(e, "<i>");
    QCOMPARE(form->Text(), QString("<p>x<b>y</b>z</p><br><i>"));
}

// QTEST_MAIN supplies main and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCompletion)
#include "tst_completion.moc"
