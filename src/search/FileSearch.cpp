/*
 * Lists the files to search and finds a literal text or a regular expression in them. Each match
 * becomes a line, a column and a shown piece of its line, and matches can be replaced in a text or
 * on disk. TextMatcher holds the rule of one search. FindMatches and ReplaceMatches both walk it
 * with Next, starting each search after the end of the last match. Files go through readDocument,
 * which sorts them into unreadable, too large, binary or decoded text.
 */
#include "search/FileSearch.h"

#include "documents/FileRules.h"
#include "platform/FileReader.h"
#include "platform/FileWriter.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>

namespace larkspur {

// Empty pieces are dropped twice, by the split ("a;;b") and again after trimming ("a; ;b"), so " ;
// " gives an empty list.
QStringList SplitPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QStringList ListFiles(const QString& folder, const QStringList& patterns, bool subfolders) {
    QStringList files;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    QDirIterator it(folder, patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns, QDir::Files,
                    subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << QDir::cleanPath(it.next());
    // The iterator's order is not fixed, so the paths are sorted to list the results the same way
    // every time.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {
// Either half of a surrogate pair counts as a word character, so whole-word search treats any
// character outside the basic plane as part of a word.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.isSurrogate(); }

// A line ends at LF, at CR not followed by LF (CR LF counts once, at its CR).
bool endsLine(QStringView text, qsizetype i) {
    const QChar c = text[i];
    // For "a\r\nb" the CR at index 1 returns false and the LF at index 2 returns true, so the next
    // line starts at index 3.
    return c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'));
}

// Lines longer than this are shown clipped around the match.
constexpr qsizetype kShownLine = 200;
constexpr qsizetype kShownBefore = 60;
} // namespace

TextMatcher::TextMatcher(const FindInFilesOptions& options)
    : replace_(options.replaceText), cs_(options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive),
      regex_(options.regularExpression), wholeWord_(options.wholeWord) {
    if (options.findText.isEmpty()) {
        error_ = QStringLiteral("検索する文字列を入力してください。");
        return;
    }
    if (regex_) {
        QRegularExpression::PatternOptions o = QRegularExpression::MultilineOption;
        if (!options.matchCase)
            o |= QRegularExpression::CaseInsensitiveOption;
        re_ = QRegularExpression(options.findText, o);
        if (!re_.isValid())
            error_ = QStringLiteral("正規表現が正しくありません: %1").arg(re_.errorString());
        else
            re_.optimize();
    } else {
        literal_ = options.findText;
    }
}

bool TextMatcher::wordBoundsFit(QStringView text, TextRange m) const {
    if (!wholeWord_)
        return true;
    const qsizetype end = m.start + m.length;
    // A match at the very start or end of the text has no neighbour on that side and fits there.
    // For example, "cat" in "cats" fails because the 's' at its end is a word character.
    return (m.start == 0 || !isWordChar(text[m.start - 1])) && (end >= text.size() || !isWordChar(text[end]));
}

TextRange TextMatcher::Next(QStringView text, qsizetype from) const {
    if (!error_.isEmpty())
        return {};
    while (from <= text.size()) {
        TextRange m;
        if (regex_) {
            const QRegularExpressionMatch found = re_.match(text, from);
            if (!found.hasMatch())
                return {};
            m = {found.capturedStart(), found.capturedLength()};
            if (m.length == 0) {
                // An empty match is passed over by searching again one unit on. Without this, the
                // loop would find the same empty match forever.
                from = m.start + 1;
                continue;
            }
        } else {
            const qsizetype at = text.indexOf(literal_, from, cs_);
            if (at < 0)
                return {};
            m = {at, literal_.size()};
        }
        if (wordBoundsFit(text, m))
            return m;
        // A match that fails the word test is retried one unit on, not after its end, so a fitting
        // match that overlaps the rejected one is still found.
        from = m.start + 1;
    }
    return {};
}

QString TextMatcher::Replacement(QStringView text, TextRange match) const {
    // Only a regular expression whose replace text has a backslash needs its groups. Otherwise the
    // replace text is returned as it stands.
    if (!regex_ || !replace_.contains(u'\\'))
        return replace_;
    const QRegularExpressionMatch found = re_.match(text, match.start, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption);
    QString out;
    for (qsizetype i = 0; i < replace_.size(); ++i) {
        const QChar c = replace_[i];
        if (c == u'\\' && i + 1 < replace_.size()) {
            const QChar n = replace_[i + 1];
            if (n.isDigit()) {
                // Only one digit is read, so "\12" is group 1 followed by "2". A group that took
                // no part gives an empty string.
                out += found.captured(n.digitValue());
                ++i;
                continue;
            }
            if (n == u'\\') {
                out += n;
                ++i;
                continue;
            }
        }
        // Any other backslash, including one at the very end, is kept as it is.
        out += c;
    }
    return out;
}

std::vector<LineMatch> FindMatches(QStringView text, const TextMatcher& matcher) {
    std::vector<LineMatch> out;
    int line = 1;
    // Scanned up to `scanned`: the line there starts at `lineStart` and
    // holds `pairs` surrogate pairs before it (a pair is one character).
    qsizetype lineStart = 0, scanned = 0, pairs = 0;
    // scanTo only moves forward, and matches come in order, so the text is scanned once however
    // many matches it holds.
    auto scanTo = [&](qsizetype to) {
        for (; scanned < to; ++scanned) {
            if (endsLine(text, scanned)) {
                ++line;
                lineStart = scanned + 1;
                pairs = 0;
            } else if (text[scanned].isLowSurrogate()) {
                ++pairs;
            }
        }
    };
    for (TextRange m = matcher.Next(text, 0); m.start >= 0; m = matcher.Next(text, m.start + m.length)) {
        scanTo(m.start);
        LineMatch r;
        r.line = line;
        // Pairs count as one column. With a match 5 units into its line and one pair before it,
        // the column is 5 - 1 + 1 = 5.
        r.column = int(m.start - lineStart - pairs + 1);
        r.offset = m.start;
        r.length = m.length;
        // The shown piece: the whole line when short, else from a little
        // before the match; never looking further than it shows.
        const qsizetype from = m.start - lineStart > kShownBefore + 20 ? m.start - kShownBefore : lineStart;
        qsizetype to = from;
        const qsizetype limit = std::min(text.size(), from + kShownLine);
        while (to < limit && text[to] != u'\r' && text[to] != u'\n')
            ++to;
        const bool cutFront = from > lineStart;
        // The back gets an ellipsis only when the piece stopped at the 200-unit limit and the line
        // goes on after it.
        const bool cutBack = to == from + kShownLine && to < text.size() && text[to] != u'\r' && text[to] != u'\n';
        r.lineText = (cutFront ? QStringLiteral("…") : QString()) + text.sliced(from, to - from).toString() +
                     (cutBack ? QStringLiteral("…") : QString());
        // The front ellipsis is one unit long, so it moves the match one unit on.
        r.matchInLine = m.start - from + (cutFront ? 1 : 0);
        out.push_back(std::move(r));
        // A match over line ends (a regular expression) moves the lines on.
        scanTo(m.start + m.length);
    }
    return out;
}

namespace {
struct ReadDocument {
    FileStatus status = FileStatus::Unreadable;
    DecodedText decoded;
};

ReadDocument readDocument(const QString& path) {
    ReadDocument r;
    FileReadResult read = ReadWholeFile(path, kMaxDocumentBytes);
    if (read.status == ReadStatus::TooLarge) {
        r.status = FileStatus::TooLarge;
        return r;
    }
    if (read.status != ReadStatus::Ok)
        return r;
    if (LooksBinary(read.bytes)) {
        r.status = FileStatus::Binary;
        return r;
    }
    const qsizetype size = read.bytes.size();
    r.decoded = TextCodec::decodeDocument(std::move(read.bytes));
    // More than a quarter of the bytes with no character makes the file binary. For example, 300
    // unmapped bytes of 1000 give 1200 > 1000.
    r.status = r.decoded.unmappedBytes * 4 > size ? FileStatus::Binary : FileStatus::Searched;
    return r;
}
} // namespace

FileText ReadTextFile(const QString& path) {
    ReadDocument read = readDocument(path);
    FileText t;
    t.status = read.status;
    if (read.status == FileStatus::Searched)
        t.text = QString::fromUtf8(read.decoded.utf8);
    return t;
}

FileMatches SearchFile(const QString& path, const TextMatcher& matcher, const QString* openText) {
    FileMatches r;
    r.path = path;
    if (openText) {
        r.matches = FindMatches(*openText, matcher);
        return r;
    }
    const FileText file = ReadTextFile(path);
    r.status = file.status;
    if (file.status == FileStatus::Searched)
        r.matches = FindMatches(file.text, matcher);
    return r;
}

QString ReplaceMatches(QStringView text, const TextMatcher& matcher, int& count) {
    count = 0;
    QString out;
    qsizetype done = 0;
    for (TextRange m = matcher.Next(text, 0); m.start >= 0; m = matcher.Next(text, m.start + m.length)) {
        // Space is reserved only at the first match, so a text with no match is returned without
        // building `out`. The extra eighth leaves room for longer replacements.
        if (count == 0)
            out.reserve(text.size() + text.size() / 8);
        out += text.sliced(done, m.start - done);
        out += matcher.Replacement(text, m);
        // The next search starts at the end of this match, so matches never overlap and replaced
        // text is never searched again.
        done = m.start + m.length;
        ++count;
    }
    if (count == 0)
        return text.toString();
    out += text.sliced(done);
    return out;
}

FileReplaceResult ReplaceInFile(const QString& path, const TextMatcher& matcher) {
    FileReplaceResult r;
    ReadDocument read = readDocument(path);
    if (read.status != FileStatus::Searched) {
        r.error = QStringLiteral("ファイル %1 は開けません").arg(path);
        return r;
    }
    const QString before = QString::fromUtf8(read.decoded.utf8);
    const QString after = ReplaceMatches(before, matcher, r.count);
    // With no match the file is not written at all, so its bytes stay as they were.
    if (r.count == 0)
        return r;
    const DecodedText& d = read.decoded;
    const SaveBytes bytes =
        EncodeForSave(after.toUtf8(), d.encoding, d.bom, d.unmappedBytes > 0, &d.origins, path);
    const FileWriteResult written = WriteWholeFile(path, bytes.bytes);
    if (!written.ok) {
        r.error = CannotWriteMessage(path, written.error);
        r.count = 0;
        return r;
    }
    r.switchedToUtf8 = bytes.switchedToUtf8;
    return r;
}

} // namespace larkspur
