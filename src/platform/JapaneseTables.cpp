#include "platform/JapaneseTables.h"

#include <iconv.h>

namespace larkspur::codetables {
namespace {

// One glibc converter from `charset` to UTF-16, asked one code at a time.
class Decoder {
public:
    explicit Decoder(const char* charset) : cd_(iconv_open("UTF-16LE", charset)) {}
    ~Decoder() {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The one BMP character the bytes decode to, or kNoChar.
    char16_t operator()(const unsigned char* in, size_t len) const {
        if (cd_ == iconv_t(-1))
            return kNoChar;
        char16_t out[4];
        char* inp = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = len, outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 2)
            return kNoChar;
        return out[0];
    }

private:
    iconv_t cd_;
};

// Marks the code points more than one code decodes to.
void markAmbiguous(Table& t) {
    std::vector<unsigned char> decodedBy(0x10000, 0);
    auto note = [&](char16_t ch) {
        if (ch != kNoChar && decodedBy[ch] < 2)
            ++decodedBy[ch];
    };
    for (char16_t ch : t.single)
        note(ch);
    for (char16_t ch : t.two)
        note(ch);
    for (char16_t ch : t.three)
        note(ch);
    for (int cp = 0; cp < 0x10000; ++cp)
        t.ambiguous[cp] = decodedBy[cp] > 1;
}

Table buildCp932() {
    Table t;
    const Decoder decode("CP932");
    for (int b = 0; b < 256; ++b) {
        const unsigned char c = static_cast<unsigned char>(b);
        t.single[b] = t.isLead(c) ? kNoChar : decode(&c, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!t.isLead(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!t.isTrail(static_cast<unsigned char>(trail)))
                continue;
            const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            t.two[(lead << 8) | trail] = decode(pair, 2);
        }
    }
    markAmbiguous(t);
    // The code Windows' own encoder writes for each character.
    iconv_t fromUcs = iconv_open("CP932", "UTF-16LE");
    for (int cp = 0; cp < 0x10000 && fromUcs != iconv_t(-1); ++cp) {
        char16_t in = char16_t(cp);
        unsigned char out[4];
        char* inp = reinterpret_cast<char*>(&in);
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = 2, outLeft = sizeof out;
        iconv(fromUcs, nullptr, nullptr, nullptr, nullptr);
        if (iconv(fromUcs, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
            continue;
        const size_t n = sizeof out - outLeft;
        quint32 code = 0;
        if (n == 1)
            code = 0x100 | out[0];
        else if (n == 2)
            code = quint32(out[0] << 8 | out[1]);
        t.canonical[cp] = code;
    }
    if (fromUcs != iconv_t(-1))
        iconv_close(fromUcs);
    return t;
}

// The code page 932 code of JIS X 0208 row `row`, cell `cell` (1-based).
quint32 ShiftJisOf(int row, int cell) {
    const int j1 = row + 0x20, j2 = cell + 0x20;
    const int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    const int trail = (j1 & 1) ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E;
    return quint32(lead << 8 | trail);
}

Table buildEucJp() {
    Table t;
    t.euc = true;
    const Table& cp932 = Cp932();
    for (int b = 0; b < 0x80; ++b)
        t.single[b] = char16_t(b);
    for (int b = 0x80; b < 0x100; ++b)
        t.single[b] = kNoChar;
    // JIS X 0208 as browsers read it: the rows of code page 932 (NEC's row
    // 13 and the IBM kanji of rows 89 to 92 included), but 0xA1C1 is the
    // wave dash. JIS X 0212 after 0x8F from glibc.
    const Decoder jisX0212("EUC-JP");
    std::vector<quint16> eucOfShiftJis(0x10000, 0);
    for (int row = 1; row <= 94; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            const int code = (0xA0 + row) << 8 | (0xA0 + cell);
            const quint32 sjis = ShiftJisOf(row, cell);
            t.two[code] = cp932.two[sjis];
            eucOfShiftJis[sjis] = quint16(code);
            const unsigned char triple[3] = {0x8F, static_cast<unsigned char>(0xA0 + row),
                                             static_cast<unsigned char>(0xA0 + cell)};
            t.three[code] = jisX0212(triple, 3);
        }
    }
    t.two[0xA1C1] = u'\u301C';
    for (int b = 0xA1; b <= 0xDF; ++b)
        t.two[0x8E00 | b] = char16_t(0xFF61 + (b - 0xA1));
    markAmbiguous(t);
    // The encoder writes the first code of a character: JIS X 0208 before
    // the rows Windows added (≒ as 0xA2E2, not NEC's 0xADF0), then
    // half-width katakana, then JIS X 0212.
    for (int code = 0xFFFF; code >= 0x8E00; --code)
        if (t.two[code] != kNoChar)
            t.canonical[t.two[code]] = quint32(code);
    for (int code = 0xFFFF; code >= 0xA1A1; --code) {
        const char16_t ch = t.three[code];
        if (ch != kNoChar && t.canonical[ch] == 0)
            t.canonical[ch] = 0x8F0000 | quint32(code);
    }
    for (int b = 0; b < 0x80; ++b)
        t.canonical[b] = 0x100 | quint32(b);
    // Characters that JIS maps differently from Windows (the minus sign, the
    // em dash, the fullwidth tilde …) are written as code page 932 writes
    // them, to the same JIS code.
    for (int cp = 0x80; cp < 0x10000; ++cp) {
        const quint32 sjis = cp932.canonical[cp];
        if (t.canonical[cp] == 0 && sjis >= 0x8140 && sjis <= 0xFFFF)
            t.canonical[cp] = eucOfShiftJis[sjis];
    }
    return t;
}

} // namespace

const Table& Cp932() {
    static const Table table = buildCp932();
    return table;
}

const Table& EucJp() {
    static const Table table = buildEucJp();
    return table;
}

} // namespace larkspur::codetables
