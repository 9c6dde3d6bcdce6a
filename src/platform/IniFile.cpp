/*
 * Parses INI text into blocks of classified lines, answers private-profile reads from them, and
 * edits them in place. parse splits the bytes into lines that keep their own line ends, and
 * classify gives each line a kind and a folded name. index and reindex then build the tables that
 * findSection and keyLine use: the first block for each section name, and a key table for blocks
 * with many keys. A write either patches one block and its tables, or reparses Bytes() when the
 * edit may change line structure or encoding. IniFile holds one document per path, reloads it when
 * the file's stamp changes, and keeps edits until UpdateFile.
 */
#include "platform/IniFile.h"

#include "platform/FileWriter.h"

#include <QFile>

#include <sys/stat.h>

namespace larkspur {
namespace {

// Only space, tab and vertical tab count as blanks; other control characters stay part of a name
// or value.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// Byte version, for key names and values before they are decoded.
QByteArray trimBlanks(QByteArrayView b) {
    qsizetype s = 0, e = b.size();
    while (s < e && isBlank(b[s]))
        ++s;
    while (e > s && isBlank(b[e - 1]))
        --e;
    return b.sliced(s, e - s).toByteArray();
}

// Character version, for section names, which are decoded before the ']' is looked for.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\v'; };
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Names given by callers lose leading and trailing spaces (0x20) only.
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

// Names compare without regard to case. Most names are ASCII, which is
// folded here directly; Qt's full case folding is for the others.
QString fold(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // A single non-ASCII character sends the whole original string through toCaseFolded and
        // drops the partial ASCII fold; "Key" becomes "key" directly.
        if (u >= 0x80)
            return s.toCaseFolded();
        if (u >= u'A' && u <= u'Z')
            c = QChar(u + 32);
    }
    return out;
}

// -1 marks a non-hex character, which makes ParseInteger reject the whole text.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Cuts to at most `limit` bytes without splitting a character.
QByteArray cutToLimit(const QByteArray& v, TextEncoding enc, qsizetype limit) {
    if (v.size() <= limit)
        return v;
    if (enc == TextEncoding::Utf8) {
        // v is longer than limit, so v[limit] exists. The loop steps back over continuation bytes
        // (10xxxxxx) to the lead byte of the character that would be cut. Example: limit 2047 with
        // a three-byte character at 2046..2048 gives n = 2046 and keeps 2046 bytes.
        qsizetype n = limit;
        while (n > 0 && (uchar(v[n]) & 0xC0) == 0x80)
            --n;
        return v.left(n);
    }
    // Code page 932 is walked from the start because a trail byte can look like a lead byte. A
    // lead byte (0x81–0x9F, 0xE0–0xFC) takes two bytes unless it is the last byte. The walk stops
    // before any character that would end past the limit.
    qsizetype i = 0;
    while (i < v.size()) {
        uchar b = uchar(v[i]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        qsizetype len = lead && i + 1 < v.size() ? 2 : 1;
        if (i + len > limit)
            break;
        i += len;
    }
    return v.left(i);
}

// Every line this code creates ends in CRLF, whatever the line ends of the lines read.
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

} // namespace

IniDocument::IniDocument(const QByteArray& bytes) { parse(bytes); }

void IniDocument::parse(const QByteArray& input) {
    blocks_.assign(1, Block{});
    QByteArray bytes = input;
    bom_ = bytes.startsWith("\xEF\xBB\xBF");
    if (bom_)
        bytes.remove(0, 3);
    encoding_ = bom_ ? TextEncoding::Utf8 : TextCodec::detect(bytes);
    qsizetype pos = 0, n = bytes.size();
    while (pos < n) {
        qsizetype e = pos;
        while (e < n && bytes[e] != '\r' && bytes[e] != '\n')
            ++e;
        Line line;
        line.raw = bytes.sliced(pos, e - pos);
        if (e < n) {
            // CR LF is one line end, and a lone CR or LF is one too. So "a\r\rb" reads as "a", an
            // empty line, then "b". A final line with no end keeps an empty eol, and a trailing
            // newline adds no extra line.
            qsizetype eolLen = (bytes[e] == '\r' && e + 1 < n && bytes[e + 1] == '\n') ? 2 : 1;
            line.eol = bytes.sliced(e, eolLen);
            e += eolLen;
        }
        classify(line);
        if (line.kind == Kind::Section)
            blocks_.emplace_back();
        blocks_.back().lines.push_back(std::move(line));
        pos = e;
    }
    reindex();
}

// The kind comes from the first non-blank byte: ';' makes a comment and '[' a header. Otherwise
// the line is a key if '=' appears anywhere, else Other.
void IniDocument::classify(Line& line) const {
    const QByteArray& r = line.raw;
    qsizetype i = 0;
    while (i < r.size() && isBlank(r[i]))
        ++i;
    line.kind = Kind::Blank;
    line.name.clear();
    line.folded.clear();
    if (i == r.size())
        return;
    if (r[i] == ';') {
        line.kind = Kind::Comment;
        return;
    }
    if (r[i] == '[') {
        // The name is decoded before ']' is searched for, so a CP932 trail byte of 0x5D cannot end
        // it. Without a ']', the rest of the line is the name; "[ Name ]" gives "Name".
        QString rest = TextCodec::toQString(QByteArrayView(r).sliced(i + 1), encoding_);
        qsizetype close = rest.indexOf(u']');
        line.kind = Kind::Section;
        line.name = trimBlanks(close < 0 ? rest : rest.left(close));
        line.folded = fold(line.name);
        return;
    }
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    qsizetype eq = r.indexOf('=');
    if (eq < 0) {
        line.kind = Kind::Other;
        return;
    }
    line.kind = Kind::Key;
    line.name = TextCodec::toQString(trimBlanks(QByteArrayView(r).first(eq)), encoding_);
    line.folded = fold(line.name);
    line.valueStart = int(eq + 1);
}

// Recounts the keys and finds lastEntry, which stays 0 (the header) when the block has no Key or
// Other line. The key table is filled only above kKeysScanned keys; otherwise it stays empty and
// keyLine scans.
void IniDocument::index(Block& block) const {
    block.keys.clear();
    block.keyCount = 0;
    block.lastEntry = 0;
    for (int i = 0; i < int(block.lines.size()); ++i) {
        const Line& line = block.lines[i];
        if (line.kind == Kind::Key)
            ++block.keyCount;
        if (line.kind == Kind::Key || line.kind == Kind::Other)
            block.lastEntry = i;
    }
    if (block.keyCount <= kKeysScanned)
        return;
    block.keys.reserve(block.keyCount);
    for (int i = 0; i < int(block.lines.size()); ++i) {
        const Line& line = block.lines[i];
        if (line.kind == Kind::Key && !block.keys.contains(line.folded)) // the first of duplicate keys counts
            block.keys.insert(line.folded, i);
    }
}

// Both paths return the first occurrence, so a block gives the same answer before and after its
// table is built.
int IniDocument::keyLine(const Block& block, const QString& folded) {
    if (block.keyCount > kKeysScanned)
        return block.keys.value(folded, -1);
    for (int i = 0; i < int(block.lines.size()); ++i)
        if (block.lines[i].kind == Kind::Key && block.lines[i].folded == folded)
            return i;
    return -1;
}

void IniDocument::reindex() {
    firstSection_.clear();
    firstSection_.reserve(qsizetype(blocks_.size()));
    // Block 0 has no header, so it is never indexed and never named.
    for (int b = 1; b < int(blocks_.size()); ++b) {
        index(blocks_[b]);
        const QString& folded = blocks_[b].lines.front().folded;
        if (!firstSection_.contains(folded)) // the first of duplicate sections counts
            firstSection_.insert(folded, b);
    }
}

const IniDocument::Block* IniDocument::findSection(const QString& folded) const {
    auto it = firstSection_.constFind(folded);
    return it == firstSection_.constEnd() ? nullptr : &blocks_[*it];
}

// Trims the blanks after '=' and removes one pair of quotes only when both ends hold the same
// quote: "'ab'" gives ab, while "'ab\"" and a lone quote stay as they are. The result is then cut
// to kMaxValueBytes.
QByteArray IniDocument::rawValue(const Line& line) const {
    QByteArray v = trimBlanks(QByteArrayView(line.raw).sliced(line.valueStart));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return cutToLimit(v, encoding_, kMaxValueBytes);
}

QString IniDocument::ReadString(const QString& section, const QString& key, const QString& def) const {
    // Names lose their surrounding spaces and are then folded. A missing section or key returns
    // def without its trailing spaces (leading ones stay). A key that is present but empty returns
    // an empty string, not def.
    const Block* s = findSection(fold(trimSpaces(section)));
    int i = s ? keyLine(*s, fold(trimSpaces(key))) : -1;
    if (i < 0) {
        QString d = def;
        while (d.endsWith(u' '))
            d.chop(1);
        return d;
    }
    return TextCodec::toQString(rawValue(s->lines[i]), encoding_);
}

std::optional<int> IniDocument::ParseInteger(const QString& text) {
    qsizetype i = 0, n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    // A bare "0x", "$", "-" or an empty text leaves nothing to read and gives nullopt.
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    } else if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    }
    if (i == n)
        return std::nullopt;
    if (hex) {
        // More than 8 hex digits is rejected, not wrapped. Exactly 8 may set the top bit:
        // "0xFFFFFFFF" reads as -1, and so does "-0x1". Negating through unsigned keeps 0x80000000
        // at INT32_MIN without signed overflow.
        if (n - i > 8)
            return std::nullopt;
        quint32 v = 0;
        for (; i < n; ++i) {
            int d = hexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            v = v << 4 | quint32(d);
        }
        qint32 s = qint32(v);
        return negative ? qint32(0u - quint32(s)) : s;
    }
    qint64 v = 0;
    // The value stops growing just past 2^32, so long digit strings cannot overflow 64 bits. The
    // range check then keeps only int values: "-2147483648" passes and "2147483648" fails.
    for (; i < n; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > qint64(1) << 32)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int(v);
}

int IniDocument::ReadInteger(const QString& section, const QString& key, int def) const {
    // The empty default makes a missing key parse as nothing, so it gives def, as does any value
    // that is not an integer.
    return ParseInteger(ReadString(section, key, QString())).value_or(def);
}

bool IniDocument::ReadBool(const QString& section, const QString& key, bool def) const {
    auto v = ParseInteger(ReadString(section, key, QString()));
    // Any nonzero integer is true; a text such as "yes" gives def.
    return v ? *v != 0 : def;
}

bool IniDocument::SectionExists(const QString& section) const {
    const Block* s = findSection(fold(trimSpaces(section)));
    // A header with no key lines reads as absent.
    return s && s->keyCount > 0;
}

QStringList IniDocument::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Block* s = findSection(fold(trimSpaces(section))))
        for (const Line& line : s->lines)
            if (line.kind == Kind::Key)
                keys << line.name;
    return keys;
}

QStringList IniDocument::ReadSections() const {
    QStringList names;
    // Every header in file order, duplicates included, with names as written.
    for (size_t b = 1; b < blocks_.size(); ++b)
        names << blocks_[b].lines.front().name;
    return names;
}

// Encodes in the current encoding. If a character does not fit, every stored line is converted
// from CP932 to UTF-8. That leaves names, valueStart offsets and tables out of step with the new
// bytes, so reencoded_ makes WriteString reparse once its edit is done.
QByteArray IniDocument::encodeText(const QString& text) {
    EncodedText e = TextCodec::fromQString(text, encoding_);
    if (e.complete)
        return e.bytes;
    // A character that code page 932 cannot hold: the whole file moves to
    // UTF-8 rather than losing it.
    for (Block& block : blocks_)
        for (Line& line : block.lines)
            line.raw = TextCodec::decode(line.raw, TextEncoding::Cp932).utf8;
    encoding_ = TextEncoding::Utf8;
    reencoded_ = true;
    return TextCodec::fromQString(text, encoding_).bytes;
}

// New lines are classified like read ones, so a key text that begins with '[' becomes a Section
// line.
IniDocument::Line IniDocument::makeLine(QByteArray raw) const {
    Line line;
    line.raw = std::move(raw);
    line.eol = kCrLf;
    classify(line);
    return line;
}

// Only block 0 can be empty, since every other block holds its header. An empty document has no
// last line and is left alone.
void IniDocument::endLastLine() {
    for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
        if (!b->lines.empty()) {
            if (b->lines.back().eol.isEmpty())
                b->lines.back().eol = kCrLf;
            return;
        }
    }
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
    QString sec = trimSpaces(section), k = trimSpaces(key);
    // Whatever this write adds is encoded in one encoding: a piece that code
    // page 932 cannot hold moves the file to UTF-8 before any piece is
    // encoded, so that none is left in the old encoding.
    for (const QString* text : {&value, static_cast<const QString*>(&k), static_cast<const QString*>(&sec)})
        encodeText(*text);
    QByteArray v = encodeText(value);
    const QByteArray keyText = encodeText(k);
    // Line breaks in what is written make lines a reader splits otherwise;
    // a key that reads as a section header starts a block of its own.
    bool reread = sec.contains(u'\n') || sec.contains(u'\r') || k.contains(u'\n') || k.contains(u'\r') ||
                  value.contains(u'\n') || value.contains(u'\r');
    auto it = firstSection_.constFind(fold(sec));
    if (it == firstSection_.constEnd()) {
        // A new section at the end of the file.
        QByteArray header = "[" + encodeText(sec) + "]";
        endLastLine();
        Block block;
        block.lines.push_back(makeLine(header));
        block.lines.push_back(makeLine(keyText + "=" + v));
        // For example, key "[x" writes "[x=v", which reads as a header, so the blocks must be
        // rebuilt.
        reread = reread || block.lines.back().kind == Kind::Section;
        index(block);
        blocks_.push_back(std::move(block));
        // The name comes back from the classified header, which can differ from sec when sec holds
        // ']'. An existing entry for that name keeps its first block.
        const QString& folded = blocks_.back().lines.front().folded;
        if (!firstSection_.contains(folded))
            firstSection_.insert(folded, int(blocks_.size()) - 1);
    } else if (Block& s = blocks_[*it]; keyLine(s, fold(k)) >= 0) {
        // The key keeps its spelling, in the bytes it was written with.
        Line& line = s.lines[size_t(keyLine(s, fold(k)))];
        // The name bytes before '=' are kept, trimmed, and the old value is replaced: "  Key  =
        // old" becomes "Key=new". makeLine also gives the line a CRLF end. Its index does not
        // change, so the key table stays valid.
        line = makeLine(trimBlanks(QByteArrayView(line.raw).first(line.raw.indexOf('='))) + "=" + v);
    } else {
        // After the section's last key, before its trailing comments and
        // blank lines: no key of the block moves.
        const int at = s.lastEntry + 1;
        // Without an end here, the new line would join the previous one when written, as after a
        // final "[s]" with no newline.
        if (s.lines[at - 1].eol.isEmpty())
            s.lines[at - 1].eol = kCrLf;
        Line line = makeLine(keyText + "=" + v);
        const bool key = line.kind == Kind::Key;
        // A block that already keeps a table gets the new key, unless an earlier duplicate holds
        // that name.
        if (key && s.keyCount > kKeysScanned && !s.keys.contains(line.folded))
            s.keys.insert(line.folded, at);
        if (key || line.kind == Kind::Other)
            s.lastEntry = at;
        reread = reread || line.kind == Kind::Section;
        s.lines.insert(s.lines.begin() + at, std::move(line));
        // The ninth key (kKeysScanned + 1) builds the table for the first time; before that the
        // table stays empty.
        if (key && ++s.keyCount == kKeysScanned + 1)
            index(s); // from now on the block keeps a table
    }
    // Reparsing Bytes() rebuilds blocks, kinds, valueStart offsets and tables after any edit that
    // could change line structure or encoding.
    if (reread || reencoded_) {
        reencoded_ = false;
        parse(Bytes());
    }
}

void IniDocument::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniDocument::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Drops every block whose header folds to the name, not only the first, but keeps their comment
// and blank lines; on reparse those lines join the block before them. Block 0 has no header and is
// never erased.
void IniDocument::EraseSection(const QString& section) {
    QString f = fold(trimSpaces(section));
    QByteArray kept;
    if (bom_)
        kept.append("\xEF\xBB\xBF");
    for (const Block& block : blocks_) {
        const bool erased =
            !block.lines.empty() && block.lines.front().kind == Kind::Section && block.lines.front().folded == f;
        for (const Line& line : block.lines) {
            // Comment and blank lines inside an erased section stay.
            if (erased && line.kind != Kind::Comment && line.kind != Kind::Blank)
                continue;
            kept.append(line.raw);
            kept.append(line.eol);
        }
    }
    parse(kept);
}

void IniDocument::DeleteKey(const QString& section, const QString& key) {
    // Only the first key in the first such section is removed, so a later duplicate becomes
    // visible. The reparse repairs the counts, lastEntry and line indices that the erase shifted.
    auto it = firstSection_.constFind(fold(trimSpaces(section)));
    if (it == firstSection_.constEnd())
        return;
    Block& s = blocks_[*it];
    int i = keyLine(s, fold(trimSpaces(key)));
    if (i < 0)
        return;
    s.lines.erase(s.lines.begin() + i);
    parse(Bytes());
}

QByteArray IniDocument::Bytes() const {
    QByteArray out;
    if (bom_)
        out.append("\xEF\xBB\xBF");
    for (const Block& block : blocks_)
        for (const Line& line : block.lines) {
            out.append(line.raw);
            out.append(line.eol);
        }
    return out;
}

// ---------------------------------------------------------------------------

IniFile::IniFile(QString path) : path_(std::move(path)) {}

const IniDocument& IniFile::doc() const {
    // While edits are pending, the in-memory document wins over the disk, so a reread cannot lose
    // them.
    if (dirty_)
        return doc_;
    // Read again whenever the file is not the one read last: another file
    // (a rename over it), another size, or another modification or status
    // change time to the nanosecond, so that a rewrite of the same size
    // within one tick of a coarse clock, or one that put the old
    // modification time back, is still seen.
    struct stat st;
    // Anything that is not a regular file, such as a missing path or a directory, reads as an
    // empty document with a default stamp.
    const bool isFile = stat(QFile::encodeName(path_).constData(), &st) == 0 && S_ISREG(st.st_mode);
    const FileStamp stamp = isFile ? StampOf(st) : FileStamp();
    if (!loaded_ || !(stamp == stamp_)) {
        QByteArray bytes;
        unreadable_ = false;
        if (isFile) {
            QFile f(path_);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
            // Set when the file exists but opening or reading it failed; the document is then
            // empty and UpdateFile refuses to write.
            unreadable_ = f.error() != QFileDevice::NoError;
        }
        doc_ = IniDocument(bytes);
        loaded_ = true;
        stamp_ = stamp;
    }
    return doc_;
}

IniDocument& IniFile::docForWrite() {
    // Loads the current disk contents first so the edit applies to them; dirty_ then freezes doc()
    // until UpdateFile succeeds.
    doc();
    dirty_ = true;
    return doc_;
}

QString IniFile::ReadString(const QString& s, const QString& k, const QString& d) const {
    return doc().ReadString(s, k, d);
}
int IniFile::ReadInteger(const QString& s, const QString& k, int d) const { return doc().ReadInteger(s, k, d); }
bool IniFile::ReadBool(const QString& s, const QString& k, bool d) const { return doc().ReadBool(s, k, d); }
bool IniFile::SectionExists(const QString& s) const { return doc().SectionExists(s); }
QStringList IniFile::ReadSection(const QString& s) const { return doc().ReadSection(s); }
QStringList IniFile::ReadSections() const { return doc().ReadSections(); }

QStringList IniFile::ReadList(const QString& section) const { return doc().ReadList(section); }

QStringList IniDocument::ReadList(const QString& section) const {
    QStringList list;
    for (NumberedValue& entry : readNumbered(section, false))
        list << std::move(entry.value);
    return list;
}

QList<IniDocument::NumberedValue> IniDocument::ReadListSkippingBlanks(const QString& section) const {
    return readNumbered(section, true);
}

// The number's text is its own folded form, so it can be passed straight to keyLine. Counting
// stops at the first missing number; "01" does not match 1.
QList<IniDocument::NumberedValue> IniDocument::readNumbered(const QString& section, bool skipBlanks) const {
    QList<NumberedValue> list;
    const Block* s = findSection(fold(trimSpaces(section)));
    if (!s)
        return list;
    for (int n = 0;; ++n) {
        const int i = keyLine(*s, QString::number(n));
        if (i < 0)
            break;
        const Line& line = s->lines[size_t(i)];
        QString value = TextCodec::toQString(rawValue(line), encoding_);
        // "3=  " is blanks only and is skipped when skipBlanks is set. "3=" and "3=''" have bytes
        // after '=' that are not all blanks and end the list.
        if (value.isEmpty()) {
            // Blanks read as an empty value; written as they are, they were
            // not meant to end the list.
            if (skipBlanks && line.raw.size() > line.valueStart &&
                trimBlanks(QByteArrayView(line.raw).sliced(line.valueStart)).isEmpty())
                continue;
            break;
        }
        // The stored number shows the gaps to callers: with 2 skipped, the keys read 0, 1, 3.
        list.append({n, std::move(value)});
    }
    return list;
}

QList<IniDocument::NumberedValue> IniFile::ReadListSkippingBlanks(const QString& section) const {
    return doc().ReadListSkippingBlanks(section);
}

void IniFile::WriteString(const QString& s, const QString& k, const QString& v) { docForWrite().WriteString(s, k, v); }
void IniFile::WriteInteger(const QString& s, const QString& k, int v) { docForWrite().WriteInteger(s, k, v); }
void IniFile::WriteBool(const QString& s, const QString& k, bool v) { docForWrite().WriteBool(s, k, v); }
void IniFile::EraseSection(const QString& s) { docForWrite().EraseSection(s); }
void IniFile::DeleteKey(const QString& s, const QString& k) { docForWrite().DeleteKey(s, k); }

QString IniFile::UpdateFile() {
    // With nothing pending, the file is not touched.
    if (!dirty_)
        return {};
    // A file that exists but could not be read is not replaced by the few
    // keys written since: its other contents would be lost.
    if (unreadable_)
        return QStringLiteral("cannot read %1").arg(path_);
    FileWriteResult written = WriteWholeFile(path_, doc_.Bytes());
    // On failure dirty_ stays set, so the edits remain pending and a later call can retry.
    if (!written.ok)
        return written.error;
    dirty_ = false;
    loaded_ = false; // take the file's new size and time at the next read
    return {};
}

} // namespace larkspur
