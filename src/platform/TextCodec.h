// Text encodings of the files Larkspur reads and writes.
//
// Data files are UTF-8 (with or without a byte-order mark) or code page 932
// (Shift-JIS as Windows writes it). Documents may also be EUC-JP,
// ISO-2022-JP or UTF-16 (little or big endian). Text inside the program is
// UTF-8, which is also what the editor control holds, so the common case (a
// UTF-8 file) passes through without a copy.
//
// Decoding never loses a byte:
//  * bytes that are no character of the file's encoding become escape
//    characters U+10FF00 + byte, which encode back to the same byte;
//  * code page 932 and EUC-JP have codes that decode to the same character
//    as another code (the NEC and IBM duplicates, e.g. 0x8790 and 0x81E0 both
//    give ≒). The decoder records which code each such character came from,
//    in order of occurrence, and the encoder writes the same codes back, so a
//    document opened and saved without edits comes back byte for byte;
//  * ISO-2022-JP can say the same thing with other escape sequences; when
//    the encoder's own would differ, the decoder keeps the original bytes
//    for a save of the unedited text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace larkspur {

enum class TextEncoding { Utf8, Cp932, EucJp, Iso2022Jp, Utf16Le, Utf16Be };

// Which code each ambiguous character came from, in order (code page 932,
// EUC-JP and the JIS X 0208 of ISO-2022-JP; codes as in JapaneseTables.h).
struct CodeOrigins {
    QHash<char32_t, std::vector<quint32>> codes;
    bool isEmpty() const { return codes.isEmpty(); }
};

struct DecodedText {
    QByteArray utf8;
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false;
    qsizetype unmappedBytes = 0; // bytes kept as escape characters
    CodeOrigins origins;
    // The file's bytes, when encoding the text unedited would not give them
    // back (ISO-2022-JP written with other escape sequences); else empty.
    QByteArray original;
};

struct EncodedText {
    QByteArray bytes;
    // False when a character could not be written in the requested encoding;
    // the caller then falls back to UTF-8 (nothing is ever replaced by '?').
    bool complete = true;
};

namespace TextCodec {

// Length of the well-formed UTF-8 sequence at p (1..4), or 0 if it is not
// one (`end` ends the text); *cp receives its character.
inline int utf8SequenceLength(const unsigned char* p, const unsigned char* end, char32_t* cp) {
    unsigned char b0 = p[0];
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!cont(1))
            return 0;
        *cp = char32_t((b0 & 0x1F) << 6 | (p[1] & 0x3F));
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        char32_t c = char32_t((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return 0;
        *cp = c;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        char32_t c = char32_t((b0 & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
        if (c < 0x10000 || c > 0x10FFFF)
            return 0;
        *cp = c;
        return 4;
    }
    return 0;
}

// The encodings a document may be in, in the order menus list them.
const std::vector<TextEncoding>& documentEncodings();
// The name the user sees ("UTF-8", "Shift_JIS", "EUC-JP" …; a UTF-8 file
// with a byte-order mark is "UTF-8 (BOM付き)").
QString name(TextEncoding encoding, bool bom = false);
// The encoding a charset label of a page names (the labels browsers know for
// these encodings, case ignored), if it is one of them.
std::optional<TextEncoding> fromLabel(QString label);

// The name pages give an encoding in a charset declaration ("Shift_JIS",
// "EUC-JP" …).
QString label(TextEncoding encoding);
// Where a page or style sheet names its charset within its first 1 KB (a
// <meta> tag, an XML declaration, @charset): the byte range of the name.
std::optional<std::pair<qsizetype, qsizetype>> declaredCharset(QByteArrayView bytes);

// True if the bytes start with a UTF-16 byte-order mark (either order).
bool hasUtf16ByteOrderMark(QByteArrayView bytes);

// True if the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(QByteArrayView bytes);

// The encoding rule of data files: valid UTF-8 (a BOM allowed) is UTF-8,
// anything else is code page 932.
TextEncoding detect(QByteArrayView bytes);

// The encoding rule of documents: a byte-order mark, then a charset named by a
// <meta> tag, an XML declaration or a style sheet's @charset within the first
// 1 KB, then the bytes: 7-bit text with JIS escape sequences is ISO-2022-JP,
// valid UTF-8 is UTF-8, and so is text of mostly valid UTF-8 (at least four
// valid multi-byte sequences, and nine in ten of its non-ASCII sequences:
// UTF-8 with a few bad bytes, which decode() keeps as escapes); otherwise
// EUC-JP or code page 932, whichever reads the bytes with fewer errors
// (on a tie, EUC-JP when code page 932 would read mostly half-width
// katakana).
TextEncoding detectDocument(QByteArrayView bytes);

DecodedText decode(QByteArrayView bytes, TextEncoding encoding);
// Takes the bytes by value: valid UTF-8 is handed on without a copy.
DecodedText decodeDocument(QByteArray bytes);

// Encodes UTF-8 text. `bom` writes a byte-order mark (UTF-8 and UTF-16).
// `escapes` turns escape characters back into their bytes; `origins` gives
// ambiguous characters their recorded codes. With `htmlReferences`, a
// character the encoding cannot hold is written as an HTML hexadecimal
// character reference in upper case ("&#xE9;"), so that an HTML page keeps
// the encoding its <meta> names.
EncodedText encode(QByteArrayView utf8, TextEncoding encoding, bool bom = false, bool escapes = false,
                   const CodeOrigins* origins = nullptr, bool htmlReferences = false);

// Convenience for short strings (INI values and names).
QString toQString(QByteArrayView bytes, TextEncoding encoding);
EncodedText fromQString(const QString& text, TextEncoding encoding);

} // namespace TextCodec
} // namespace larkspur
