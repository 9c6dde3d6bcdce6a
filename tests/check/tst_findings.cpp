// The checker's answers read as findings, and their places in the text:
// lines ended by CR LF, CR or LF, columns in UTF-16 units (Japanese, emoji,
// tabs), missing first lines and columns; findings about legacy encodings.
#include "check/Findings.h"

#include <QtTest>

using namespace larkspur::check;

// Checks ParseAnswer, PositionMap::RangeOf, KindName and AdjustForEncoding on fixed inputs, so no
// checker process is needed.
class TestFindings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseAnswer();
    void garbageIsNoAnswer_data();
    void garbageIsNoAnswer();
    void ranges_data();
    void ranges();
    void legacyEncodings();
};

// The five messages cover each type and subType the test distinguishes: a plain error, an error
// marked fatal, info marked as a warning, plain info, and a non-document error.
void TestFindings::parseAnswer() {
    const QByteArray json = R"({"messages":[
        {"type":"error","lastLine":4,"firstColumn":10,"lastColumn":26,"message":"An “img” element must have an “alt” attribute."},
        {"type":"error","subType":"fatal","lastLine":2,"firstLine":1,"firstColumn":3,"lastColumn":1,"message":"Fatal."},
        {"type":"info","subType":"warning","lastLine":3,"message":"Warned."},
        {"type":"info","message":"Informed."},
        {"type":"non-document-error","message":"IO."}]})";
    const auto findings = ParseAnswer(json);
    QVERIFY(findings);
    QCOMPARE(findings->size(), size_t(5));
    const Finding& img = (*findings)[0];
    QCOMPARE(int(img.kind), int(Kind::Error));
    QCOMPARE(img.firstLine, 4); // absent: the last line
    QCOMPARE(img.firstColumn, 10);
    QCOMPARE(img.lastColumn, 26);
    QCOMPARE(img.message, QString("An “img” element must have an “alt” attribute."));
    // An explicit firstLine is kept as given, here 1 with lastLine 2, rather than being replaced
    // by the last line.
    QCOMPARE((*findings)[1].firstLine, 1);
    QCOMPARE(int((*findings)[1].kind), int(Kind::Error));
    QCOMPARE(int((*findings)[2].kind), int(Kind::Warning));
    // The warning carries no columns, so a missing firstColumn reads as 0.
    QCOMPARE((*findings)[2].firstColumn, 0);
    QCOMPARE(int((*findings)[3].kind), int(Kind::Info));
    // A non-document error, such as a failure to read the file, is still read as Kind::Error. It
    // has no line at all.
    QCOMPARE(int((*findings)[4].kind), int(Kind::Error));
    QCOMPARE((*findings)[4].lastLine, 0);
    // Joining all three names checks each Japanese label in one comparison.
    QCOMPARE(KindName(Kind::Error) + KindName(Kind::Warning) + KindName(Kind::Info), QString("エラー警告情報"));
}

// Each row must make ParseAnswer return an empty optional, not an empty list: no bytes, a body
// that is not JSON, JSON cut short, an object without "messages", or "messages" that is not an
// array.
void TestFindings::garbageIsNoAnswer_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("HTML page") << QByteArray("<html><body>Bad gateway</body></html>");
    QTest::newRow("cut short") << QByteArray(R"({"messages":[{"type":"error","lastLine":)");
    QTest::newRow("no messages") << QByteArray(R"({"version":"1"})");
    QTest::newRow("messages not a list") << QByteArray(R"({"messages":3})");
}

void TestFindings::garbageIsNoAnswer() {
    QFETCH(QByteArray, json);
    QVERIFY(!ParseAnswer(json));
}

// Lines and columns are 1-based, and a last column is inclusive. The covered text is cut from the
// UTF-8 bytes.
void TestFindings::ranges_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastLine");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<QString>("covered"); // the text of the range
    const QByteArray page = "<p>日本語😀\t<img src=\"a.png\"><p id=x>\r\n<foo>x</foo>\r\n";
    QTest::newRow("after Japanese, an emoji and a tab") << page << 1 << 10 << 1 << 26 << "<img src=\"a.png\">";
    QTest::newRow("CR LF counts once") << page << 2 << 1 << 2 << 5 << "<foo>";
    QTest::newRow("no first line: the last line") << page << 0 << 1 << 2 << 5 << "<foo>";
    // With no columns the range is the line's text without its CR LF.
    QTest::newRow("no column: the whole line") << page << 2 << 0 << 2 << 0 << "<foo>x</foo>";
    QTest::newRow("no first column: from the line's start") << QByteArray("abc\ndef") << 2 << 0 << 2 << 2 << "de";
    QTest::newRow("the emoji itself") << page << 1 << 7 << 1 << 8 << "😀";
    // A last column on the emoji's first unit still covers the whole emoji.
    QTest::newRow("last column inside the emoji") << page << 1 << 4 << 1 << 7 << "日本語😀";
    QTest::newRow("CR alone ends a line") << QByteArray("a\rbc\rd") << 2 << 2 << 2 << 2 << "c";
    QTest::newRow("LF lines") << QByteArray("a\n\nxyz") << 3 << 2 << 3 << 3 << "yz";
    QTest::newRow("over several lines") << QByteArray("<a\r\nhref>x") << 1 << 1 << 2 << 5 << "<a\r\nhref>";
    // Places past the end of the text give an empty range rather than reading beyond the bytes.
    QTest::newRow("beyond the text: clamped") << QByteArray("ab") << 9 << 9 << 9 << 9 << "";
    QTest::newRow("no line at all: the start") << QByteArray("ab") << 0 << 0 << 0 << 0 << "";
}

void TestFindings::ranges() {
    QFETCH(QByteArray, text);
    QFETCH(int, firstLine);
    QFETCH(int, firstColumn);
    QFETCH(int, lastLine);
    QFETCH(int, lastColumn);
    QFETCH(QString, covered);
    Finding f;
    f.firstLine = firstLine;
    f.firstColumn = firstColumn;
    f.lastLine = lastLine;
    f.lastColumn = lastColumn;
    const PositionMap map(text);
    const PositionMap::Range r = map.RangeOf(f);
    // r.start and r.end are byte offsets into text. The range is half-open, so mid takes end minus
    // start bytes.
    QCOMPARE(QString::fromUtf8(text.mid(r.start, r.end - r.start)), covered);
}

void TestFindings::legacyEncodings() {
    // These findings set only the message, so each starts with Finding's default kind.
    auto finding = [](const char* message) {
        Finding f;
        f.message = QString::fromUtf8(message);
        return f;
    };
    const std::vector<Finding> answer = {
        finding("Legacy encoding “shift_jis” used. Documents must use UTF-8."),
        finding("The only allowed value for the “charset” attribute for the “meta” element is “utf-8”."),
        finding("Malformed byte sequence: “87”."), finding("Unmappable byte sequence: “ad”, “a1”."),
        finding("Internal encoding declaration “x-sjis” disagrees with the actual encoding of the document "
                "(“windows-31j”)."),
        finding("An “img” element must have an “alt” attribute.")};
    // Joins the kind names of a list in order, so the test checks both how many findings are left
    // and their kinds.
    auto kinds = [](const std::vector<Finding>& fs) {
        QString k;
        for (const Finding& f : fs)
            k += KindName(f.kind) + u' ';
        return k.trimmed();
    };
    // AdjustForEncoding changes the vector in place, so each case works on its own copy of the six
    // findings.
    std::vector<Finding> clean = answer;
    AdjustForEncoding(clean, false, true);
    // Of the six findings, three are left here, and the first two are info.
    QCOMPARE(kinds(clean), QString("情報 情報 エラー"));
    std::vector<Finding> faulty = answer;
    AdjustForEncoding(faulty, false, false); // the bytes are wrong for browsers too
    QCOMPARE(kinds(faulty), QString("情報 情報 エラー エラー エラー"));
    QCOMPARE(faulty.size(), size_t(5)); // the label the checker was given is no finding
    std::vector<Finding> utf8 = answer;
    AdjustForEncoding(utf8, true, true);
    // With a UTF-8 flag, all six findings stay and each is an error.
    QCOMPARE(kinds(utf8), QString("エラー エラー エラー エラー エラー エラー"));
}

// The tests build no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestFindings)
#include "tst_findings.moc"
