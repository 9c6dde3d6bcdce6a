// INI files with the Windows private-profile rules.
//
// IniDocument is the pure part: it parses and edits the bytes of one file.
// Reads follow the lexical and lookup rules of the private-profile functions
// (first "]" ends a section name, ";" lines are comments, first section and
// first key win, names compare without regard to case, values are trimmed and
// lose one pair of matching quotes, at most 2047 bytes come back). Writes edit
// the text in place: every untouched line keeps its bytes.
//
// IniFile binds a document to a path: reads see the file as it is on disk
// (it is read again when it changes), writes are kept until UpdateFile(),
// which replaces the file through a temporary file so that it is never left
// half-written.
#pragma once

#include "platform/FileStamp.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace larkspur {

class IniDocument {
public:
    static constexpr int kMaxValueBytes = 2047;

    IniDocument() = default;
    explicit IniDocument(const QByteArray& bytes);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // True when the section holds at least one key (a "k=" line counts).
    bool SectionExists(const QString& section) const;
    QStringList ReadSection(const QString& section) const; // key names, duplicates included
    QStringList ReadSections() const;
    // A numbered list: the values of keys "0", "1", ... of a section, ending
    // at the first empty or missing value.
    QStringList ReadList(const QString& section) const;
    struct NumberedValue {
        int key; // the number the value is stored under
        QString value;
    };
    // The same list, except that a value of blanks only (which reads as
    // empty) is passed over instead of ending it; a missing key or a value
    // with nothing after "=" still ends it.
    QList<NumberedValue> ReadListSkippingBlanks(const QString& section) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    QByteArray Bytes() const;
    TextEncoding Encoding() const { return encoding_; }

    // The integer rule of INI values: optional sign, decimal digits, or
    // hexadecimal after 0x, 0X or $ (up to 8 digits, two's complement).
    static std::optional<int> ParseInteger(const QString& text);

private:
    enum class Kind { Blank, Section, Key, Comment, Other };
    struct Line {
        QByteArray raw; // without its line end
        QByteArray eol; // "\r\n", "\r", "\n" or empty for a last line without one
        Kind kind = Kind::Blank;
        QString name;       // section or key name as written (trimmed)
        QString folded;     // name folded for comparison
        int valueStart = 0; // byte offset of the value in raw (Key lines)
    };
    // The lines before the first section header, or one section: its header
    // (line 0) and the lines up to the next header. A write edits only its
    // own block, so a save of many keys costs time linear in the file.
    struct Block {
        std::vector<Line> lines;
        // Folded key name -> line of its first occurrence; kept only for
        // blocks of many keys (most sections hold a few, which a scan finds
        // faster than a table costs to build).
        QHash<QString, int> keys;
        int keyCount = 0;
        int lastEntry = 0; // the last key or other line (or the header): new keys go after it
    };
    static constexpr int kKeysScanned = 8;
    // The line of the first key `folded` in the block, or -1.
    static int keyLine(const Block& block, const QString& folded);

    QList<NumberedValue> readNumbered(const QString& section, bool skipBlanks) const;
    void parse(const QByteArray& bytes);
    void classify(Line& line) const;
    void index(Block& block) const;
    void reindex();
    const Block* findSection(const QString& folded) const;
    QByteArray encodeText(const QString& text);
    QByteArray rawValue(const Line& line) const;
    Line makeLine(QByteArray raw) const;
    // Gives the document's last line a line end before lines are added after it.
    void endLastLine();

    std::vector<Block> blocks_;        // blocks_[0] holds the lines before any section
    QHash<QString, int> firstSection_; // folded name -> block of its first occurrence
    bool reencoded_ = false;           // encodeText moved the text to UTF-8
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool bom_ = false;
};

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& FileName() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // A numbered list: the values of keys "0", "1", ... of a section, ending
    // at the first empty or missing value.
    QStringList ReadList(const QString& section) const;
    // The same, passing over values of blanks only (see IniDocument).
    QList<IniDocument::NumberedValue> ReadListSkippingBlanks(const QString& section) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes pending changes; returns an error text (empty on success).
    QString UpdateFile();

private:
    const IniDocument& doc() const;
    IniDocument& docForWrite();

    QString path_;
    mutable IniDocument doc_;
    mutable bool loaded_ = false;
    mutable FileStamp stamp_;
    mutable bool unreadable_ = false;
    bool dirty_ = false;
};

} // namespace larkspur
