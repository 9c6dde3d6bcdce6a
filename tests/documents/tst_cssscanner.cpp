// The CSS inside HTML pages: which text is CSS, and the roles of its pieces.
//
// Each row gives a page and, character for character, what it holds:
//   .  markup (no CSS)          -  CSS without a colour of its own
//   S  selector   A  [attribute]   P  property   V  value
//   Q  string     C  comment       K  at-rule or !important
#include "documents/CssScanner.h"

#include <QtTest>

using namespace larkspur;
using CssScanner::Run;
using CssScanner::State;

namespace {

// Maps a run's role to the letter the rows use; a run without a role gives '-', and any role not
// listed gives '?', which matches no expected letter.
char Letter(const std::optional<Role>& role) {
    if (!role)
        return '-';
    switch (*role) {
    case Role::Selector: return 'S';
    case Role::Attribute: return 'A';
    case Role::Property: return 'P';
    case Role::Value: return 'V';
    case Role::String: return 'Q';
    case Role::Comment: return 'C';
    case Role::Keyword: return 'K';
    default: return '?';
    }
}

// One letter per character of `page` (the letter of its first byte).
QString Letters(const QByteArray& page, const std::vector<Run>& runs) {
    // Bytes that no run covers keep '.', that is, markup.
    QByteArray perByte(page.size(), '.');
    qsizetype last = 0;
    for (const Run& r : runs) {
        // Runs must come in order, not overlap, be non-empty and lie inside the page; otherwise
        // the returned text names the first bad run, and the comparison fails with it shown.
        if (r.start < last || r.end <= r.start || r.end > page.size())
            return QStringLiteral("bad run %1-%2").arg(r.start).arg(r.end);
        last = r.end;
        for (qsizetype i = r.start; i < r.end; ++i)
            perByte[i] = Letter(r.role);
    }
    QString out;
    for (qsizetype i = 0; i < page.size(); ++i)
        if ((uchar(page[i]) & 0xC0) != 0x80)
            out += QLatin1Char(perByte[i]);
    return out;
}

// The page scanned in one go.
QString InOneGo(const QByteArray& page) {
    std::vector<Run> runs;
    // Starts from a default State, that is, a page with no CSS yet.
    CssScanner::Scan(page, State(), &runs);
    return Letters(page, runs);
}

// The page scanned a line at a time, each line from the state the one
// before left.
QString LineByLine(const QByteArray& page) {
    std::vector<Run> runs;
    State state;
    qsizetype start = 0;
    while (start < page.size()) {
        qsizetype end = start;
        // A line is everything up to and including its line end.
        while (end < page.size() && page[end] != '\n' && page[end] != '\r')
            ++end;
        if (end < page.size())
            end += page[end] == '\r' && end + 1 < page.size() && page[end + 1] == '\n' ? 2 : 1;
        std::vector<Run> line;
        // Each line is scanned from the state the previous line returned, so anything the scanner
        // needs across lines must live in State.
        state = CssScanner::Scan(QByteArrayView(page).sliced(start, end - start), state, &line);
        // Line-relative offsets are moved to page offsets, and a run that touches the previous one
        // with the same role is joined to it, so a run broken at a line end becomes one.
        for (Run r : line) {
            r.start += start;
            r.end += start;
            if (!runs.empty() && runs.back().end == r.start && runs.back().role == r.role)
                runs.back().end = r.end;
            else
                runs.push_back(r);
        }
        start = end;
    }
    return Letters(page, runs);
}

} // namespace

class TestCssScanner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roles_data();
    void roles();
    void lineEndsDoNotMatter_data();
    void lineEndsDoNotMatter();
    void stateLeavesCssBehind();
};

void TestCssScanner::roles_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("style element")
        << QByteArray("<style>p{color:red}</style>")
        << "......." "S-PPPPP-VVV-" "........";
    QTest::newRow("start tag in capitals, with attributes; end tag in mixed case")
        << QByteArray("<STYLE type=\"text/css\" media=screen>a.b#c:hover{x:1}</Style>")
        << "...................................." "S-S-S-SSSSS-P-V-" "........";
    // Blanks and line ends between selectors and around braces are CSS with no role of their own
    // ('-').
    QTest::newRow("selector list and a declaration block over lines")
        << QByteArray("<style>\nh1, p > a {\n  margin: 0 auto;\n}\n</style>")
        << ".......-SS--S---S-----" "PPPPPP-VVVVVVV-" "---" "........";
    QTest::newRow("style attribute in double quotes")
        << QByteArray("<p style=\"color: red; font-size:12px\">t</p>")
        << ".........." "PPPPP-VVVV--PPPPPPPPP-VVVV" ".......";
    QTest::newRow("style attribute in single quotes, name in capitals")
        << QByteArray("<P STYLE='margin:0'>x")
        << ".........." "PPPPPP-V" "...";
    QTest::newRow("blanks around the equals sign")
        << QByteArray("<p style = \"x:y\">")
        << "............" "P-V" "..";
    QTest::newRow("other attributes hold no CSS")
        << QByteArray("<p title=\"color:red\" data-style='a:b' styles=\"c:d\">")
        << "...................................................";
    QTest::newRow("an unquoted style attribute is left alone")
        << QByteArray("<p style=color:red>")
        << "...................";
    QTest::newRow("the word style in text, values and end tags")
        << QByteArray("style <p class=style title=\"style\"></style> style=\"a:b\"")
        << ".......................................................";
    QTest::newRow("comments in rules and declarations")
        << QByteArray("<style>/* a */p{/*b*/color:/* c */red}</style>")
        << "......." "CCCCCCCS-CCCCCPPPPP-CCCCCCCVVV-" "........";
    QTest::newRow("strings with escaped quotes")
        << QByteArray("<style>p{content:\"a\\\"b\" 'c\\'d'}</style>")
        << "......." "S-PPPPPPP-QQQQQQVQQQQQQ-" "........";
    QTest::newRow("the end tag inside a CSS comment still ends the element")
        << QByteArray("<style>/* </style> */p{}")
        << "......." "CCC" "..............";
    QTest::newRow("the end tag inside a CSS string still ends the element")
        << QByteArray("<style>p{content:\"</style>\"}")
        << "......." "S-PPPPPPP-Q" "..........";
    // "</styles>" is scanned as selector text, whereas "</style >" with a blank before '>' does
    // end the element.
    QTest::newRow("an end tag of another name does not end it")
        << QByteArray("<style>p{}</styles>a{}</style >b")
        << "......." "S--SSSSSSSS-S--" "..........";
    QTest::newRow("end tag followed by a line end")
        << QByteArray("<style>p{}</style\n>b{}")
        << "......." "S--" "............";
    // With no end tag, the markup after the rule is scanned as CSS: "<p>a</p>" comes out as
    // selectors.
    QTest::newRow("an unclosed style element holds the rest of the page")
        << QByteArray("<style>p{color:red}\n<p>a</p>")
        << "......." "S-PPPPP-VVV-" "-SS-SSSS-";
    QTest::newRow("<!-- and --> inside a style element")
        << QByteArray("<style><!--\np{color:red}\n--></style>")
        << "......." "-----S-PPPPP-VVV-----" "........";
    // A style element inside an HTML comment is markup, but the comment ends at "-->", so the
    // style attribute after it is CSS again.
    QTest::newRow("a style element inside an HTML comment")
        << QByteArray("<!-- <style>p{}</style> --><i style=\"x:y\">")
        << "....................................." "P-V" "..";
    // "<!-->" already closes the comment, so the style element after it is CSS.
    QTest::newRow("the shortest HTML comment")
        << QByteArray("<!--><style>p{}</style>")
        << "............" "S--" "........";
    // The contents of script and textarea elements are not searched for style elements.
    QTest::newRow("a style element inside a script")
        << QByteArray("<script>var s = \"<style>p{}</style>\";</script><b style='a:b'>")
        << "........................................................" "P-V" "..";
    QTest::newRow("a style element inside a textarea")
        << QByteArray("<textarea><style>p{}</style></textarea>")
        << ".......................................";
    // Inside an attribute, &quot; references open and close a CSS string, and &amp; is part of the
    // value.
    QTest::newRow("style attribute with entity references for quotes")
        << QByteArray("<p style=\"font-family:&quot;A B&quot;;color:r&amp;d\">")
        << ".........." "PPPPPPPPPPP-QQQQQQQQQQQQQQQ-PPPPP-VVVVVVV" "..";
    // &#39; and &#x27; act as quotes, and &#59; ends the declaration like a semicolon.
    QTest::newRow("numeric references for quotes and a semicolon")
        << QByteArray("<p style='content:&#39;x&#x27;&#59;top:0'>")
        << ".........." "PPPPPPP-QQQQQQQQQQQQ-----PPP-V" "..";
    // The attribute's own quote ends the CSS even inside an open CSS string.
    QTest::newRow("the attribute's own quote ends it, inside a CSS string too")
        << QByteArray("<p style='content:\"a'>b\">")
        << ".........." "PPPPPPP-QQ" ".....";
    QTest::newRow("the other quote inside an attribute is a CSS string")
        << QByteArray("<p style='font-family:\"A\",serif'>")
        << ".........." "PPPPPPPPPPP-QQQVVVVVV" "..";
    QTest::newRow("Japanese text in values and strings")
        << QByteArray("<p style=\"font-family:'ＭＳ ゴシック';content:見出し\">本文")
        << ".........." "PPPPPPPPPPP-QQQQQQQQQ-PPPPPPP-VVV" "....";
    QTest::newRow("!important")
        << QByteArray("<p style=\"color:red ! IMPORTANT;x:y\">")
        << ".........." "PPPPP-VVVV--KKKKKKKKK-P-V" "..";
    // A semicolon inside parentheses is part of the value.
    QTest::newRow("a semicolon inside parentheses does not end the value")
        << QByteArray("<p style=\"background:url(data:a;b) top;x:y\">")
        << ".........." "PPPPPPPPPP-VVVVVVVVVVVVVVVVV-P-V" "..";
    QTest::newRow("attribute selector")
        << QByteArray("<style>a[href=\"x\"] b{}</style>")
        << "......." "S-AAAAAQQQ--S--" "........";
    QTest::newRow("at-rule whose block holds rules")
        << QByteArray("<style>@media screen{p{color:red}}</style>")
        << "......." "-KKKKKKKKKKKK-S-PPPPP-VVV--" "........";
    QTest::newRow("at-rule whose block holds declarations")
        << QByteArray("<style>@font-face{font-family:x}p{}</style>")
        << "......." "-KKKKKKKKK-PPPPPPPPPPP-V-S--" "........";
    // Everything from '@' up to the semicolon is the at-rule; the selector after it is scanned
    // normally.
    QTest::newRow("at-rule ended by a semicolon")
        << QByteArray("<style>@import url(a.css);p{}</style>")
        << "......." "-KKKKKKKKKKKKKKKKK-S--" "........";
    QTest::newRow("a declaration over lines in an attribute")
        << QByteArray("<p\n style=\"\n  color:\n  red\">")
        << "..........." "---PPPPP-VVVVVV" "..";
    // An unclosed string stops at its line end, and the text on the next line continues the value.
    QTest::newRow("an unclosed string ends at its line's end")
        << QByteArray("<style>p{content:\"a\nb:c}</style>")
        << "......." "S-PPPPPPP-QQ-VVV-" "........";
    QTest::newRow("CR LF line ends")
        << QByteArray("<style>\r\np {\r\n  color: red;\r\n}\r\n</style>")
        << ".......--S------" "PPPPP-VVVV-" "-----" "........";
    // clang-format on
}

void TestCssScanner::roles() {
    QFETCH(QByteArray, page);
    QFETCH(QString, expected);
    QCOMPARE(InOneGo(page), expected);
    // The scan carries everything it needs from one line to the next.
    QCOMPARE(LineByLine(page), expected);
}

// Uses the same rows as roles.
void TestCssScanner::lineEndsDoNotMatter_data() { roles_data(); }

void TestCssScanner::lineEndsDoNotMatter() {
    QFETCH(QByteArray, page);
    // Rows that already have CR are skipped: adding CR before their LFs would not give the same
    // page with only its line ends changed.
    if (page.contains('\r'))
        QSKIP("already has CR LF line ends");
    // The same page with CR LF line ends: every character but the added
    // CRs has the same letter.
    QByteArray crlf = page;
    crlf.replace("\n", "\r\n");
    QString letters = InOneGo(crlf);
    QString withoutCr;
    qsizetype byte = 0;
    // Walks letters and characters together: the letter of each added CR is dropped, and the byte
    // index skips continuation bytes so that it stays on the first byte of the character that the
    // next letter stands for.
    for (QChar letter : letters) {
        if (crlf[byte] != '\r')
            withoutCr += letter;
        do
            ++byte;
        while (byte < crlf.size() && (uchar(crlf[byte]) & 0xC0) == 0x80);
    }
    QCOMPARE(withoutCr, InOneGo(page));
}

void TestCssScanner::stateLeavesCssBehind() {
    // Once past a style element or attribute the state is the one of a page
    // that never had CSS: later text scans the same either way.
    const State after = CssScanner::Scan("<style>@media x{p{a:'b\n", State(), nullptr);
    QVERIFY(CssScanner::InsideCss(after));
    // Closing the string, both blocks and the element must leave a state equal to the one a page
    // with no CSS reaches on the same kind of line.
    QCOMPARE(CssScanner::Scan("c'}}</style>\n", after, nullptr), CssScanner::Scan("<p>\n", State(), nullptr));
    // An open parenthesis in a style attribute value is carried to the next line.
    const State attribute = CssScanner::Scan("<p style=\"a:(b\n", State(), nullptr);
    QVERIFY(CssScanner::InsideCss(attribute));
    QCOMPARE(CssScanner::Scan("c\">\n", attribute, nullptr), CssScanner::Scan("<p>\n", State(), nullptr));
    // A quoted value of any other attribute left open is not CSS.
    QVERIFY(!CssScanner::InsideCss(CssScanner::Scan("<p title=\"x\n", State(), nullptr)));
}

QTEST_MAIN(TestCssScanner)
#include "tst_cssscanner.moc"
