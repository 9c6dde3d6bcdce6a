// Display breaks of very long lines: where they are cut, and that no text
// leaving the editor (save, copy, palettes) ever carries one.
#include "documents/DisplayBreaks.h"
#include "documents/EditForm.h"
#include "support/TestEnv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <Qsci/qsciscintilla.h>
#include <QLabel>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

namespace {
const QByteArray kSep = "\xE2\x80\xA8";

// Minified markup of about `bytes` bytes on one line, Japanese text included.
QByteArray minified(qsizetype bytes) {
    QByteArray out = "<ul>";
    for (int i = 0; out.size() < bytes; ++i)
        out += "<li><a href=\"p" + QByteArray::number(i) + ".html\">ページ" + QByteArray::number(i) + "</a></li>";
    return out + "</ul>";
}
} // namespace

class TestDisplayBreaks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void needed_data();
    void needed();
    void cutPoints();
    void insertThenRemoveGivesTheText_data();
    void insertThenRemoveGivesTheText();
    void savedFileHasNoBreak();
    void copiedAndWrappedTextHasNoBreak();
    void typedLineSeparatorIsKept();
    void undoneDeletionOfABreakIsStillABreak();
    void tagUnderTheCaretAcrossBreaks();
    void statusBarCountsTheFilesLines();

private:
    TEditForm* open(const QByteArray& bytes);
    FrameFixture* f = nullptr;
};

void TestDisplayBreaks::init() {
    f = new FrameFixture;
    f->Start();
}

void TestDisplayBreaks::cleanup() {
    QVERIFY(f->ui.unexpected.isEmpty());
    delete f;
}

TEditForm* TestDisplayBreaks::open(const QByteArray& bytes) {
    if (!WriteFileBytes(f->Path("min.html"), bytes))
        return nullptr;
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(f->Path("min.html"));
    return form;
}

void TestDisplayBreaks::needed_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("needed");
    QTest::newRow("short lines") << QByteArray("<p>a</p>\r\n").repeated(2000) << false;
    QTest::newRow("one long line") << minified(5000) << true;
    QTest::newRow("a long line among short ones") << "<p>\r\n" + minified(5000) + "\n<p>" << true;
    QTest::newRow("exactly the limit") << QByteArray(DisplayBreaks::kLongLine, 'x') << false;
    QTest::newRow("U+2028 in the file") << minified(5000) + kSep << false;
    QTest::newRow("U+2029 in the file") << minified(5000) + "\xE2\x80\xA9" << false;
    QTest::newRow("U+0085 in the file") << minified(5000) + "\xC2\x85" << false;
}

void TestDisplayBreaks::needed() {
    QFETCH(QByteArray, text);
    QFETCH(bool, needed);
    QCOMPARE(DisplayBreaks::Needed(text), needed);
}

void TestDisplayBreaks::cutPoints() {
    // After a '>' once a display line has kPiece bytes.
    std::vector<qsizetype> at;
    const QByteArray text = minified(20000);
    const QByteArray cut = DisplayBreaks::Insert(text, at);
    QVERIFY(at.size() >= 15);
    for (qsizetype offset : at) {
        QCOMPARE(cut.mid(offset, 3), kSep);
        QVERIFY(cut[offset - 1] == '>');
    }
    // No cut point at all: at kLongLine bytes, never inside a character.
    const QByteArray japanese = QByteArray("日本語").repeated(3000); // 3 bytes each, no cut character
    const QByteArray cutJapanese = DisplayBreaks::Insert(japanese, at);
    QVERIFY(!at.empty());
    QVERIFY(QString::fromUtf8(cutJapanese).toUtf8() == cutJapanese); // still valid UTF-8
    QVERIFY(at.front() <= DisplayBreaks::kLongLine + 3);
    // Line ends and short lines stay as they are.
    const QByteArray lines = "a\r\nb\rc\n";
    QCOMPARE(DisplayBreaks::Insert(lines, at), lines);
    QVERIFY(at.empty());
}

void TestDisplayBreaks::insertThenRemoveGivesTheText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("minified") << minified(100000);
    QTest::newRow("long lines with CR LF") << (minified(9000) + "\r\n").repeated(3);
    QTest::newRow("ends on a cut character") << QByteArray(9000, 'x') + ">";
    QTest::newRow("blanks only") << QByteArray(20000, ' ');
}

void TestDisplayBreaks::insertThenRemoveGivesTheText() {
    QFETCH(QByteArray, text);
    std::vector<qsizetype> at;
    const QByteArray cut = DisplayBreaks::Insert(text, at);
    QVERIFY(cut.size() == text.size() + qsizetype(at.size()) * 3);
    QCOMPARE(DisplayBreaks::Find(cut), at);
    QCOMPARE(DisplayBreaks::Remove(cut, at), text);
}

void TestDisplayBreaks::savedFileHasNoBreak() {
    const QByteArray bytes = minified(300000);
    TEditForm* form = open(bytes);
    QVERIFY(form->HasDisplayBreaks());
    QVERIFY(form->Editor->SendScintilla(B::SCI_GETLINECOUNT) > 100); // shown as many lines
    QVERIFY(!form->Modified());
    QCOMPARE(form->Text().toUtf8(), bytes);
    // Typing at the end and saving: the file is the text plus what was typed.
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    QTest::keyClicks(form->Editor, "<p>");
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("min.html")), bytes + "<p>");
    // A file in code page 932 comes back in code page 932.
    const QByteArray sjis = QByteArray("<b>\x83\x79\x81\x5b\x83\x57</b>").repeated(1000);
    TEditForm* other = open(sjis);
    QVERIFY(other->HasDisplayBreaks());
    other->SaveFile(other->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("min.html")), sjis);
    // Short lines: no breaks, as before.
    QVERIFY(!open("<p>short</p>\r\n")->HasDisplayBreaks());
}

void TestDisplayBreaks::copiedAndWrappedTextHasNoBreak() {
    const QByteArray bytes = minified(20000);
    TEditForm* form = open(bytes);
    QVERIFY(form->HasDisplayBreaks());
    // A selection over several display lines, from character to character.
    const long from = form->Editor->SendScintilla(B::SCI_POSITIONAFTER, 499);
    const long to = form->Editor->SendScintilla(B::SCI_POSITIONAFTER, 4999);
    form->Editor->SendScintilla(B::SCI_SETSEL, from, to);
    QVERIFY(!form->SelectedText().contains(QChar(0x2028)));
    form->Editor->copy();
    QVERIFY(!QGuiApplication::clipboard()->text().contains(QChar(0x2028)));
    QVERIFY(bytes.contains(QGuiApplication::clipboard()->text().toUtf8()));
    // Wrapped in a tag pair through the insertion core: the file gets the
    // tags around the text and no break.
    f->frame->SetTagPair("<div>", "</div>");
    f->frame->WrapSelection();
    form->SaveFile(form->windowTitle());
    const QByteArray saved = ReadFileBytes(f->Path("min.html"));
    QVERIFY(!saved.contains(kSep));
    QCOMPARE(saved.size(), bytes.size() + 11);
    QVERIFY(saved.contains("<div>") && saved.contains("</div>"));
}

void TestDisplayBreaks::typedLineSeparatorIsKept() {
    const QByteArray bytes = minified(20000);
    TEditForm* form = open(bytes);
    form->Editor->SendScintilla(B::SCI_DOCUMENTEND);
    form->ReplaceSelection(QString(QChar(0x2028)));
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("min.html")), bytes + kSep);
}

void TestDisplayBreaks::undoneDeletionOfABreakIsStillABreak() {
    const QByteArray bytes = minified(20000);
    TEditForm* form = open(bytes);
    // Backspace at the start of the second display line joins it to the
    // first; undo and redo bring the break back and take it away again.
    const long second = form->Editor->SendScintilla(B::SCI_POSITIONFROMLINE, 1);
    form->Editor->SendScintilla(B::SCI_GOTOPOS, second);
    QTest::keyClick(form->Editor, Qt::Key_Backspace);
    QCOMPARE(form->Text().toUtf8(), bytes);
    form->Editor->SendScintilla(B::SCI_UNDO);
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("min.html")), bytes);
    form->Editor->SendScintilla(B::SCI_REDO);
    form->Editor->SendScintilla(B::SCI_UNDO);
    form->SaveFile(form->windowTitle());
    QCOMPARE(ReadFileBytes(f->Path("min.html")), bytes);
}

void TestDisplayBreaks::statusBarCountsTheFilesLines() {
    const QByteArray line = minified(20000);
    const long chars = long(QString::fromUtf8(line).size()); // no character outside the BMP
    TEditForm* form = open("a\r\n" + line + "\r\nbc");
    QVERIFY(form->HasDisplayBreaks());
    QsciScintilla* e = form->Editor;
    const auto at = [&](long position) {
        e->SendScintilla(B::SCI_GOTOPOS, position);
        form->ShowCaretPos();
        return f->frame->StatusPanels[1]->text();
    };
    const long lines = e->SendScintilla(B::SCI_GETLINECOUNT);
    QVERIFY(lines > 10);
    const long endOfLong = e->SendScintilla(B::SCI_GETLINEENDPOSITION, lines - 2);
    QCOMPARE(at(endOfLong), QString("%1,2").arg(chars + 1));
    QCOMPARE(at(e->SendScintilla(B::SCI_GETLENGTH)), QString("3,3"));
    // The start of the fourth display line of the long line.
    const long fourth = e->SendScintilla(B::SCI_POSITIONFROMLINE, 4);
    const long before = long(QString::fromUtf8(form->Text().toUtf8().left(fourth - 3 * 3)).size()) - 3;
    QCOMPARE(at(fourth), QString("%1,2").arg(before + 1));
    // A line end typed in the long line, then taken back.
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(at(e->SendScintilla(B::SCI_GETLENGTH)), QString("3,4"));
    QCOMPARE(at(e->SendScintilla(B::SCI_GETLINEENDPOSITION, e->SendScintilla(B::SCI_GETLINECOUNT) - 2)),
             QString("%1,3").arg(chars - before + 1));
    e->SendScintilla(B::SCI_UNDO);
    QCOMPARE(at(endOfLong), QString("%1,2").arg(chars + 1));
    // A break deleted joins two display lines of the same file line.
    e->SendScintilla(B::SCI_GOTOPOS, fourth);
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(at(e->SendScintilla(B::SCI_GETLENGTH)), QString("3,3"));
}

void TestDisplayBreaks::tagUnderTheCaretAcrossBreaks() {
    // Tags everywhere, so that breaks fall inside some of them.
    QByteArray text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "<a href=\"page" + QByteArray::number(i) + ".html\" title=\"リンク\">" + QByteArray::number(i) + "</a>";
    TEditForm* form = open(text);
    QVERIFY(form->HasDisplayBreaks());
    QsciScintilla* e = form->Editor;
    const long len = e->SendScintilla(B::SCI_GETLENGTH);
    int checked = 0;
    for (long pos = 0; pos < len; pos += 97) {
        e->SendScintilla(B::SCI_SETEMPTYSELECTION, pos);
        const long caret = e->SendScintilla(B::SCI_GETCURRENTPOS);
        const std::optional<StartTag> tag = form->StartTagAtCaret();
        if (!tag)
            continue;
        QVERIFY(tag->start <= caret && caret <= tag->end);
        const QByteArray bytes = form->TextBytes(tag->start, tag->end);
        QVERIFY2(bytes.startsWith("<a href=\"page") && bytes.endsWith("\">") && text.contains(bytes),
                 bytes.constData());
        QCOMPARE(tag->attributes.size(), 2);
        QVERIFY(tag->attributes[0].value.startsWith("page"));
        QCOMPARE(tag->attributes[1].value, QString("リンク"));
        ++checked;
    }
    QVERIFY(checked > 100);
}

QTEST_MAIN(TestDisplayBreaks)
#include "tst_displaybreaks.moc"
