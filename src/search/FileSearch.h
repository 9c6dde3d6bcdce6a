// Find and replace in the files of a folder: the pure part, with no window.
//
// Files are read with the documents' own rules (platform/FileReader, the
// document limit, TextCodec::decodeDocument), so a word is found in UTF-8
// and code page 932 files alike, and a replaced file is written as a save
// writes it (documents/FileRules' EncodeForSave): its encoding, byte-order
// mark and line ends kept, every byte outside the matches as it was.
#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace larkspur {

struct FindInFilesOptions {
    QString folder;
    QString patterns = QStringLiteral("*.html;*.htm;*.css;*.js");
    bool subfolders = true;
    QString findText;
    QString replaceText;
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

// "*.html; *.htm" → {"*.html", "*.htm"}; empty means every file.
QStringList SplitPatterns(const QString& patterns);

// The files to search, sorted by path: regular files (links to them too)
// whose names fit a pattern, in `folder` and, with `subfolders`, below it
// (links to folders are not followed, so no loop).
QStringList ListFiles(const QString& folder, const QStringList& patterns, bool subfolders);

// A match in a text: [start, start + length) in UTF-16 units.
struct TextRange {
    qsizetype start = -1;
    qsizetype length = 0;
};

// The matching rule of one search: a literal text or a regular expression,
// with or without case, whole words only (no letter, digit or underscore
// right before or after the match).
class TextMatcher {
public:
    explicit TextMatcher(const FindInFilesOptions& options);
    // Empty when the search can run; else why not, in Japanese.
    QString Error() const { return error_; }
    // The first match at or after `from`; start -1 when none. Empty matches
    // of a regular expression are passed over.
    TextRange Next(QStringView text, qsizetype from) const;
    // What replaces the match: the replace text, in which a regular
    // expression's \0 to \9 stand for its groups and \\ for a backslash.
    QString Replacement(QStringView text, TextRange match) const;

private:
    bool wordBoundsFit(QStringView text, TextRange match) const;
    QRegularExpression re_;
    QString literal_;
    QString replace_;
    Qt::CaseSensitivity cs_ = Qt::CaseInsensitive;
    bool regex_ = false;
    bool wholeWord_ = false;
    QString error_;
};

// One match as the results list shows it.
struct LineMatch {
    int line = 0;    // from 1
    int column = 0;  // from 1, in characters
    qsizetype offset = 0; // of the match in the whole text, UTF-16 units
    qsizetype length = 0;
    QString lineText; // the line, clipped around the match when long
    qsizetype matchInLine = 0; // the match's place in lineText
};

// Every match of the text, in order; a line ends at CR LF, CR or LF.
std::vector<LineMatch> FindMatches(QStringView text, const TextMatcher& matcher);

// Why a file was not searched.
enum class FileStatus { Searched, Binary, TooLarge, Unreadable };

struct FileText {
    FileStatus status = FileStatus::Unreadable;
    QString text;
};

// Reads a file as a document is read. Binary files (a NUL byte in the
// first 8 KB, or bytes of which a quarter are no character) are not text.
FileText ReadTextFile(const QString& path);

struct FileMatches {
    QString path;
    FileStatus status = FileStatus::Searched;
    std::vector<LineMatch> matches;
};

// Searches one file; `openText`, when given, is its text in an open window,
// searched instead of the file.
FileMatches SearchFile(const QString& path, const TextMatcher& matcher, const QString* openText = nullptr);

// The text with every match replaced (each search goes on after the match);
// `count` receives the number of replacements.
QString ReplaceMatches(QStringView text, const TextMatcher& matcher, int& count);

struct FileReplaceResult {
    int count = 0;
    QString error; // empty when written (or nothing to replace)
    bool switchedToUtf8 = false;
};

// Replaces the matches in a file on disk and writes it as a save would.
FileReplaceResult ReplaceInFile(const QString& path, const TextMatcher& matcher);

} // namespace larkspur
