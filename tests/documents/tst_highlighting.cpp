// Syntax highlighting: the language a file gets, colours that read on the
// user's background over the user's own font, large documents styled in
// the background exactly as the lexer styles them in one go, and the CSS
// inside HTML pages in the colours a CSS document gets, kept right through
// edits and jumps.
#include "documents/BackgroundStyler.h"
#include "documents/CssColouring.h"
#include "documents/EditForm.h"
#include "documents/FindReplace.h"
#include "documents/Highlighting.h"
#include "support/TestEnv.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <cmath>

using namespace larkspur;
using B = QsciScintillaBase;

// Lets Language serve as a column type in the QTest data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(larkspur::Language)

namespace {

// Relative luminance of an 0x00BBGGRR colour by the sRGB formula: each channel is linearised, then
// weighted. White gives 1 and black gives 0.
double Luminance(TColor c) {
    auto lin = [](int v) {
        const double x = v / 255.0;
        // Below 0.04045 the sRGB curve is a straight line; above it the power law applies.
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    // Red is the low byte and blue occupies bits 16 to 23, matching the 0x00BBGGRR layout of
    // TColor in these tests.
    return 0.2126 * lin(c & 0xFF) + 0.7152 * lin((c >> 8) & 0xFF) + 0.0722 * lin((c >> 16) & 0xFF);
}

// The WCAG contrast ratio of two colours. It runs from 1 for equal luminance up to 21 for white
// against black, which is (1 + 0.05) / (0 + 0.05).
double Contrast(TColor a, TColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A page with everything the background pass must carry across slices: a
// comment and a script block that span many lines, entities, both quotes.
QByteArray bigPage(int rows) {
    // The head is fixed. Each row then adds one table row with a double-quoted class, a
    // single-quoted title, text outside ASCII and an entity.
    QByteArray out = "<!DOCTYPE html>\n<html lang=\"ja\"><head><title>t</title></head><body>\n";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "<tr><td class=\"c" + n + "\">セル &amp; " + n + "</td><td title='x'>" + n + "</td></tr>\n";
        // Rows 0, 997, 1994 and so on add a comment and a script spanning several lines. A page of
        // 12000 rows gets 13 of them, the first right at the top.
        if (i % 997 == 0)
            out += "<!-- a comment\nover <b>two</b> lines -->\n<script>\nvar s = \"<p>\";\n// note\n</script>\n";
    }
    return out + "</body></html>\n";
}

// One byte per document position holding its style number, so the styling of two documents can be
// compared byte for byte.
QByteArray styles(TEditForm* form) {
    const long len = form->Editor->SendScintilla(B::SCI_GETLENGTH);
    QByteArray out(len, '\0');
    for (long i = 0; i < len; ++i)
        out[qsizetype(i)] = char(form->Editor->SendScintilla(B::SCI_GETSTYLEAT, i));
    return out;
}

// Runs the event loop, which lets background styling proceed, until highlighting is done or 60
// seconds pass. It does not fail on its own, so callers check HighlightingDone afterwards where it
// matters.
void settle(TEditForm* form) {
    QElapsedTimer t;
    t.start();
    while (!form->HighlightingDone() && t.elapsed() < 60000)
        QCoreApplication::processEvents();
}

// The indicator number CssColouring puts its colours in. The helpers below read it.
constexpr int kIndicator = CssColouring::kIndicator;

// The colour the text at `position` is drawn in: the CSS colour's, or its
// style's.
long ColourAt(QsciScintilla* e, long position) {
    // A non-zero indicator value marks CSS colouring at this position, and the mask keeps only the
    // value's colour bits.
    const long value = e->SendScintilla(B::SCI_INDICATORVALUEAT, kIndicator, position);
    if (value != 0)
        return value & B::SC_INDICVALUEMASK;
    // With no CSS colour, the result is the foreground of the style the lexer gave this position.
    return e->SendScintilla(B::SCI_STYLEGETFORE, e->SendScintilla(B::SCI_GETSTYLEAT, position));
}

bool HasCssColour(QsciScintilla* e, long position) {
    return e->SendScintilla(B::SCI_INDICATORVALUEAT, kIndicator, position) != 0;
}

// The CSS colours of the whole document: the end and value of each run.
std::vector<std::pair<long, long>> CssRuns(QsciScintilla* e) {
    std::vector<std::pair<long, long>> runs;
    const long len = e->SendScintilla(B::SCI_GETLENGTH);
    for (long at = 0; at < len;) {
        // The end of the run that contains at, whether or not that run carries a value.
        long end = e->SendScintilla(B::SCI_INDICATOREND, kIndicator, at);
        // A result that does not go beyond at would loop forever, so the rest of the document is
        // taken as the last run.
        if (end <= at)
            end = len;
        // A value of 0 means no CSS colour. A document with none gives a single run of (len, 0).
        runs.emplace_back(end, e->SendScintilla(B::SCI_INDICATORVALUEAT, kIndicator, at));
        at = end;
    }
    return runs;
}

// A page with style elements (one of them long) and style attributes
// throughout, comments and scripts between them.
QByteArray cssPage(int rows) {
    // The head holds a style element with a comment over two lines and a quoted font name outside
    // ASCII.
    QByteArray out = "<!DOCTYPE html>\n<html><head><title>t</title>\n<style type=\"text/css\">\n"
                     "body { margin: 0; font-family: 'ＭＳ ゴシック', sans-serif; }\n/* a comment\n   over lines */\n"
                     "</style>\n</head><body>\n";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Each row has a style attribute with a colour of up to three hex digits (i % 4096) and a
        // margin in pixels.
        out += "<p style=\"color: #" + QByteArray::number(i % 4096, 16) + "; margin:" + n + "px\">段落 " + n +
               " &amp; <b>x</b></p>\n";
        // Every 997 rows adds a style element with a combinator, a pseudo-class, !important, a
        // string holding an end tag and an escaped quote, and an @media block. A comment follows,
        // then a script whose string holds "<style>".
        if (i % 997 == 0)
            out += "<style>\n.c" + n +
                   " > a:hover { color: red !important; content: \"</b>\\\"\"; }\n"
                   "@media screen {\n  p { margin: 1em }\n}\n</style>\n<!-- note -->\n<script>\nvar s = "
                   "\"<style>\";\n</script>\n";
        // At nine tenths of the rows (row 18000 of 20000) comes the single long style element of
        // 2000 rules.
        if (i == rows * 9 / 10) {
            out += "<style>\n";
            for (int k = 0; k < 2000; ++k)
                out += ".r" + QByteArray::number(k) + " { padding: " + QByteArray::number(k) + "px; }\n";
            out += "</style>\n";
        }
    }
    return out + "</body></html>\n";
}

// Shows the end of the document: a document the control lexes itself gets
// everything up to there coloured.
void ShowEnd(QsciScintilla* e) {
    // Ctrl+End moves the caret and the view to the end. repaint() paints at once, so any styling
    // tied to painting happens before the function returns.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(e, &end);
    e->viewport()->repaint();
}

} // namespace

// Each test builds its own fixture in init(). cleanup() also restores BackgroundStyler::Threshold,
// which several tests change.
class TestHighlighting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void languageOf_data();
    void languageOf();
    void coloursReadOnTheirBackground_data();
    void coloursReadOnTheirBackground();
    void stylesKeepTheUsersFontAndBackground();
    void darkBackgroundGetsTheDarkSet();
    void saveAsChoosesAgain();
    void switchedOffForWindowsOpenedAfterwards();
    void backgroundStylingMatchesLexingInOneGo_data();
    void backgroundStylingMatchesLexingInOneGo();
    void farJumpStylesTheViewAtOnce();
    void cssRolesInStyleElementsAndAttributes_data();
    void cssRolesInStyleElementsAndAttributes();
    void cssColoursAsInACssDocument();
    void endTagTypedEarlyTurnsTheRestToHtml();
    void styleElementFinishedAtTheEnd_data();
    void styleElementFinishedAtTheEnd();
    void onlyHighlightedHtmlGetsCssColours_data();
    void onlyHighlightedHtmlGetsCssColours();
    void editsKeepTheCssColoursOfColouringInOrder_data();
    void editsKeepTheCssColoursOfColouringInOrder();

private:
    // Writes the bytes to name in the fixture's folder and loads them in a new edit form. Returns
    // nullptr when the file cannot be written.
    TEditForm* open(const QString& name, const QByteArray& bytes);
    FrameFixture* f = nullptr;
};

void TestHighlighting::init() {
    f = new FrameFixture;
    f->Start();
}

void TestHighlighting::cleanup() {
    // Threshold is a static shared by all forms. Tests lower it to bring in background styling and
    // raise it to keep it out. It is put back to 8 MiB before the QVERIFY below, because QVERIFY
    // returns from cleanup on failure.
    BackgroundStyler::Threshold = 8L << 20;
    QVERIFY(f->ui.unexpected.isEmpty());
    delete f;
}

TEditForm* TestHighlighting::open(const QString& name, const QByteArray& bytes) {
    if (!WriteFileBytes(f->Path(name), bytes))
        return nullptr;
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(f->Path(name));
    return form;
}

void TestHighlighting::languageOf_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Language>("language");
    QTest::newRow(".html") << "/w/index.html" << Language::Html;
    // The extension is matched without regard to case.
    QTest::newRow(".HTM") << "/w/INDEX.HTM" << Language::Html;
    QTest::newRow(".xhtml") << "a.xhtml" << Language::Html;
    QTest::newRow(".css") << "/w/site.css" << Language::Css;
    QTest::newRow(".js") << "app.js" << Language::JavaScript;
    QTest::newRow(".mjs") << "mod.mjs" << Language::JavaScript;
    // JSON is highlighted as JavaScript, in capitals as well.
    QTest::newRow(".json") << "data.JSON" << Language::JavaScript;
    QTest::newRow(".java") << "Main.java" << Language::Java;
    QTest::newRow(".txt") << "readme.txt" << Language::Plain;
    QTest::newRow(".wrl") << "scene.wrl" << Language::Plain;
    QTest::newRow("noname") << "noname" << Language::Plain;
    // A dot in a folder name gives the file no extension.
    QTest::newRow("dotted folder") << "/w/site.html/notes" << Language::Plain;
    // Only the last extension counts.
    QTest::newRow("html in the middle") << "page.html.bak" << Language::Plain;
}

void TestHighlighting::languageOf() {
    QFETCH(QString, name);
    QFETCH(Language, language);
    QCOMPARE(LanguageOf(name), language);
}

void TestHighlighting::coloursReadOnTheirBackground_data() {
    QTest::addColumn<int>("background"); // 0x00BBGGRR
    QTest::addColumn<bool>("dark");
    QTest::newRow("white") << 0xFFFFFF << false;
    QTest::newRow("light yellow") << 0xE0FFFF << false;
    QTest::newRow("light grey") << 0xE0E0E0 << false;
    QTest::newRow("black") << 0x000000 << true;
    QTest::newRow("dark grey") << 0x1E1E1E << true;
    // In this layout navy is 0x80 of blue, a dark background.
    QTest::newRow("navy") << 0x800000 << true;
}

void TestHighlighting::coloursReadOnTheirBackground() {
    QFETCH(int, background);
    QFETCH(bool, dark);
    // Whether the background counts as dark decides which colour set is checked below.
    QCOMPARE(IsDarkBackground(background), dark);
    // Every style role of the three highlighted languages must reach a contrast of 4.5 against the
    // background, using the set chosen for that background.
    for (Language l : {Language::Html, Language::Css, Language::JavaScript})
        for (const StyleRole& s : StyleRoles(l))
            QVERIFY2(Contrast(RoleColor(s.role, dark), background) >= 4.5,
                     qPrintable(QStringLiteral("style %1 of language %2").arg(s.style).arg(int(l))));
}

void TestHighlighting::stylesKeepTheUsersFontAndBackground() {
    // These are set before the file is opened, so the new form takes them up.
    f->frame->FontColor = 0x123456;
    f->frame->BgColor = 0xF0FFFF;
    f->frame->FontSize = 14;
    // In this line, < is at 0, p at 1, class at 3, the value x at 10, &amp; at 15 to 19 and the
    // comment from 22. That gives the positions checked below.
    TEditForm* form = open("a.html", "<p class=\"x\">a &amp; b<!-- c --></p>\r\n");
    QCOMPARE(form->HighlightedAs(), Language::Html);
    QsciScintilla* e = form->Editor;
    // Styles the whole document in one call, without waiting for a paint.
    e->SendScintilla(B::SCI_COLOURISE, 0, -1);
    QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, 1), long(QsciLexerHTML::Tag));
    QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, 3), long(QsciLexerHTML::Attribute));
    QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, 10), long(QsciLexerHTML::HTMLDoubleQuotedString));
    QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, 16), long(QsciLexerHTML::Entity));
    QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, 25), long(QsciLexerHTML::HTMLComment));
    char base[128] = {};
    // The font name of the default style, which every style below must share.
    e->SendScintilla(B::SCI_STYLEGETFONT, B::STYLE_DEFAULT, base);
    // Font, size 14 and background are the same for each of these styles, so highlighting changes
    // only the foreground colours.
    for (int style : {int(B::STYLE_DEFAULT), int(QsciLexerHTML::Default), int(QsciLexerHTML::Tag),
                      int(QsciLexerHTML::HTMLComment), int(QsciLexerHTML::JavaScriptKeyword)}) {
        char font[128] = {};
        e->SendScintilla(B::SCI_STYLEGETFONT, style, font);
        QCOMPARE(QByteArray(font), QByteArray(base));
        QCOMPARE(e->SendScintilla(B::SCI_STYLEGETSIZE, style), 14L);
        QCOMPARE(e->SendScintilla(B::SCI_STYLEGETBACK, style), 0xF0FFFFL);
    }
    // Plain text keeps the user's font colour, while a tag takes the light set's tag colour
    // because 0xF0FFFF is a light background.
    QCOMPARE(e->SendScintilla(B::SCI_STYLEGETFORE, QsciLexerHTML::Default), 0x123456L);
    QCOMPARE(e->SendScintilla(B::SCI_STYLEGETFORE, QsciLexerHTML::Tag), long(RoleColor(Role::Tag, false)));
}

void TestHighlighting::darkBackgroundGetsTheDarkSet() {
    f->frame->BgColor = 0x202020;
    f->frame->FontColor = 0xDDDDDD;
    TEditForm* form = open("s.css", "p { color: red; }\n");
    QCOMPARE(form->HighlightedAs(), Language::Css);
    // On the dark background, style 1 takes the dark set's selector colour.
    QCOMPARE(form->Editor->SendScintilla(B::SCI_STYLEGETFORE, 1), long(RoleColor(Role::Selector, true)));
}

void TestHighlighting::saveAsChoosesAgain() {
    TEditForm* form = open("notes.txt", "<b>x</b>\n");
    QCOMPARE(form->HighlightedAs(), Language::Plain);
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETLEXER), long(B::SCLEX_NULL));
    // Saving under another name picks the language again from the new name: first HTML, then
    // JavaScript on the C++ lexer.
    form->SaveFile(f->Path("page.html"));
    QCOMPARE(form->HighlightedAs(), Language::Html);
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETLEXER), long(B::SCLEX_HTML));
    form->SaveFile(f->Path("app.js"));
    QCOMPARE(form->HighlightedAs(), Language::JavaScript);
    QCOMPARE(form->Editor->SendScintilla(B::SCI_GETLEXER), long(B::SCLEX_CPP));
    // Changing the lexer leaves the saved bytes as they were.
    QCOMPARE(ReadFileBytes(f->Path("app.js")), QByteArray("<b>x</b>\n"));
}

void TestHighlighting::switchedOffForWindowsOpenedAfterwards() {
    TEditForm* before = open("a.html", "<p>a</p>\n");
    // The switch is read when a form opens, so the form already open keeps HTML.
    f->frame->Highlight = false;
    TEditForm* after = open("b.html", "<p>b</p>\n");
    QCOMPARE(before->HighlightedAs(), Language::Html);
    QCOMPARE(after->HighlightedAs(), Language::Plain);
    QCOMPARE(after->Editor->SendScintilla(B::SCI_GETLEXER), long(B::SCLEX_NULL));
    after->SaveFile(f->Path("c.html"));
    // Saving as .html does not turn highlighting back on for this form.
    QCOMPARE(after->HighlightedAs(), Language::Plain);
}

void TestHighlighting::backgroundStylingMatchesLexingInOneGo_data() {
    QTest::addColumn<int>("at");          // where to edit: a fraction of the length, in thousandths
    QTest::addColumn<QByteArray>("text"); // typed there (empty: none)
    QTest::addColumn<int>("deleted");     // bytes deleted there first
    QTest::addColumn<bool>("settled");    // the first pass had finished before the edit
    QTest::addColumn<bool>("replaceAll"); // every td from there on replaced by th, in one change
    // No edit is made, so only the first pass is compared.
    QTest::newRow("as opened") << 0 << QByteArray() << 0 << true << false;
    QTest::newRow("a comment opened at the top") << 0 << QByteArray("<!--") << 0 << true << false;
    QTest::newRow("a quote in the middle") << 500 << QByteArray("<a title=\"") << 0 << true << false;
    QTest::newRow("a script start near the end") << 900 << QByteArray("<script>") << 0 << true << false;
    QTest::newRow("a harmless word") << 300 << QByteArray("word") << 0 << true << false;
    QTest::newRow("a big deletion") << 200 << QByteArray() << 100000 << true << false;
    // A bigPage(14000) pasted at 100 thousandths, which is more markup than the view styles in
    // order on the spot.
    QTest::newRow("a paste of more markup than the view lexes in order") << 100 << bigPage(14000) << 0 << true << false;
    QTest::newRow("a comment opened while the first pass runs") << 0 << QByteArray("<!--") << 0 << false << false;
    QTest::newRow("replace all from the top") << 0 << QByteArray() << 0 << true << true;
    QTest::newRow("replace all from the middle") << 500 << QByteArray() << 0 << true << true;
    // The comment opens at 800 thousandths, before the first pass has got there.
    QTest::newRow("a comment opened far ahead of the first pass") << 800 << QByteArray("<!--") << 0 << false << false;
}

void TestHighlighting::backgroundStylingMatchesLexingInOneGo() {
    QFETCH(int, at);
    QFETCH(QByteArray, text);
    QFETCH(int, deleted);
    QFETCH(bool, settled);
    QFETCH(bool, replaceAll);
    // 64 KiB is far smaller than the 12000- or 30000-row page, so the page is styled in the
    // background.
    BackgroundStyler::Threshold = 64 << 10;
    // Replace all puts the caret after the last replacement, near the end:
    // far enough from its first one not to be lexed in order on the spot.
    const QByteArray page = bigPage(replaceAll ? 30000 : 12000);
    TEditForm* form = open("big.html", page);
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    // Not done right after opening, which shows the background pass is really in play.
    QVERIFY(!form->HighlightingDone());
    if (settled)
        settle(form);
    if (!text.isEmpty() || deleted > 0 || replaceAll) {
        const long len = e->SendScintilla(B::SCI_GETLENGTH);
        // The edit point as a fraction of the length: at = 500 puts it in the middle of the
        // document.
        const long pos = len * at / 1000;
        e->SendScintilla(B::SCI_GOTOPOS, pos);
        // The view at the edit point is painted, and so styled, before the change.
        e->viewport()->repaint();
        if (replaceAll) {
            QVERIFY(FindReplace::ReplaceAll(*form, {"td", "th"}) > 0);
            // The restyling from the first replacement on is left to the
            // background pass.
            e->viewport()->repaint();
            QVERIFY(!form->HighlightingDone());
        }
        if (deleted > 0)
            e->SendScintilla(B::SCI_DELETERANGE, pos, deleted);
        if (!text.isEmpty())
            e->SendScintilla(B::SCI_ADDTEXT, text.size(), text.constData());
        // The view follows, then the user jumps to the end and types there.
        e->viewport()->repaint();
        // Ctrl+End, then a typed a, each followed by a synchronous repaint, so the styling done at
        // painting runs between the steps.
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(e, &end);
        e->viewport()->repaint();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(e, &key);
        e->viewport()->repaint();
        // Waits for the background pass to restyle everything the edits touched.
        settle(form);
    }
    QVERIFY(form->HighlightingDone());
    const QByteArray got = styles(form);

    // The same text, lexed in one go by the control itself.
    const QByteArray now = form->TextBytes(0, e->SendScintilla(B::SCI_GETLENGTH));
    // Raised far beyond the reference's size, which leaves its styling to the control.
    // SCI_COLOURISE then lexes the whole text in one call.
    BackgroundStyler::Threshold = 1L << 40;
    TEditForm* reference = open("reference.html", now);
    reference->Editor->SendScintilla(B::SCI_COLOURISE, 0, -1);
    const QByteArray want = styles(reference);
    QCOMPARE(got.size(), want.size());
    // The index of the first differing style, for the failure message. It stays in range because
    // the sizes were found equal above; QCOMPARE returns otherwise.
    const qsizetype differs = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
    QVERIFY2(got == want, qPrintable(QStringLiteral("first difference at %1 of %2").arg(differs).arg(got.size())));
}

void TestHighlighting::farJumpStylesTheViewAtOnce() {
    // 64 KiB against a 40000-row page means background styling, with the ordered pass starting
    // from the top.
    BackgroundStyler::Threshold = 64 << 10;
    TEditForm* form = open("big.html", bigPage(40000));
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(e, &end);
    // The view jumps to the end and is painted.
    e->viewport()->repaint();
    QVERIFY(!form->HighlightingDone());
    // The last rows are styled although the ordered pass is far from them.
    const long len = e->SendScintilla(B::SCI_GETLENGTH);
    // The document ends with a newline, so its last line is empty and two lines up is the last
    // table row. row + 1 is the t of its "<tr>".
    const long row = e->SendScintilla(B::SCI_POSITIONFROMLINE, e->SendScintilla(B::SCI_LINEFROMPOSITION, len) - 2);
    // That position is styled as a tag even though the ordered pass has not reached it.
    QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, row + 1), long(QsciLexerHTML::Tag));
}

void TestHighlighting::cssRolesInStyleElementsAndAttributes_data() {
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("foreground");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << 0xFFFFFF << 0x000000 << false;
    QTest::newRow("dark") << 0x1E1E1E << 0xD0D0D0 << true;
}

void TestHighlighting::cssRolesInStyleElementsAndAttributes() {
    QFETCH(int, background);
    QFETCH(int, foreground);
    QFETCH(bool, dark);
    f->frame->BgColor = background;
    f->frame->FontColor = foreground;
    // An uppercase STYLE tag with an attribute, and a mixed-case Style attribute in single quotes
    // with a comment inside. Both must be recognised as CSS.
    const QByteArray page = "<html><head><STYLE media=\"screen\">\r\n"
                            "p.note { color: red; } /* c1 */\r\n"
                            "</style></head>\r\n"
                            "<body><p Style='margin: 0; /* c2 */'>段落</p></body></html>\r\n";
    TEditForm* form = open("page.html", page);
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    e->viewport()->repaint();
    // Position of the first occurrence of text, searching from from, in the page bytes. These are
    // also the document's bytes.
    auto at = [&](const char* text, int from = 0) { return long(page.indexOf(text, from)); };
    // A ":" occurs first in the style element, so lookups meant for the attribute start here.
    const int attribute = page.indexOf("Style=");
    QCOMPARE(ColourAt(e, at("note")), long(RoleColor(Role::Selector, dark)));
    QCOMPARE(ColourAt(e, at("color")), long(RoleColor(Role::Property, dark)));
    QCOMPARE(ColourAt(e, at("red")), long(RoleColor(Role::Value, dark)));
    QCOMPARE(ColourAt(e, at("c1")), long(RoleColor(Role::Comment, dark)));
    // Braces are plain text in the user's foreground colour.
    QCOMPARE(ColourAt(e, at("{")), long(foreground));
    QCOMPARE(ColourAt(e, at("margin")), long(RoleColor(Role::Property, dark)));
    QCOMPARE(ColourAt(e, at("0;", attribute)), long(RoleColor(Role::Value, dark)));
    QCOMPARE(ColourAt(e, at("c2")), long(RoleColor(Role::Comment, dark)));
    // Punctuation in the attribute is plain text, not the HTML value colour.
    QCOMPARE(ColourAt(e, at(":", attribute)), long(foreground));
    // The markup around keeps the HTML lexer's colours.
    for (const char* markup : {"<html>", "media", "</style>", "Style=", "'>", "段落"}) {
        QVERIFY2(!HasCssColour(e, at(markup)), markup);
    }
    // The attribute name keeps the HTML attribute colour.
    QCOMPARE(ColourAt(e, at("Style")), long(RoleColor(Role::Attribute, dark)));
}

void TestHighlighting::cssColoursAsInACssDocument() {
    // Selectors, functions, strings with an escaped quote, an @media block and a custom property.
    const QByteArray css = "body, h1 > a.cls#id:hover::before, a[type=\"text\"] {\n"
                           "  color: #fff !important; font: 12px/1.5 \"MS Gothic\", sans-serif; /* c */\n"
                           "  background: url(a.png); content: 'a\\'b';\n}\n"
                           "@media screen and (max-width: 600px) { p { margin: 0 } }\n"
                           ":root { --main: red; }\n";
    const QByteArray head = "<html><head><style>\n";
    TEditForm* page = open("page.html", head + css + "</style></head></html>\n");
    TEditForm* sheet = open("sheet.css", css);
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    page->Editor->viewport()->repaint();
    // The sheet is lexed whole, while the page gets its CSS colours from painting.
    sheet->Editor->SendScintilla(B::SCI_COLOURISE, 0, -1);
    // Every byte except spaces and newlines must have the same colour in the page, offset by the
    // head, as in the sheet.
    for (int i = 0; i < css.size(); ++i) {
        if (css[i] == ' ' || css[i] == '\n')
            continue;
        QVERIFY2(ColourAt(page->Editor, head.size() + i) == ColourAt(sheet->Editor, i),
                 qPrintable(QStringLiteral("at %1: %2").arg(i).arg(QString::fromUtf8(css.mid(i, 12)))));
    }
}

void TestHighlighting::endTagTypedEarlyTurnsTheRestToHtml() {
    const QByteArray page = "<style>\np { color: red; }\ndiv { margin: 0; }\n</style>\n<p>text</p>\n";
    TEditForm* form = open("page.html", page);
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    e->viewport()->repaint();
    // "margin" in the second rule, which is CSS before the edit.
    const long margin = page.indexOf("margin");
    QCOMPARE(ColourAt(e, margin), long(RoleColor(Role::Property, false)));

    const QByteArray endTag = "</style>";
    e->SendScintilla(B::SCI_GOTOPOS, long(page.indexOf("div")));
    // A </style> typed before div closes the element early.
    e->SendScintilla(B::SCI_ADDTEXT, endTag.size(), endTag.constData());
    e->viewport()->repaint();
    // What followed the new end tag is markup again: the lexer's colours.
    QVERIFY(!HasCssColour(e, margin + long(endTag.size())));
    QVERIFY(!HasCssColour(e, long(page.indexOf("div") + endTag.size())));
    QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, margin + long(endTag.size())), long(QsciLexerHTML::Default));
    // The rule before the new end tag keeps its CSS colours.
    QVERIFY(HasCssColour(e, long(page.indexOf("color"))));

    // Undo removes the end tag, and the CSS colours come back.
    e->SendScintilla(B::SCI_UNDO);
    e->viewport()->repaint();
    QCOMPARE(ColourAt(e, margin), long(RoleColor(Role::Property, false)));

    // A start tag typed into the text makes what follows CSS.
    const QByteArray startTag = "<style>";
    const long text = page.indexOf("text");
    e->SendScintilla(B::SCI_GOTOPOS, text);
    e->SendScintilla(B::SCI_ADDTEXT, startTag.size(), startTag.constData());
    e->viewport()->repaint();
    // The word text after the new start tag is read as a CSS selector.
    QCOMPARE(ColourAt(e, text + long(startTag.size())), long(RoleColor(Role::Selector, false)));
}

void TestHighlighting::styleElementFinishedAtTheEnd_data() {
    QTest::addColumn<bool>("editedAbove"); // an edit at the top came first, with no paint since
    QTest::newRow("right away") << false;
    QTest::newRow("after an edit above") << true;
}

void TestHighlighting::styleElementFinishedAtTheEnd() {
    QFETCH(bool, editedAbove);
    // The page ends without a line end, in the middle of a start tag.
    TEditForm* form = open("page.html", "<p>x</p>\n<sty");
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    e->viewport()->repaint();
    // Inserted at 0 with no paint afterwards, so an edit above is still pending when the end is
    // typed.
    if (editedAbove)
        e->SendScintilla(B::SCI_INSERTTEXT, 0UL, "<b>");
    const QByteArray typed = "le>p{color:red}";
    // The end is read after the insertion, so the positions below hold in both rows.
    const long end = e->SendScintilla(B::SCI_GETLENGTH);
    e->SendScintilla(B::SCI_GOTOPOS, end);
    e->SendScintilla(B::SCI_ADDTEXT, typed.size(), typed.constData());
    e->viewport()->repaint();
    // "<sty" plus the typed text makes "<style>p{color:red}". The word color lies 6 bytes into the
    // typed text and gets the property colour.
    QCOMPARE(ColourAt(e, end + long(typed.indexOf("color"))), long(RoleColor(Role::Property, false)));
}

void TestHighlighting::onlyHighlightedHtmlGetsCssColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<QByteArray>("text");
    // A style element and a style attribute, 59 bytes in all.
    const QByteArray page = "<style>p { color: red; }</style><p style=\"margin: 0\">x</p>\n";
    QTest::newRow("HTML") << "a.html" << true << page;
    QTest::newRow("HTML, highlighting off") << "a.html" << false << page;
    QTest::newRow("CSS") << "a.css" << true << page;
    QTest::newRow("JavaScript") << "a.js" << true << page;
    QTest::newRow("plain text") << "a.txt" << true << page;
    // A line of over 4 KB: shown cut at display breaks, and HTML left plain.
    QTest::newRow("HTML of one long line") << "a.html" << true << page.trimmed().repeated(100);
}

void TestHighlighting::onlyHighlightedHtmlGetsCssColours() {
    QFETCH(QString, name);
    QFETCH(bool, highlight);
    QFETCH(QByteArray, text);
    f->frame->Highlight = highlight;
    TEditForm* form = open(name, text);
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    // Shows the end, so a document the control lexes itself is coloured all the way through.
    ShowEnd(form->Editor);
    const long len = form->Editor->SendScintilla(B::SCI_GETLENGTH);
    const auto runs = CssRuns(form->Editor);
    // The document counts as coloured if there is more than one run or the one run has a value.
    // CssRuns gives a single run of value 0 when nothing is coloured.
    const bool coloured = runs.size() > 1 || runs.front().second != 0;
    // CSS colours are expected only for highlighted .html files under 4096 bytes. The trimmed page
    // repeated 100 times comes to 5800 bytes.
    const bool html = name.endsWith(u".html") && highlight && len < 4096;
    QCOMPARE(coloured, html);
}

void TestHighlighting::editsKeepTheCssColoursOfColouringInOrder_data() {
    QTest::addColumn<bool>("background"); // lexed in the background, in slices (or by the control)
    QTest::addColumn<int>("at");          // where to edit: a fraction of the length, in thousandths
    QTest::addColumn<QByteArray>("text"); // typed there
    QTest::addColumn<int>("deleted");     // bytes deleted there first
    QTest::addColumn<bool>("settled");    // the first colouring had finished before the edit
    QTest::addColumn<QByteArray>("look"); // text shown after the edit (empty: none)
    for (bool background : {false, true}) {
        const char* mode = background ? "lexed in the background: " : "lexed by the control: ";
        // Prefixes each row name with the mode, so the two sets of rows get distinct names.
        // Returning the QTestData reference lets the columns be chained on.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromUtf8(mode) + name));
        };
        row("as opened") << background << 0 << QByteArray() << 0 << true << QByteArray();
        row("a style element opened at the top")
            << background << 0 << QByteArray("<style>") << 0 << true << QByteArray();
        row("a style element opened between rows")
            << background << 100 << QByteArray("<style>") << 0 << true << QByteArray();
        row("a comment opened between rows") << background << 100 << QByteArray("<!--") << 0 << true << QByteArray();
        row("an end tag in the long style element")
            << background << 901 << QByteArray("</style>") << 0 << true << QByteArray();
        row("a declaration in the long style element")
            << background << 901 << QByteArray("a{b:c}") << 0 << true << QByteArray();
        row("a quote in the middle") << background << 300 << QByteArray("<p style=\"a:'") << 0 << true << QByteArray();
        row("a big deletion") << background << 200 << QByteArray() << 100000 << true << QByteArray();
        row("a style element opened between rows, then a look into the long one")
            << background << 100 << QByteArray("<style>") << 0 << true << QByteArray(".r1500 {");
        row("a style element opened while the first colouring runs")
            << background << 0 << QByteArray("<style>") << 0 << false << QByteArray();
        row("an end tag far ahead of the first colouring")
            << background << 800 << QByteArray("</style>") << 0 << false << QByteArray(".r1500 {");
    }
}

void TestHighlighting::editsKeepTheCssColoursOfColouringInOrder() {
    QFETCH(bool, background);
    QFETCH(int, at);
    QFETCH(QByteArray, text);
    QFETCH(int, deleted);
    QFETCH(bool, settled);
    QFETCH(QByteArray, look);
    // 64 KiB makes cssPage(20000) colour in the background in slices, while 1 << 40 leaves lexing
    // to the control.
    BackgroundStyler::Threshold = background ? 64 << 10 : 1L << 40;
    TEditForm* form = open("big.html", cssPage(20000));
    QsciScintilla* e = form->Editor;
    QVERIFY(QTest::qWaitForWindowExposed(f->frame.get()));
    // Colouring is not finished on opening in either mode.
    QVERIFY(!form->HighlightingDone());
    if (settled) {
        settle(form);
        // Paints the end, so the control's own lexing reaches it too.
        ShowEnd(e);
    }
    if (!text.isEmpty() || deleted > 0) {
        const long len = e->SendScintilla(B::SCI_GETLENGTH);
        // The edit point is moved back to the start of its line, so the text goes in between rows.
        const long pos =
            e->SendScintilla(B::SCI_POSITIONFROMLINE, e->SendScintilla(B::SCI_LINEFROMPOSITION, len * at / 1000));
        e->SendScintilla(B::SCI_GOTOPOS, pos);
        e->viewport()->repaint();
        if (deleted > 0)
            e->SendScintilla(B::SCI_DELETERANGE, pos, deleted);
        if (!text.isEmpty())
            e->SendScintilla(B::SCI_ADDTEXT, text.size(), text.constData());
        e->viewport()->repaint();
        // Jumps to the first occurrence of look, inside the long style element, and paints there.
        if (!look.isEmpty()) {
            e->SendScintilla(B::SCI_GOTOPOS,
                             long(form->TextBytes(0, e->SendScintilla(B::SCI_GETLENGTH)).indexOf(look)));
            e->viewport()->repaint();
        }
        // The user types at the end as well.
        ShowEnd(e);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(e, &key);
        e->viewport()->repaint();
    }
    settle(form);
    ShowEnd(e);
    QVERIFY(form->HighlightingDone());
    const auto got = CssRuns(e);
    // More than 100 runs shows that the page was really coloured.
    QVERIFY(got.size() > 100);

    // The same text coloured in order from its start.
    const QByteArray now = form->TextBytes(0, e->SendScintilla(B::SCI_GETLENGTH));
    // The reference is coloured by the control in order from its start, with no background pass.
    BackgroundStyler::Threshold = 1L << 40;
    TEditForm* reference = open("reference.html", now);
    settle(reference);
    const auto want = CssRuns(reference->Editor);
    QCOMPARE(got.size(), want.size());
    const auto differs = std::mismatch(got.begin(), got.end(), want.begin()).first;
    QVERIFY2(got == want, qPrintable(QStringLiteral("first difference before %1").arg(differs->first)));
}

QTEST_MAIN(TestHighlighting)
#include "tst_highlighting.moc"
