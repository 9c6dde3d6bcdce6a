// The start tag under the caret: where it begins and ends, and its
// attributes as written.
#include "insert/TagUnderCaret.h"

#include <QtTest>

using namespace larkspur;

// Only the pure byte-scanning function is tested here, so no application object or fixture is
// needed.
class TestTagUnderCaret : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startTagAt_data();
    void startTagAt();
};

// A tag counts as under the caret from its '<' through its '>', but not after it. End tags,
// comments, doctypes, and the content of script and style give no tag.
void TestTagUnderCaret::startTagAt_data() {
    // "|" marks the caret; the expected tag is written as it should come
    // back: the text from '<' to '>' and its attributes as name=quote+value.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QStringList>("attributes");
    QTest::newRow("inside the name") << QByteArray("<p>x</p><i|mg src=\"a.png\" alt='A'>")
                                     << QByteArray("<img src=\"a.png\" alt='A'>")
                                     << QStringList({"src=\"a.png", "alt='A"});
    QTest::newRow("on the <") << QByteArray("x|<b>y</b>") << QByteArray("<b>") << QStringList();
    QTest::newRow("on the >") << QByteArray("<b|>y</b>") << QByteArray("<b>") << QStringList();
    QTest::newRow("after the >") << QByteArray("<b>|y</b>") << QByteArray() << QStringList();
    QTest::newRow("in text") << QByteArray("<p>te|xt</p>") << QByteArray() << QStringList();
    QTest::newRow("in an end tag") << QByteArray("<p>x</|p>") << QByteArray() << QStringList();
    QTest::newRow("> inside a value") << QByteArray("<a title=\"a>b\" hr|ef=x>")
                                      << QByteArray("<a title=\"a>b\" href=x>")
                                      << QStringList({"title=\"a>b", "href=x"});
    // Removing the marker leaves two spaces, which are kept as written. The '<' inside quotes does
    // not start a new tag.
    QTest::newRow("< inside a value is no tag")
        << QByteArray("<a title=\"a<b | c\">") << QByteArray("<a title=\"a<b  c\">") << QStringList({"title=\"a<b  c"});
    QTest::newRow("references and the other quote kept")
        << QByteArray("<a |title='say \"hi\" &amp; go' data-x=\"it's\">")
        << QByteArray("<a title='say \"hi\" &amp; go' data-x=\"it's\">")
        << QStringList({"title='say \"hi\" &amp; go", "data-x=\"it's"});
    QTest::newRow("in a comment") << QByteArray("<!-- <a hr|ef=x> -->") << QByteArray() << QStringList();
    QTest::newRow("after a comment") << QByteArray("<!-- <a> --><b|r>") << QByteArray("<br>") << QStringList();
    QTest::newRow("in script content") << QByteArray("<script>if (a <b|) x = \"<i>\";</script>") << QByteArray()
                                       << QStringList();
    QTest::newRow("the script tag itself")
        << QByteArray("<scr|ipt src=a.js></script>") << QByteArray("<script src=a.js>") << QStringList({"src=a.js"});
    // The end tag of the script is matched regardless of case ("</Script>"). The scan then
    // resumes, so the later <em> is found.
    QTest::newRow("after script content")
        << QByteArray("<SCRIPT>var t = '<b>';</Script><e|m>") << QByteArray("<em>") << QStringList();
    QTest::newRow("style content") << QByteArray("<style>a<|b{}</style>") << QByteArray() << QStringList();
    QTest::newRow("spanning lines") << QByteArray("<table\r\n  border=1\r\n  wid|th=\"100%\"\r\n>")
                                    << QByteArray("<table\r\n  border=1\r\n  width=\"100%\"\r\n>")
                                    << QStringList({"border=1", "width=\"100%"});
    QTest::newRow("bare attribute and self-closing")
        << QByteArray("<input checked dis|abled />") << QByteArray("<input checked disabled />")
        << QStringList({"checked", "disabled"});
    QTest::newRow("never ends") << QByteArray("<a hr|ef=\"x") << QByteArray() << QStringList();
    QTest::newRow("doctype") << QByteArray("<!DOC|TYPE html>") << QByteArray() << QStringList();
    // The '<' followed by a space in "1 < 2" does not start a tag, so the search still finds <b>
    // around the caret.
    QTest::newRow("a lone <") << QByteArray("1 < 2 and <b|>") << QByteArray("<b>") << QStringList();
    // Offsets are bytes. The caret sits at byte 16, after the 10 bytes of "<img alt=\"" and the 6
    // of "日本".
    QTest::newRow("Japanese value") << QByteArray("<img alt=\"日本|語\">") << QByteArray("<img alt=\"日本語\">")
                                    << QStringList({"alt=\"日本語"});
}

void TestTagUnderCaret::startTagAt() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, tag);
    QFETCH(QStringList, attributes);
    // The marker's index becomes the caret as a byte offset. Removing the marker keeps every later
    // offset true for the text that is searched.
    const qsizetype caret = text.indexOf('|');
    text.remove(caret, 1);
    const auto found = StartTagAt(text, caret);
    if (tag.isEmpty()) {
        // If a tag is found where none is expected, its name is printed with the failure.
        QVERIFY2(!found, found ? qPrintable(found->name) : "");
        return;
    }
    QVERIFY(found);
    QCOMPARE(text.mid(found->start, found->end - found->start), tag);
    QStringList got;
    for (const TagAttribute& a : found->attributes)
        got << (a.hasValue ? a.name + u'=' + (a.quote.isNull() ? QString() : QString(a.quote)) + a.value : a.name);
    QCOMPARE(got, attributes);
}

QTEST_APPLESS_MAIN(TestTagUnderCaret)
#include "tst_tagundercaret.moc"
