// Find and replace in files, the pure part: matching rules, line numbers and
// columns, encodings, files skipped, the file walk, and replacement that
// keeps every byte outside the matches.
#include "search/FileSearch.h"
#include "search/SearchJob.h"
#include "platform/TextCodec.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace larkspur;

// Qt Test cases for file search and replace, working on files in temporary folders and on strings.
class TestFileSearch : public QObject {
    Q_OBJECT
private:
    // Produces test input in code page 932 from readable source text.
    static QByteArray cp932(const QString& s) { return TextCodec::fromQString(s, TextEncoding::Cp932).bytes; }
    // Formats the matches as line:column pairs separated by commas, the same form as the expected
    // column of search_data.
    static QString found(const std::vector<LineMatch>& matches) {
        QStringList out;
        for (const LineMatch& m : matches)
            out << QStringLiteral("%1:%2").arg(m.line).arg(m.column);
        return out.join(u',');
    }

private Q_SLOTS:
    void search_data();
    void search();
    void lineTextIsClippedAroundTheMatch();
    void skippedFiles_data();
    void skippedFiles();
    void patternsAndSubfolders_data();
    void patternsAndSubfolders();
    void replaceKeepsTheRestOfTheFile_data();
    void replaceKeepsTheRestOfTheFile();
    void regexReplacementUsesGroups();
    void badRegexIsAnError();
    void jobCountsAndSearchesOpenTexts();
};

// Each row is a file's bytes, the search options, and the expected 1-based positions of the
// matches.
void TestFileSearch::search_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("expected"); // line:column of each match
    // Columns count from 1. In <TD><td> the two matches start at offsets 1 and 5, so columns 2 and
    // 6.
    QTest::newRow("case ignored") << QByteArray("<TD><td>") << "td" << false << false << false << "1:2,1:6";
    QTest::newRow("match case") << QByteArray("<TD><td>") << "td" << true << false << false << "1:6";
    // tdx is no whole word, so only the second td matches, at offset 6, column 7.
    QTest::newRow("whole word skips tdx") << QByteArray("<tdx><td>") << "td" << false << true << false << "1:7";
    // Because the underscore counts as a word character, a_td holds no whole td. Only the later td
    // matches, at column 6.
    QTest::newRow("whole word: underscore is a word character")
        << QByteArray("a_td td") << "td" << false << true << false << "1:6";
    // b22 starts at offset 3 and c333 at offset 7. The a1 does not match, since it has a single
    // digit.
    QTest::newRow("regex") << QByteArray("a1 b22 c333") << "[a-z]\\d{2,}" << false << false << true << "1:4,1:8";
    QTest::newRow("regex ^ per line") << QByteArray("x ab\nab\r\nab") << "^ab" << false << false << true << "2:1,3:1";
    QTest::newRow("regex text is literal without regex")
        << QByteArray("a.c abc") << "a.c" << false << false << false << "1:1";
    QTest::newRow("regex over a line end moves the lines on")
        << QByteArray("a\nb\nx a") << "a\\nb|x" << false << false << true << "1:1,3:1";
    QTest::newRow("LF lines") << QByteArray("a\nb\nfoo bar foo") << "foo" << true << false << false << "3:1,3:9";
    QTest::newRow("CRLF lines") << QByteArray("a\r\nb\r\n  foo") << "foo" << true << false << false << "3:3";
    // A lone CR ends a line, just as LF and CR LF do.
    QTest::newRow("CR lines") << QByteArray("a\rb\rfoo") << "foo" << true << false << false << "3:1";
    // Columns count characters, not bytes. "<p>日本語の" is seven characters, so 検索 is at column 8 in
    // every encoding below.
    QTest::newRow("Japanese, UTF-8") << QString("<p>日本語の検索</p>\r\n検索").toUtf8() << "検索" << false << false << false
                                     << "1:8,2:1";
    QTest::newRow("Japanese, Shift_JIS") << cp932("<p>日本語の検索</p>\r\n検索") << "検索" << false << false << false
                                         << "1:8,2:1";
    QTest::newRow("Japanese, EUC-JP") << TextCodec::encode(QString("<p>日本語の検索</p>\r\n検索").toUtf8(),
                                                           TextEncoding::EucJp).bytes
                                      << "検索" << false << false << false << "1:8,2:1";
    QTest::newRow("Japanese, ISO-2022-JP") << TextCodec::encode(QString("<p>日本語の検索</p>\r\n検索").toUtf8(),
                                                                TextEncoding::Iso2022Jp).bytes
                                           << "検索" << false << false << false << "1:8,2:1";
    // The BOM is put in front so the file is detected as UTF-16.
    QTest::newRow("Japanese, UTF-16") << QByteArray("\xff\xfe") + TextCodec::encode(QString("<p>検索</p>").toUtf8(),
                                                                                 TextEncoding::Utf16Le).bytes
                                      << "検索" << false << false << false << "1:4";
    // The emoji takes two UTF-16 units in a QString but counts as a single column, so x is at
    // column 2.
    QTest::newRow("a character beyond 16 bits counts once")
        << QString("😀x").toUtf8() << "x" << true << false << false << "1:2";
}

// Writes the row's bytes to a file, builds the matcher, and checks that it has no error. It then
// searches the file and compares the positions.
void TestFileSearch::search() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, regex);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    QVERIFY(WriteFileBytes(path, bytes));
    FindInFilesOptions o;
    o.findText = find;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    o.regularExpression = regex;
    const TextMatcher matcher(o);
    QCOMPARE(matcher.Error(), QString());
    const FileMatches r = SearchFile(path, matcher);
    QCOMPARE(int(r.status), int(FileStatus::Searched));
    QCOMPARE(found(r.matches), expected);
}

// The long line is cut around the match for display, while the column still counts in the full
// line.
void TestFileSearch::lineTextIsClippedAroundTheMatch() {
    FindInFilesOptions o;
    o.findText = QStringLiteral("needle");
    // 1000 a's, the needle, then 1000 b's, followed by a short second line.
    const QString text = QString(1000, u'a') + QStringLiteral("needle") + QString(1000, u'b') + QStringLiteral("\nshort needle");
    const std::vector<LineMatch> m = FindMatches(text, TextMatcher(o));
    QCOMPARE(int(m.size()), 2);
    // The display keeps 60 characters before the match and 134 after it, 200 in all with the
    // needle, marking each cut with an ellipsis.
    QCOMPARE(m[0].lineText, QStringLiteral("…") + QString(60, u'a') + QStringLiteral("needle") + QString(134, u'b') +
                                QStringLiteral("…"));
    // matchInLine points into the clipped text: 61, after the ellipsis and the 60 a's.
    QCOMPARE(m[0].lineText.mid(m[0].matchInLine, m[0].length), QStringLiteral("needle"));
    QCOMPARE(m[0].column, 1001);
    QCOMPARE(m[1].lineText, QStringLiteral("short needle"));
    // A short line is not clipped, and the match starts after "short ", at index 6.
    QCOMPARE(m[1].matchInLine, 6);
}

// Rows of bytes and the status the search should give, Binary or Searched.
void TestFileSearch::skippedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // The explicit length keeps the NUL and the bytes after it. A NUL near the start marks the
    // file as binary.
    QTest::newRow("NUL byte at the start") << QByteArray("word\0word", 9) << int(FileStatus::Binary);
    // The NUL comes after 9000 bytes, beyond the first 8 KB that are checked, so the file is
    // searched as text.
    QTest::newRow("NUL after 8 KB is text") << QByteArray(9000, 'a') + QByteArray("\0", 1) + "word"
                                            << int(FileStatus::Searched);
    // 40 bytes that are no character against 4 that are mark the file as binary.
    QTest::newRow("mostly no characters") << QByteArray(40, '\xFF') + "word" << int(FileStatus::Binary);
    // A single bad byte among about 45 still leaves the file as text.
    QTest::newRow("a few bad bytes is text") << QByteArray("word \xFF ") + QByteArray(40, 'a')
                                             << int(FileStatus::Searched);
}

void TestFileSearch::skippedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.html");
    QVERIFY(WriteFileBytes(path, bytes));
    FindInFilesOptions o;
    o.findText = QStringLiteral("word");
    QCOMPARE(int(SearchFile(path, TextMatcher(o)).status), status);
}

// Patterns are separated by semicolons, with or without a space after them. Subfolders decide
// whether sub/d.html is reached.
void TestFileSearch::patternsAndSubfolders_data() {
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("html with subfolders") << "*.html;*.htm" << true << QStringList{"a.html", "b.htm", "sub/d.html"};
    QTest::newRow("html without subfolders") << "*.html; *.htm" << false << QStringList{"a.html", "b.htm"};
    QTest::newRow("text files") << "*.txt" << true << QStringList{"c.txt"};
    // An empty pattern list matches every file. Without subfolders the file in sub is left out.
    QTest::newRow("no pattern: every file") << "" << false << QStringList{"a.html", "b.htm", "c.txt"};
}

void TestFileSearch::patternsAndSubfolders() {
    QFETCH(QString, patterns);
    QFETCH(bool, subfolders);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("sub"));
    // Every file holds just "x", since only the names matter here.
    for (const char* name : {"a.html", "b.htm", "c.txt", "sub/d.html"})
        QVERIFY(WriteFileBytes(dir.filePath(name), "x"));
    QStringList got;
    // The comparison is order-sensitive, so ListFiles must give the top folder's files by name
    // first, then the subfolder's.
    for (const QString& f : ListFiles(dir.path(), SplitPatterns(patterns), subfolders))
        got << QDir(dir.path()).relativeFilePath(f);
    QCOMPARE(got, expected);
}

// Each row gives the file name, its bytes before, the find and replace strings, and the exact
// bytes expected after the replacement.
void TestFileSearch::replaceKeepsTheRestOfTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QByteArray>("after");
    // 0x8790 is the NEC code of ≒ (0x81E0 the JIS one): it goes back as it came.
    const QByteArray nec("\x87\x90", 2);
    // The CR LF line ends and the NEC code between the matches must come out unchanged.
    QTest::newRow("Shift_JIS, CR LF, NEC code kept")
        << "p.html" << cp932("<p>日本語</p>\r\n") + nec + cp932("\r\n日本語\r\n") << "日本語"
        << "検索" << cp932("<p>検索</p>\r\n") + nec + cp932("\r\n検索\r\n");
    // In an .html file a character code page 932 cannot hold is written as a reference, and the
    // file stays code page 932.
    QTest::newRow("Shift_JIS HTML: a character it cannot hold becomes a reference")
        << "p.html" << cp932("<p>cafe 日本</p>\n") << "cafe"
        << "café" << cp932("<p>caf&#xE9; 日本</p>\n");
    // The BOM, the LF line ends and the FF byte inside the comment all survive the replacement.
    QTest::newRow("UTF-8 with BOM and LF, a bad byte kept")
        << "p.css" << QByteArray("\xEF\xBB\xBFp { color: red }\n/* \xFF */\nred\n") << "red"
        << "青" << QByteArray("\xEF\xBB\xBFp { color: 青 }\n/* \xFF */\n青\n");
    QTest::newRow("EUC-JP page stays EUC-JP")
        << "e.html" << TextCodec::encode(QString("<p>日本語</p>\n").toUtf8(), TextEncoding::EucJp).bytes << "日本語"
        << "検索" << TextCodec::encode(QString("<p>検索</p>\n").toUtf8(), TextEncoding::EucJp).bytes;
    // A .txt file gets no references, so the whole file is rewritten as UTF-8, without a BOM.
    QTest::newRow("Shift_JIS text file: written as UTF-8 rather than lose a character")
        << "p.txt" << cp932("日本 cafe\r\n") << "cafe" << "café" << QString("日本 café\r\n").toUtf8();
}

// Writes the bytes, replaces with case matched, and checks the file's bytes afterwards. It also
// checks that only the .txt row reports a switch to UTF-8.
void TestFileSearch::replaceKeepsTheRestOfTheFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(WriteFileBytes(path, before));
    FindInFilesOptions o;
    o.findText = find;
    o.replaceText = replace;
    o.matchCase = true;
    const FileReplaceResult r = ReplaceInFile(path, TextMatcher(o));
    QCOMPARE(r.error, QString());
    QVERIFY(r.count > 0);
    QCOMPARE(ReadFileBytes(path), after);
    QCOMPARE(r.switchedToUtf8, name.endsWith(".txt"));
}

void TestFileSearch::regexReplacementUsesGroups() {
    FindInFilesOptions o;
    o.findText = QStringLiteral("<(b|i)>");
    o.replaceText = QStringLiteral("<\\1 class=\"x\">\\\\");
    o.regularExpression = true;
    int count = 0;
    // Each tag gains the class, with one literal backslash after it, and the text between the tags
    // is kept.
    QCOMPARE(ReplaceMatches(u"<b>a<i>", TextMatcher(o), count), QStringLiteral("<b class=\"x\">\\a<i class=\"x\">\\"));
    // The count goes out through the reference argument: one for each match replaced.
    QCOMPARE(count, 2);
}

void TestFileSearch::badRegexIsAnError() {
    FindInFilesOptions o;
    o.findText = QStringLiteral("a(");
    o.regularExpression = true;
    // Only the message's fixed prefix is compared, since the rest depends on the regex.
    QVERIFY(TextMatcher(o).Error().startsWith(QStringLiteral("正規表現が正しくありません: ")));
    o.findText.clear();
    // An empty find text gives its own message, even with the regular expression option on.
    QCOMPARE(TextMatcher(o).Error(), QStringLiteral("検索する文字列を入力してください。"));
}

// There are five files. a has two matches and b none. c holds a NUL and is skipped. d is searched
// through the open text, which has one match. e is over the size limit and is skipped.
void TestFileSearch::jobCountsAndSearchesOpenTexts() {
    QTemporaryDir dir;
    QVERIFY(WriteFileBytes(dir.filePath("a.html"), "word word"));
    QVERIFY(WriteFileBytes(dir.filePath("b.html"), "nothing"));
    QVERIFY(WriteFileBytes(dir.filePath("c.html"), QByteArray("word\0", 5)));
    QVERIFY(WriteFileBytes(dir.filePath("d.html"), "nothing on disk"));
    // Over the document limit: a sparse file, never read.
    QFile big(dir.filePath("e.html"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // The file is resized to one byte over 2^30, past the limit, without any data being written.
    QVERIFY(big.resize((qint64(1) << 30) + 1));
    big.close();
    FindInFilesOptions o;
    o.folder = dir.path();
    o.findText = QStringLiteral("word");
    // The open text is keyed by the cleaned path, so it stands in for what d.html holds on disk.
    SearchJob job(o, {{QDir::cleanPath(dir.filePath("d.html")), QStringLiteral("a word typed")}});
    QSignalSpy finished(&job, &SearchJob::Finished);
    job.Start();
    // The job runs apart from the test, so the test waits up to 60 seconds for a single Finished
    // signal.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    const SearchSummary& s = job.Summary();
    // Skipped files are still counted among the files: 5 in all, 2 with matches, 3 matches and 2
    // skipped.
    QCOMPARE(s.files, 5);
    QCOMPARE(s.filesWithMatches, 2);
    QCOMPARE(s.matches, 3);
    QCOMPARE(s.skipped, 2);
    QVERIFY(!s.stopped);
    QCOMPARE(int(job.Results().size()), 2);
    // The results come in file order, so the second is d.html, found through its open text.
    QCOMPARE(QFileInfo(job.Results()[1].path).fileName(), QStringLiteral("d.html"));
}

QTEST_MAIN(TestFileSearch)
#include "tst_filesearch.moc"
