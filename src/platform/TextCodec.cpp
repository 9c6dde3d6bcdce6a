/*
 * Converts document bytes to and from UTF-8 for UTF-8, code page 932, EUC-JP, ISO-2022-JP and
 * UTF-16, and guesses a document's encoding. Decoding keeps bytes that are no character as code
 * points kEscapeBase plus the byte, so encode() with escapes writes them back unchanged. It also
 * records which code each ambiguous character came from, so that encode() can reuse it.
 * detectDocument tries byte order marks, a declared charset, JIS escapes and UTF-8 validity, then
 * compares how the two Japanese tables read the bytes.
 */
#include "platform/TextCodec.h"

#include "platform/JapaneseTables.h"

#include <QRegularExpression>
#include <cstring>

namespace larkspur {
namespace {

using codetables::kNoChar;
using codetables::Table;

// Code points from kEscapeBase to kEscapeBase+0xFF stand for raw bytes 0x00 to 0xFF that did not
// decode. They lie in plane 16, so each is written as four UTF-8 bytes.
constexpr char32_t kEscapeBase = 0x10FF00;

// Picks the form by size: one byte below 0x80, two below 0x800, three below 0x10000, else four.
// For example, U+3042 becomes E3 81 82.
inline void appendUtf8(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

bool hasUtf8Bom(QByteArrayView b) {
    return b.size() >= 3 && uchar(b[0]) == 0xEF && uchar(b[1]) == 0xBB && uchar(b[2]) == 0xBF;
}

// Skips runs of ASCII eight bytes at a time.
inline const unsigned char* skipAscii(const unsigned char* p, const unsigned char* end) {
    while (end - p >= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        // A byte with its top bit set stops the eight-byte loop, and the byte loop below then
        // finds exactly where the ASCII ends.
        if (w & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

// Input that is valid UTF-8 is copied whole. Otherwise each byte of a bad sequence becomes one
// escape, so the text comes back byte for byte through encode with escapes.
DecodedText decodeUtf8(QByteArrayView bytes) {
    DecodedText d;
    d.encoding = TextEncoding::Utf8;
    if (hasUtf8Bom(bytes)) {
        d.bom = true;
        bytes = bytes.sliced(3);
    }
    if (TextCodec::isValidUtf8(bytes)) {
        d.utf8 = bytes.toByteArray();
        return d;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    d.utf8.reserve(bytes.size() + bytes.size() / 8);
    while (p < end) {
        const auto* ascii = skipAscii(p, end);
        d.utf8.append(reinterpret_cast<const char*>(p), ascii - p);
        p = ascii;
        if (p >= end)
            break;
        char32_t cp;
        int n = TextCodec::utf8SequenceLength(p, end, &cp);
        if (n == 0) {
            // A lone 0x93, for example, becomes U+10FF93, written as F4 8F BE 93.
            appendUtf8(d.utf8, kEscapeBase + *p);
            ++d.unmappedBytes;
            ++p;
        } else if (cp >= kEscapeBase && cp <= kEscapeBase + 0xFF) {
            // A real character that looks like an escape: escaped byte by
            // byte, or the encoder would write it back as one byte.
            for (int i = 0; i < n; ++i)
                appendUtf8(d.utf8, kEscapeBase + p[i]);
            d.unmappedBytes += n;
            p += n;
        } else {
            d.utf8.append(reinterpret_cast<const char*>(p), n);
            p += n;
        }
    }
    return d;
}

inline void appendEscape(DecodedText& d, unsigned char byte) {
    appendUtf8(d.utf8, kEscapeBase + byte);
    ++d.unmappedBytes;
}

// Keeps only the characters of which at least one occurrence used another
// code than the one the encoder would choose.
void pruneOrigins(CodeOrigins& origins, const Table& t) {
    // A character is dropped when every recorded code equals the table's canonical code, since
    // encode would choose that code anyway. An empty list also counts as all canonical.
    for (auto it = origins.codes.begin(); it != origins.codes.end();) {
        const quint32 canon = t.canonical[it.key()];
        bool allCanonical = true;
        for (quint32 c : it.value())
            allCanonical = allCanonical && c == canon;
        if (allCanonical)
            it = origins.codes.erase(it);
        else
            ++it;
    }
}

// The code at p (not ASCII) of code page 932 or EUC-JP: one, two or
// (EUC-JP's 0x8F) three bytes, and its character (kNoChar for none).
struct CodeAt {
    // One byte by default: a single-byte character, or a lead byte read alone.
    int length = 1;
    quint32 code = 0;
    char16_t ch = kNoChar;
};

// Tries a three-byte 0x8F code (EUC-JP only), then a lead byte with a trail byte, and otherwise
// takes the single byte as 0x100 | b. A lead byte at the end of input, or one before a byte that
// cannot trail, is read as one byte. For example, code page 932 bytes 82 A0 give code 0x82A0.
CodeAt codeAt(const Table& t, const unsigned char* p, const unsigned char* end) {
    CodeAt c;
    const unsigned char b = *p;
    if (t.euc && b == 0x8F && end - p >= 3 && t.isTrail(p[1]) && t.isTrail(p[2])) {
        c.length = 3;
        c.code = 0x8F0000 | quint32(p[1] << 8 | p[2]);
    } else if (t.isLead(b) && p + 1 < end && t.isTrail(p[1])) {
        c.length = 2;
        c.code = quint32(b << 8 | p[1]);
    } else {
        c.code = 0x100 | b;
    }
    c.ch = t.decode(c.code);
    return c;
}

// Code page 932 and EUC-JP, by table.
DecodedText decodeByTable(QByteArrayView bytes, const Table& t, TextEncoding encoding) {
    DecodedText d;
    d.encoding = encoding;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    d.utf8.reserve(bytes.size() + bytes.size() / 2);
    // The codes of ambiguous characters are recorded in order of appearance, so encode can give
    // the nth occurrence its own code back.
    auto put = [&](char16_t ch, quint32 code) {
        appendUtf8(d.utf8, ch);
        if (t.ambiguous[ch])
            d.origins.codes[ch].push_back(code);
    };
    while (p < end) {
        const auto* ascii = skipAscii(p, end);
        d.utf8.append(reinterpret_cast<const char*>(p), ascii - p);
        p = ascii;
        if (p >= end)
            break;
        const CodeAt c = codeAt(t, p, end);
        // A code that is no character: its bytes are kept as escapes, all
        // of them (the second may look like ASCII, a backslash or a quote).
        if (c.ch == kNoChar) {
            for (int i = 0; i < c.length; ++i)
                appendEscape(d, p[i]);
        } else {
            put(c.ch, c.code);
        }
        p += c.length;
    }
    pruneOrigins(d.origins, t);
    return d;
}

// The set an ISO-2022-JP escape has switched to. Decoding and encoding both start in Ascii.
enum class JisSet { Ascii, Roman, Kana, Jis0208 };

// ISO-2022-JP as browsers read it: ASCII, JIS X 0201 Roman (ESC ( J),
// half-width katakana (ESC ( I) and JIS X 0208 (ESC $ @, ESC $ B). Control
// characters read as themselves in every set.
DecodedText decodeIso2022Jp(QByteArrayView bytes) {
    // JIS X 0208 pairs are looked up in the EUC-JP table with the top bit of each byte set.
    const Table& t = codetables::EucJp();
    DecodedText d;
    d.encoding = TextEncoding::Iso2022Jp;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    d.utf8.reserve(bytes.size() + bytes.size() / 2);
    JisSet set = JisSet::Ascii;
    while (p < end) {
        const unsigned char b = *p;
        // Only the four recognised escapes switch sets; any other ESC, or one too near the end, is
        // kept as an escaped byte.
        if (b == 0x1B && end - p >= 3) {
            const char a = char(p[1]), c = char(p[2]);
            const std::optional<JisSet> next = a == '(' && c == 'B'                    ? std::optional(JisSet::Ascii)
                                               : a == '(' && c == 'J'                  ? std::optional(JisSet::Roman)
                                               : a == '(' && c == 'I'                  ? std::optional(JisSet::Kana)
                                               : a == '$' && (c == 'B' || c == '@') ? std::optional(JisSet::Jis0208)
                                                                                       : std::nullopt;
            if (next) {
                set = *next;
                p += 3;
                continue;
            }
        }
        // In this 7-bit form any byte with the top bit set is no character, so each is kept as an
        // escape.
        if (b >= 0x80 || b == 0x1B) {
            appendEscape(d, b);
            ++p;
            continue;
        }
        // Space, control characters and DEL read as themselves whatever set is active.
        if (b < 0x21 || b == 0x7F || set == JisSet::Ascii) {
            d.utf8.append(char(b));
            ++p;
            continue;
        }
        switch (set) {
        case JisSet::Roman:
            // JIS X 0201 Roman differs from ASCII only at 0x5C (yen sign) and 0x7E (overline).
            appendUtf8(d.utf8, b == 0x5C ? U'\u00A5' : b == 0x7E ? U'\u203E' : char32_t(b));
            ++p;
            break;
        case JisSet::Kana:
            // 0x21 to 0x5F map to U+FF61 to U+FF9F; for example, 0x31 gives U+FF71.
            if (b <= 0x5F)
                appendUtf8(d.utf8, 0xFF61 + (b - 0x21));
            else
                appendEscape(d, b);
            ++p;
            break;
        default: {
            // A first byte at the very end reads a second of 0, which is out of range, so the
            // first is escaped alone.
            const unsigned char second = p + 1 < end ? p[1] : 0;
            if (second < 0x21 || second > 0x7E) {
                appendEscape(d, b);
                ++p;
                break;
            }
            // For example, 0x24 0x22 becomes code 0xA4A2.
            const quint32 code = quint32((b | 0x80) << 8 | (second | 0x80));
            const char16_t ch = t.two[code];
            if (ch != kNoChar) {
                appendUtf8(d.utf8, ch);
                if (t.ambiguous[ch])
                    d.origins.codes[ch].push_back(code);
            } else {
                // A well-formed pair with no character keeps both bytes, so the input comes back
                // unchanged.
                appendEscape(d, b);
                appendEscape(d, second);
            }
            p += 2;
        }
        }
    }
    pruneOrigins(d.origins, t);
    return d;
}

bool hasUtf16Bom(QByteArrayView b, bool bigEndian) {
    // Little-endian marks are FF FE and big-endian marks FE FF.
    return b.size() >= 2 && uchar(b[0]) == (bigEndian ? 0xFE : 0xFF) && uchar(b[1]) == (bigEndian ? 0xFF : 0xFE);
}

DecodedText decodeUtf16(QByteArrayView bytes, bool bigEndian) {
    DecodedText d;
    d.encoding = bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
    if (hasUtf16Bom(bytes, bigEndian)) {
        d.bom = true;
        bytes = bytes.sliced(2);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    auto unit = [bigEndian](const unsigned char* q) {
        return char16_t(bigEndian ? (q[0] << 8 | q[1]) : (q[1] << 8 | q[0]));
    };
    d.utf8.reserve(bytes.size() * 3 / 2);
    // Units are read two bytes at a time; an odd last byte is escaped after the loop.
    while (end - p >= 2) {
        const char16_t u = unit(p);
        if (u < 0xD800 || u > 0xDFFF) {
            appendUtf8(d.utf8, u);
            p += 2;
            continue;
        }
        if (u <= 0xDBFF && end - p >= 4) {
            const char16_t low = unit(p + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                const char32_t cp = 0x10000 + (char32_t(u - 0xD800) << 10) + (low - 0xDC00);
                // A real character in the escape range keeps its four bytes as escapes, so encode
                // does not turn it into a single byte.
                if (cp >= kEscapeBase)
                    for (int i = 0; i < 4; ++i)
                        appendEscape(d, p[i]);
                else
                    appendUtf8(d.utf8, cp);
                p += 4;
                continue;
            }
        }
        // A surrogate without its partner.
        appendEscape(d, p[0]);
        appendEscape(d, p[1]);
        p += 2;
    }
    if (p < end)
        appendEscape(d, *p);
    return d;
}

// Whether bytes that are not all valid UTF-8 are still UTF-8 with a few bad
// bytes (a file pieced together, a character cut): at least a few valid
// multi-byte sequences, and nine in ten of the non-ASCII sequences valid.
// Code page 932 text seldom forms valid UTF-8 by chance (its lead bytes
// are mostly followed by bytes that UTF-8 does not continue with).
bool mostlyUtf8(QByteArrayView bytes) {
    constexpr qsizetype kFewSequences = 4;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    qsizetype valid = 0, invalid = 0;
    while (p < end) {
        p = skipAscii(p, end);
        if (p >= end)
            break;
        char32_t cp;
        const int n = TextCodec::utf8SequenceLength(p, end, &cp);
        if (n == 0) {
            ++invalid;
            ++p;
        } else {
            ++valid;
            p += n;
        }
    }
    // For example, 40 valid and 4 invalid gives 400 >= 396, so the bytes count as UTF-8; with 5
    // invalid, 400 < 405 and they do not.
    return valid >= kFewSequences && valid * 10 >= (valid + invalid) * 9;
}

// 7-bit text with a JIS escape sequence.
bool looksIso2022Jp(QByteArrayView bytes) {
    // Any byte with the top bit set rules ISO-2022-JP out. ESC ( B on its own, the return to
    // ASCII, is not enough to count as JIS.
    if (!bytes.contains('\x1B'))
        return false;
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return bytes.contains("\x1B$B") || bytes.contains("\x1B$@") || bytes.contains("\x1B(J") ||
           bytes.contains("\x1B(I");
}

// How code page 932 or EUC-JP reads bytes: sequences that are no character,
// and hiragana read (text in Japanese has them; the other encoding's reading
// of it mostly does not).
struct Reading {
    qsizetype errors = 0;
    qsizetype hiragana = 0;
};

// Counts codes as codeAt splits them and skips ASCII runs. A code that is no character counts as
// one error whatever its length.
Reading readingOf(QByteArrayView bytes, const Table& t) {
    Reading r;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        p = skipAscii(p, end);
        if (p >= end)
            break;
        const CodeAt c = codeAt(t, p, end);
        if (c.ch == kNoChar)
            ++r.errors;
        else if (c.ch >= 0x3041 && c.ch <= 0x309F)
            ++r.hiragana;
        p += c.length;
    }
    return r;
}

} // namespace

namespace TextCodec {

bool hasUtf16ByteOrderMark(QByteArrayView bytes) { return hasUtf16Bom(bytes, false) || hasUtf16Bom(bytes, true); }

// Empty input is valid. utf8SequenceLength judges each sequence and returns 0 for one that is not
// valid.
bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        p = skipAscii(p, end);
        if (p >= end)
            break;
        char32_t cp;
        int n = utf8SequenceLength(p, end, &cp);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

TextEncoding detect(QByteArrayView bytes) {
    if (hasUtf8Bom(bytes))
        return TextEncoding::Utf8;
    // Only two outcomes: anything that is not valid UTF-8 is taken as code page 932.
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

const std::vector<TextEncoding>& documentEncodings() {
    static const std::vector<TextEncoding> all = {TextEncoding::Utf8,      TextEncoding::Cp932,
                                                  TextEncoding::EucJp,     TextEncoding::Iso2022Jp,
                                                  TextEncoding::Utf16Le,   TextEncoding::Utf16Be};
    return all;
}

QString name(TextEncoding encoding, bool bom) {
    switch (encoding) {
    case TextEncoding::Utf8:
        // Only UTF-8 shows the BOM, in its name; the other names ignore it.
        return bom ? QStringLiteral("UTF-8 (BOM付き)") : QStringLiteral("UTF-8");
    case TextEncoding::Cp932:
        return QStringLiteral("Shift_JIS");
    case TextEncoding::EucJp:
        return QStringLiteral("EUC-JP");
    case TextEncoding::Iso2022Jp:
        return QStringLiteral("ISO-2022-JP");
    case TextEncoding::Utf16Le:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16BE");
    }
    return {};
}

std::optional<TextEncoding> fromLabel(QString label) {
    // Labels match after trimming and lower-casing. Plain "utf-16" means little-endian, and an
    // unknown label gives nullopt.
    label = label.trimmed().toLower();
    static const QHash<QString, TextEncoding> labels = {
        {QStringLiteral("utf-8"), TextEncoding::Utf8},
        {QStringLiteral("utf8"), TextEncoding::Utf8},
        {QStringLiteral("unicode-1-1-utf-8"), TextEncoding::Utf8},
        {QStringLiteral("shift_jis"), TextEncoding::Cp932},
        {QStringLiteral("shift-jis"), TextEncoding::Cp932},
        {QStringLiteral("sjis"), TextEncoding::Cp932},
        {QStringLiteral("x-sjis"), TextEncoding::Cp932},
        {QStringLiteral("windows-31j"), TextEncoding::Cp932},
        {QStringLiteral("cp932"), TextEncoding::Cp932},
        {QStringLiteral("ms932"), TextEncoding::Cp932},
        {QStringLiteral("ms_kanji"), TextEncoding::Cp932},
        {QStringLiteral("csshiftjis"), TextEncoding::Cp932},
        {QStringLiteral("euc-jp"), TextEncoding::EucJp},
        {QStringLiteral("x-euc-jp"), TextEncoding::EucJp},
        {QStringLiteral("eucjp"), TextEncoding::EucJp},
        {QStringLiteral("cseucpkdfmtjapanese"), TextEncoding::EucJp},
        {QStringLiteral("iso-2022-jp"), TextEncoding::Iso2022Jp},
        {QStringLiteral("csiso2022jp"), TextEncoding::Iso2022Jp},
        {QStringLiteral("jis"), TextEncoding::Iso2022Jp},
        {QStringLiteral("utf-16"), TextEncoding::Utf16Le},
        {QStringLiteral("utf-16le"), TextEncoding::Utf16Le},
        {QStringLiteral("utf-16be"), TextEncoding::Utf16Be},
    };
    const auto it = labels.constFind(label);
    if (it == labels.cend())
        return std::nullopt;
    return *it;
}

QString label(TextEncoding encoding) {
    switch (encoding) {
    // Both UTF-16 byte orders share the one label "UTF-16"; every other encoding uses its display
    // name.
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16");
    default:
        return name(encoding);
    }
}

// Looks in the first 1024 bytes for a meta charset, an XML encoding or a CSS @charset. Returns the
// start and end offsets of the name in bytes; in <meta charset="euc-jp">, for example, the range
// covers euc-jp only.
std::optional<std::pair<qsizetype, qsizetype>> declaredCharset(QByteArrayView bytes) {
    static const QRegularExpression declared(
        QStringLiteral(R"((?:<meta[^>]*charset\s*=\s*["']?|<\?xml[^>]*encoding\s*=\s*["']|@charset\s+["'])\s*)"
                       R"(([A-Za-z0-9_\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 keeps byte offsets as they are.
    const QString head = QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 1024)));
    const auto m = declared.match(head);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair(m.capturedStart(1), m.capturedEnd(1));
}

TextEncoding detectDocument(QByteArrayView bytes) {
    if (hasUtf8Bom(bytes))
        return TextEncoding::Utf8;
    if (hasUtf16Bom(bytes, false))
        return TextEncoding::Utf16Le;
    if (hasUtf16Bom(bytes, true))
        return TextEncoding::Utf16Be;
    // A page whose declaration can be read as ASCII is no UTF-16, whatever
    // it says (browsers read it as UTF-8 then).
    if (const auto range = declaredCharset(bytes))
        if (const auto named = fromLabel(QString::fromLatin1(bytes.sliced(range->first, range->second - range->first))))
            return *named == TextEncoding::Utf16Le || *named == TextEncoding::Utf16Be ? TextEncoding::Utf8 : *named;
    // JIS is tried before UTF-8 because 7-bit JIS text is also valid UTF-8.
    if (looksIso2022Jp(bytes))
        return TextEncoding::Iso2022Jp;
    // Valid UTF-8, or UTF-8 with a few bad sequences, wins before the Japanese tables are tried.
    if (detect(bytes) == TextEncoding::Utf8 || mostlyUtf8(bytes))
        return TextEncoding::Utf8;
    const Reading sjis = readingOf(bytes, codetables::Cp932());
    const Reading euc = readingOf(bytes, codetables::EucJp());
    // Fewer errors decides first, then more hiragana; a full tie gives code page 932. For example,
    // with 0 errors each, 120 hiragana for EUC-JP against 3 for code page 932 gives EUC-JP.
    if (euc.errors != sjis.errors)
        return euc.errors < sjis.errors ? TextEncoding::EucJp : TextEncoding::Cp932;
    return euc.hiragana > sjis.hiragana ? TextEncoding::EucJp : TextEncoding::Cp932;
}

DecodedText decode(QByteArrayView bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return decodeUtf8(bytes);
    case TextEncoding::Cp932:
        return decodeByTable(bytes, codetables::Cp932(), encoding);
    case TextEncoding::EucJp:
        return decodeByTable(bytes, codetables::EucJp(), encoding);
    case TextEncoding::Iso2022Jp: {
        DecodedText d = decodeIso2022Jp(bytes);
        // encode writes its own choice of escapes (ESC $ B, no redundant ones), so input that
        // spelled the same text another way would not come back. In that case the input bytes are
        // kept in original.
        if (encode(d.utf8, d.encoding, false, d.unmappedBytes > 0, &d.origins).bytes != bytes)
            d.original = bytes.toByteArray();
        return d;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return decodeUtf16(bytes, encoding == TextEncoding::Utf16Be);
    }
    // Reached only for a value outside the enum, which is read as UTF-8.
    return decodeUtf8(bytes);
}

DecodedText decodeDocument(QByteArray bytes) {
    TextEncoding encoding = detectDocument(bytes);
    if (encoding == TextEncoding::Utf8) {
        bool bom = hasUtf8Bom(bytes);
        // Valid UTF-8 is moved into the result as it is, with the BOM removed, instead of being
        // decoded again.
        if (isValidUtf8(QByteArrayView(bytes).sliced(bom ? 3 : 0))) {
            DecodedText d;
            d.bom = bom;
            if (bom)
                bytes.remove(0, 3);
            d.utf8 = std::move(bytes);
            return d;
        }
    }
    return decode(bytes, encoding);
}

namespace {

// Writes a code as JapaneseTables keeps it: 0x8F0000 | xx yy as three bytes, 0x100 | b as the
// single byte b, and any other code as lead then trail.
void appendCode(QByteArray& out, quint32 code) {
    if (code >= 0x8F0000) {
        out.append(char(0x8F));
        out.append(char((code >> 8) & 0xFF));
        out.append(char(code & 0xFF));
    } else if (code < 0x200) {
        out.append(char(code & 0xFF));
    } else {
        out.append(char(code >> 8));
        out.append(char(code & 0xFF));
    }
}

void appendReference(QByteArray& out, char32_t cp) {
    // For example, U+20BB7 becomes &#x20BB7; in upper-case hex.
    out.append("&#x").append(QByteArray::number(uint(cp), 16).toUpper()).append(';');
}

void appendUtf16(QByteArray& out, char32_t cp, bool bigEndian) {
    auto unit = [&](char16_t u) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    };
    if (cp < 0x10000) {
        unit(char16_t(cp));
    } else {
        // Above the BMP a surrogate pair is written: U+1F600 gives D83D then DE00.
        unit(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
        unit(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
}

// The code of `cp` in a table encoding, its recorded origin first; 0 for none.
quint32 codeOf(const Table& t, char32_t cp, const CodeOrigins* origins, QHash<char32_t, size_t>& used) {
    // Characters above the BMP have no table code. The kth occurrence of an ambiguous character
    // gets the kth recorded code, and later occurrences reuse the last one; used counts
    // occurrences within one encode call.
    if (cp >= 0x10000)
        return 0;
    quint32 code = t.canonical[cp];
    if (origins && t.ambiguous[cp]) {
        const auto it = origins->codes.constFind(cp);
        if (it != origins->codes.constEnd() && !it->empty()) {
            const size_t k = used[cp]++;
            code = k < it->size() ? (*it)[k] : it->back();
        }
    }
    return code;
}

} // namespace

EncodedText encode(QByteArrayView utf8, TextEncoding encoding, bool bom, bool escapes, const CodeOrigins* origins,
                   bool htmlReferences) {
    EncodedText e;
    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    const bool bigEndian = encoding == TextEncoding::Utf16Be;
    if (bom && encoding == TextEncoding::Utf8)
        e.bytes.append("\xEF\xBB\xBF");
    if (bom && utf16)
        e.bytes.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    // Plain UTF-8 without escapes is the input as it is, after any BOM.
    if (encoding == TextEncoding::Utf8 && !escapes) {
        e.bytes.append(utf8.data(), utf8.size());
        return e;
    }
    // ISO-2022-JP uses the EUC-JP table and clears the top bits of its codes; UTF-8 with escapes
    // uses no table.
    const Table* t = encoding == TextEncoding::Cp932                                         ? &codetables::Cp932()
                     : encoding == TextEncoding::EucJp || encoding == TextEncoding::Iso2022Jp ? &codetables::EucJp()
                                                                                               : nullptr;
    const bool jis = encoding == TextEncoding::Iso2022Jp;
    JisSet set = JisSet::Ascii;
    // Writes an escape only when the set changes, so runs in one set share a single escape.
    auto shift = [&](JisSet to) {
        if (set == to)
            return;
        set = to;
        e.bytes.append(to == JisSet::Ascii     ? "\x1B(B"
                       : to == JisSet::Roman   ? "\x1B(J"
                       : to == JisSet::Kana    ? "\x1B(I"
                                               : "\x1B$B");
    };
    QHash<char32_t, size_t> used;
    e.bytes.reserve(e.bytes.size() + (utf16 ? utf8.size() * 2 : utf8.size()) + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (!utf16) {
            // An ASCII byte returns the output to ASCII first, since in the other sets the same
            // bytes mean other characters.
            if (jis && set != JisSet::Ascii && *p < 0x80)
                shift(JisSet::Ascii);
            const auto* ascii = skipAscii(p, end);
            e.bytes.append(reinterpret_cast<const char*>(p), ascii - p);
            p = ascii;
            if (p >= end)
                break;
        }
        char32_t cp;
        const int n = utf8SequenceLength(p, end, &cp);
        if (n == 0) { // not expected in our own text; pass the byte through
            e.bytes.append(char(*p));
            ++p;
            continue;
        }
        p += n;
        // An escape code point is written back as its one byte; U+10FF93, for example, becomes
        // 0x93.
        if (escapes && cp >= kEscapeBase && cp <= kEscapeBase + 0xFF) {
            e.bytes.append(char(cp - kEscapeBase));
            continue;
        }
        if (utf16) {
            appendUtf16(e.bytes, cp, bigEndian);
            continue;
        }
        if (!t) {
            appendUtf8(e.bytes, cp);
            continue;
        }
        if (jis) {
            // The yen sign and the overline go out in JIS X 0201 Roman as 0x5C and 0x7E.
            if (cp == 0xA5 || cp == 0x203E) {
                shift(JisSet::Roman);
                e.bytes.append(cp == 0xA5 ? '\x5C' : '\x7E');
                continue;
            }
            if (cp >= 0xFF61 && cp <= 0xFF9F) {
                shift(JisSet::Kana);
                // For example, U+FF71 becomes 0x31 after ESC ( I.
                e.bytes.append(char(0x21 + (cp - 0xFF61)));
                continue;
            }
        }
        quint32 code = codeOf(*t, cp, origins, used);
        // ISO-2022-JP holds JIS X 0208 only (no 0x8E or 0x8F codes).
        if (jis && (code < 0xA1A1 || code > 0xFEFE))
            code = 0;
        if (code == 0) {
            // Without htmlReferences, the first character that has no code ends encoding with
            // complete false and only the bytes written so far.
            if (!htmlReferences) {
                e.complete = false;
                return e;
            }
            if (jis)
                shift(JisSet::Ascii);
            appendReference(e.bytes, cp);
            continue;
        }
        if (jis) {
            shift(JisSet::Jis0208);
            // For example, EUC code 0xA4A2 becomes 0x2422, written as 0x24 0x22.
            code &= 0x7F7F;
        }
        appendCode(e.bytes, code);
    }
    // ISO-2022-JP output ends in ASCII.
    if (jis)
        shift(JisSet::Ascii);
    return e;
}

QString toQString(QByteArrayView bytes, TextEncoding encoding) {
    // Valid UTF-8 is converted directly, with no escapes for any byte.
    if (encoding == TextEncoding::Utf8 && isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(decode(bytes, encoding).utf8);
}

EncodedText fromQString(const QString& text, TextEncoding encoding) {
    QByteArray utf8 = text.toUtf8();
    // Encoded with escapes, so escape code points in the text go back out as their bytes. No BOM
    // is written and no origins are used.
    return encode(utf8, encoding, false, true);
}

} // namespace TextCodec
} // namespace larkspur
