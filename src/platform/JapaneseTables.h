// Code tables of the Japanese multi-byte encodings the text codec reads and
// writes, built once from glibc's converters.
//
//  * Code page 932 ("CP932", Shift-JIS as Windows writes it; "SHIFT_JIS" is
//    the JIS variant and differs).
//  * EUC-JP as browsers read it: JIS X 0208 from glibc's "EUC-JP" (so 0xA1C1
//    is the wave dash U+301C), the NEC row 13 and the NEC-selected IBM rows
//    89 to 92 that pages written on Windows hold (taken from code page 932,
//    whose rows they are), half-width katakana after 0x8E and JIS X 0212
//    after 0x8F. ISO-2022-JP uses the same JIS X 0208 rows.
//
// A code is kept as one number: a single byte b as 0x100 | b, two bytes as
// (lead << 8) | trail, three bytes 0x8F xx yy as 0x8F0000 | (xx << 8) | yy.
#pragma once

#include <QtGlobal>
#include <array>
#include <vector>

namespace larkspur::codetables {

constexpr char16_t kNoChar = 0xFFFF;

struct Table {
    std::array<char16_t, 256> single{};
    std::vector<char16_t> two = std::vector<char16_t>(0x10000, kNoChar);   // by the 16-bit code
    std::vector<char16_t> three = std::vector<char16_t>(0x10000, kNoChar); // 0x8F xx yy, by xx yy
    // Per BMP code point: the code the encoder writes (0: none).
    std::vector<quint32> canonical = std::vector<quint32>(0x10000, 0);
    // Code points that more than one code decodes to.
    std::vector<bool> ambiguous = std::vector<bool>(0x10000, false);
    bool euc = false;

    bool isLead(unsigned char b) const {
        return euc ? (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) : ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
    }
    bool isTrail(unsigned char b) const { return euc ? b >= 0xA1 && b <= 0xFE : b >= 0x40 && b <= 0xFC && b != 0x7F; }
    // The character of `code` (kNoChar for none).
    char16_t decode(quint32 code) const {
        if (code >= 0x8F0000)
            return three[code & 0xFFFF];
        if (code >= 0x100 && code < 0x200)
            return single[code & 0xFF];
        return two[code];
    }
};

const Table& Cp932();
const Table& EucJp();

} // namespace larkspur::codetables
