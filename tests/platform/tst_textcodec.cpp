// Encodings of documents and data files: detection, and byte-exact round
// trips of UTF-8, code page 932, EUC-JP, ISO-2022-JP and UTF-16 (NEC/IBM
// duplicate codes, bytes that are no character, escape sequences), checked
// against glibc's converters over their whole repertoire.
#include "platform/TextCodec.h"

#include <QtTest>
#include <iconv.h>

using namespace larkspur;

// Qt Test cases for TextCodec. Each slot with a _data twin runs once for every row that twin adds,
// reading the row's columns through QFETCH.
class TestTextCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void detection_data();
    void detection();
    void characters_data();
    void characters();
    void everyCodeRoundTrips_data();
    void everyCodeRoundTrips();
    void agreesWithIconv_data();
    void agreesWithIconv();
    void iso2022JpKeepsItsOwnEscapes();
    void utf16Oddities_data();
    void utf16Oddities();
    void htmlReferencesInEveryEncoding_data();
    void htmlReferencesInEveryEncoding();
    void duplicateCodesComeBackInOrder();
    void editedDuplicatesUseTheirLastCode();
    void invalidUtf8RoundTrips();
    void escapeLookalikeWithBadBytesRoundTrips();
    void htmlReferencesForWhatCp932CannotHold_data();
    void htmlReferencesForWhatCp932CannotHold();
    void unrepresentableCharacterIsReported();
    void bomIsKept();
};

// Each row pairs input bytes with the rule to apply and the encoding expected. Encodings are
// stored as int, so the rows and the QCOMPARE in detection work on plain numbers rather than the
// enum.
void TestTextCodec::detection_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("document"); // document rule (declarations count) or data rule
    QTest::addColumn<int>("expected");
    // Cast once here so every row below can stream a plain int into the int column.
    const int utf8 = int(TextEncoding::Utf8), sjis = int(TextEncoding::Cp932);
    QTest::newRow("empty") << QByteArray() << false << utf8;
    QTest::newRow("ASCII") << QByteArray("<p>a</p>") << false << utf8;
    QTest::newRow("UTF-8 Japanese") << QByteArray("日本語") << false << utf8;
    QTest::newRow("CP932 Japanese") << QByteArray("\x93\xfa\x96\x7b") << false << sjis;
    QTest::newRow("BOM then junk") << QByteArray("\xEF\xBB\xBF\x93\xfa") << false << utf8;
    // C0 AF is a two-byte form of a one-byte character, so the UTF-8 check refuses it and the
    // plain rule falls back to code page 932.
    QTest::newRow("overlong UTF-8 is not UTF-8") << QByteArray("\xC0\xAF") << false << sjis;
    QTest::newRow("surrogate in UTF-8 is not UTF-8") << QByteArray("\xED\xA0\x80") << false << sjis;
    QTest::newRow("meta charset Shift_JIS on ASCII")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">") << true << sjis;
    QTest::newRow("meta charset=x-sjis") << QByteArray("<META charset=x-sjis>") << true << sjis;
    // Under the document rule a declared utf-8 wins, even though the bytes after it are not valid
    // UTF-8.
    QTest::newRow("meta charset utf-8 on invalid bytes")
        << QByteArray("<meta charset=\"utf-8\">\x93\xfa") << true << utf8;
    QTest::newRow("XML declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"Windows-31J\"?>") << true << sjis;
    // 1100 spaces push the declaration past the first kilobyte, so it is not seen. Only ASCII
    // bytes are left to judge, and they give UTF-8.
    QTest::newRow("declaration past 1 KB is ignored")
        << QByteArray(1100, ' ') + "<meta charset=shift_jis>" << true << utf8;
    // A charset name the codec does not know is dropped, and detection goes by the bytes, here all
    // ASCII, so UTF-8.
    QTest::newRow("unknown charset falls back to the bytes") << QByteArray("<meta charset=koi8-r>") << true << utf8;
    const int euc = int(TextEncoding::EucJp), jis = int(TextEncoding::Iso2022Jp);
    const int le = int(TextEncoding::Utf16Le), be = int(TextEncoding::Utf16Be);
    QTest::newRow("meta charset EUC-JP") << QByteArray("<meta charset=\"EUC-JP\">") << true << euc;
    QTest::newRow("http-equiv x-euc-jp")
        << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=x-euc-jp\">") << true << euc;
    QTest::newRow("meta charset iso-2022-jp") << QByteArray("<meta charset=iso-2022-jp>") << true << jis;
    QTest::newRow("style sheet @charset") << QByteArray("@charset \"EUC-JP\";\nbody{}") << true << euc;
    // The meta says utf-16, but bytes that read as ASCII cannot be UTF-16, so the declaration
    // gives way and UTF-8 is chosen.
    QTest::newRow("meta utf-16 readable as ASCII is UTF-8") << QByteArray("<meta charset=utf-16>") << true << utf8;
    // 日本語のページです。 in EUC-JP, without a declaration.
    QTest::newRow("EUC-JP by its bytes")
        << QByteArray("<p>\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xa5\xda\xa1\xbc\xa5\xb8\xa4\xc7\xa4\xb9\xa1\xa3</p>")
        << true << euc;
    // ひらがな only: code page 932 reads it as half-width katakana without errors.
    QTest::newRow("EUC-JP hiragana only") << QByteArray("\xa4\xa2\xa4\xa4\xa4\xa6") << true << euc;
    // ESC $ B switches to JIS and ESC ( B back to ASCII. Finding that pair is what marks the file
    // as ISO-2022-JP.
    QTest::newRow("ISO-2022-JP by its escapes")
        << QByteArray("<p>\x1b$BF|K\\8l\x1b(B</p>") << true << jis;
    // An escape byte that is not followed by a JIS switch does not make the text ISO-2022-JP.
    QTest::newRow("escape without JIS is not ISO-2022-JP") << QByteArray("\x1b[1m") << true << utf8;
    QTest::newRow("UTF-16LE BOM") << QByteArray("\xff\xfe<\0p\0") << true << le;
    QTest::newRow("UTF-16BE BOM") << QByteArray("\xfe\xff\0<\0p") << true << be;
    // The BOM is decided before any declaration is read, so the meta asking for sjis inside
    // UTF-16LE text is overruled.
    QTest::newRow("UTF-16 BOM wins over a meta") << QByteArray("\xff\xfe<\0m\0e\0t\0a\0 \0c\0h\0a\0r\0s\0e\0t\0=\0s\0j\0i\0s\0>\0")
                                                 << true << le;
    // The same bytes that give code page 932 under the document rule give UTF-8 under the data
    // rule, because declarations are not read there.
    QTest::newRow("data files ignore declarations") << QByteArray("<meta charset=shift_jis>") << false << utf8;
    // A document of UTF-8 with a few bad bytes stays UTF-8 (the bad bytes
    // become escapes); a data file goes by the plain rule.
    const QByteArray mostly = "<p>日本語の文章です。これは少し長めの段落で、UTF-8で書かれています。</p>\x93\xfa<p>もう少し</p>\x80";
    // The same bytes as the next row. Only the rule differs, and with it the result.
    QTest::newRow("mostly UTF-8 document") << mostly << true << utf8;
    // The data rule takes any invalid UTF-8 as a reason to fall back to code page 932.
    QTest::newRow("mostly UTF-8 data file") << mostly << false << sjis;
    QTest::newRow("mostly UTF-8 but declared Shift_JIS") << "<meta charset=shift_jis>" + mostly << true << sjis;
    // Two valid UTF-8 characters are too little evidence to outweigh the bad bytes, so the
    // document rule also falls back.
    QTest::newRow("too few sequences to tell") << QByteArray("日本\x93\xfa") << true << sjis;
    // Six good characters against one bad pair of bytes fall below the share the document rule
    // needs to stay UTF-8.
    QTest::newRow("one bad byte in ten is too many")
        << QByteArray("日本語の文章\x93\xfa\x96\x7b") << true << sjis;
    // Half-width katakana in code page 932 happen to form some UTF-8
    // sequences ("ﾃｽﾄ" starts with C3 BD), far from nine in ten.
    QTest::newRow("CP932 half-width katakana") << QByteArray("\xc3\xbd\xc4\xb6\xde\xb0\xbb\xde\xb2\xc4") << true
                                               << sjis;
    // A plain code page 932 page with no declaration, found by its bytes alone.
    QTest::newRow("CP932 document") << QByteArray("<p>\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd</p>") << true
                                    << sjis;
}

// Runs detectDocument or detect, whichever the row's document column asks for, and compares the
// results as ints.
void TestTextCodec::detection() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, document);
    QFETCH(int, expected);
    TextEncoding e = document ? TextCodec::detectDocument(bytes) : TextCodec::detect(bytes);
    QCOMPARE(int(e), expected);
}

// Rows whose bytes decode to the given text with no unmapped bytes, and encode back to exactly the
// same bytes.
void TestTextCodec::characters_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const int sjis = int(TextEncoding::Cp932), euc = int(TextEncoding::EucJp), jis = int(TextEncoding::Iso2022Jp);
    // Under code page 932 the bytes 5C and 7E come out as backslash and tilde, not as yen and
    // overline.
    QTest::newRow("SJIS yen sign byte is a backslash") << sjis << QByteArray("\x5c\x7e") << QString("\\~");
    QTest::newRow("SJIS half-width katakana") << sjis << QByteArray("\xb1\xdf") << QString("ｱﾟ");
    QTest::newRow("SJIS kanji") << sjis << QByteArray("\x88\x9f\xea\xa2") << QString("亜瑤");
    // Control bytes pass through unchanged in both directions.
    QTest::newRow("SJIS control bytes 1A 1C 7F") << sjis << QByteArray("\x1a\x1c\x7f") << QString("\x1a\x1c\x7f");
    QTest::newRow("SJIS NEC row 13") << sjis << QByteArray("\x87\x40\x87\x90") << QString("①≒");
    QTest::newRow("SJIS IBM extension") << sjis << QByteArray("\xfa\x40\xed\x40") << QString("ⅰ纊");
    QTest::newRow("SJIS wave dash and minus") << sjis << QByteArray("\x81\x60\x81\x7c") << QString("～－");
    QTest::newRow("EUC kanji and kana") << euc << QByteArray("\xc6\xfc\xcb\xdc\xa4\xa2\xa5\xa2") << QString("日本あア");
    // The EUC-JP rows named "as browsers read it" fix the character chosen where readings of the
    // same code differ.
    QTest::newRow("EUC wave dash as browsers read it") << euc << QByteArray("\xa1\xc1") << QString("〜");
    QTest::newRow("EUC minus as browsers read it") << euc << QByteArray("\xa1\xdd") << QString("－");
    QTest::newRow("EUC NEC row 13") << euc << QByteArray("\xad\xa1\xad\xf0") << QString("①≒");
    QTest::newRow("EUC NEC-selected IBM row 89") << euc << QByteArray("\xf9\xa1") << QString("纊");
    QTest::newRow("EUC half-width katakana") << euc << QByteArray("\x8e\xb1\x8e\xdf") << QString("ｱﾟ");
    // Three-byte codes start with 8F, and this row holds two of them back to back.
    QTest::newRow("EUC JIS X 0212") << euc << QByteArray("\x8f\xb0\xa1\x8f\xa2\xb7") << QString("丂～");
    QTest::newRow("EUC backslash is a backslash") << euc << QByteArray("\x5c") << QString("\\");
    QTest::newRow("JIS kanji") << jis << QByteArray("\x1b$BF|K\\\x1b(B") << QString("日本");
    QTest::newRow("JIS kanji then a line") << jis << QByteArray("\x1b$BF|\x1b(B\r\n\x1b$BK\\\x1b(Ba")
                                           << QString("日\r\n本a");
    // ESC ( J selects JIS Roman, where 5C and 7E are yen and overline. Contrast this with the code
    // page 932 row above.
    QTest::newRow("JIS Roman yen and overline") << jis << QByteArray("\x1b(J\x5c\x7e\x1b(B") << QString("¥‾");
    QTest::newRow("JIS half-width katakana") << jis << QByteArray("\x1b(I\x31\x5f\x1b(B") << QString("ｱﾟ");
    // The length is given because the literal holds NUL bytes, and without a size QByteArray would
    // stop at the first one. Here that is ten bytes: the BOM, then three UTF-16 units with a
    // surrogate pair at the end.
    QTest::newRow("UTF-16LE with BOM") << int(TextEncoding::Utf16Le) << QByteArray("\xff\xfe\xe5\x65,\0=\xd8\0\xde", 10)
                                       << QString("日,😀");
    // Eight bytes: the BOM, then three units, two of them with a zero high byte.
    QTest::newRow("UTF-16BE with BOM") << int(TextEncoding::Utf16Be) << QByteArray("\xfe\xff\x65\xe5\0\r\0\n", 8)
                                       << QString("日\r\n");
}

// Decodes each row, checks the text, and checks that nothing was left unmapped. It then encodes
// with the recorded BOM flag and origins and expects the original bytes back.
void TestTextCodec::characters() {
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const auto e = TextEncoding(encoding);
    DecodedText d = TextCodec::decode(bytes, e);
    QCOMPARE(QString::fromUtf8(d.utf8), text);
    QCOMPARE(d.unmappedBytes, 0);
    // For these rows there is nothing the encoder would write differently, so no copy of the
    // file's own bytes is kept.
    QVERIFY(d.original.isEmpty());
    QCOMPARE(TextCodec::encode(d.utf8, e, d.bom, false, &d.origins).bytes, bytes);
}

// Every single byte, every two-byte code and (EUC-JP) every three-byte code
// of the table encodings, each followed by a space so that no code runs into
// the next.
static QByteArray everyCode(TextEncoding e) {
    // Collects the codes into a single buffer. The trailing space after each code lets
    // agreesWithIconv split them apart again.
    QByteArray all;
    const bool euc = e == TextEncoding::EucJp;
    // Lead bytes start a longer code. For EUC-JP these are 8E, 8F and A1–FE; for code page 932
    // they are 81–9F and E0–FC.
    auto lead = [euc](int b) { return euc ? b == 0x8E || b == 0x8F || (b >= 0xA1 && b <= 0xFE)
                                          : (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    // Trail bytes that may follow a lead: A1–FE for EUC-JP, and 40–FC except 7F for code page 932.
    auto trail = [euc](int b) { return euc ? b >= 0xA1 && b <= 0xFE : b >= 0x40 && b <= 0xFC && b != 0x7F; };
    // Every byte that is not a lead goes in alone, controls and bytes that are no character among
    // them. The space byte itself becomes an empty piece when the buffer is split, and the isEmpty
    // check in agreesWithIconv drops it.
    for (int b = 0; b < 256; ++b)
        if (!lead(b))
            all.append(char(b)).append(' ');
    // Every two-byte pair. For code page 932 that is 60 leads times 188 trails, 11280 pairs. For
    // EUC-JP it is 95 leads (8E and A1–FE) times 94 trails, 8930 pairs. Unassigned pairs are
    // included on purpose.
    for (int l = 0x81; l <= 0xFE; ++l) {
        // 8F begins three-byte codes, so the pair loop skips it and the loop below builds those
        // codes.
        if (!lead(l) || l == 0x8F)
            continue;
        // Starting at 40 covers the lowest code page 932 trail. The trail check narrows this to
        // A1–FE for EUC-JP.
        for (int t = 0x40; t <= 0xFE; ++t)
            if (trail(t))
                all.append(char(l)).append(char(t)).append(' ');
    }
    // 94 times 94, that is 8836, three-byte codes, each 8F followed by two bytes in A1–FE.
    if (euc)
        for (int l = 0xA1; l <= 0xFE; ++l)
            for (int t = 0xA1; t <= 0xFE; ++t)
                all.append('\x8f').append(char(l)).append(char(t)).append(' ');
    return all;
}

// The duplicates column is a lower bound on how many codes must get a recorded origin when every
// code is decoded.
void TestTextCodec::everyCodeRoundTrips_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("duplicates");
    QTest::newRow("code page 932") << int(TextEncoding::Cp932) << 300;
    QTest::newRow("EUC-JP") << int(TextEncoding::EucJp) << 10;
}

// A single round trip over the whole table at once, so codes that sit next to each other are
// covered as well.
void TestTextCodec::everyCodeRoundTrips() {
    // Decoding and encoding with the recorded origins gives back every byte.
    QFETCH(int, encoding);
    QFETCH(int, duplicates);
    const auto e = TextEncoding(encoding);
    const QByteArray all = everyCode(e);
    // Unassigned and lone bytes are expected among the codes here; they must be carried through
    // rather than lost.
    DecodedText d = TextCodec::decode(all, e);
    QVERIFY(d.unmappedBytes > 0); // bytes that lead nothing, unassigned codes
    // Origins are recorded only for codes whose character has another code as well. Without them
    // the encoder would write its own choice, and the byte comparison would fail.
    QVERIFY(d.origins.codes.size() >= duplicates); // NEC and IBM duplicates recorded
    QVERIFY(TextCodec::isValidUtf8(d.utf8));
    // The fourth argument is true, the same value the other tests pass when the decoded text holds
    // unmapped bytes, and the recorded origins are passed in.
    EncodedText back = TextCodec::encode(d.utf8, e, false, true, &d.origins);
    // Complete means that every character found bytes in the target encoding.
    QVERIFY(back.complete);
    // Comparing sizes first makes a failure show at once whether bytes were lost or gained.
    QCOMPARE(back.bytes.size(), all.size());
    QVERIFY(back.bytes == all);
}

namespace {
// What glibc's converter makes of `bytes` (empty when it refuses them).
QString iconvDecode(const char* charset, const QByteArray& bytes) {
    // Converts from the charset named by the caller into UTF-8, the encoding that the codec's
    // decoded text is compared in.
    iconv_t cd = iconv_open("UTF-8", charset);
    // Four output bytes per input byte plus a margin is enough for the UTF-8 that one code decodes
    // to.
    QByteArray out(bytes.size() * 4 + 16, '\0');
    // iconv takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(bytes.data());
    char* o = out.data();
    size_t inLeft = size_t(bytes.size()), outLeft = size_t(out.size());
    // The first call converts. The second call, with null input, ends any shift state. The
    // conversion counts as accepted only if both succeed and every input byte was used.
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1) &&
                    iconv(cd, nullptr, nullptr, &o, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    // The output length is the buffer size less what iconv left unused.
    return ok ? QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft)) : QString();
}
} // namespace

// One row per encoding: the codec's encoding, glibc's name for it, and the codes allowed to decode
// differently.
void TestTextCodec::agreesWithIconv_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("charset");
    // Codes where the codec reads as browsers do (the rows of code page 932)
    // and glibc as JIS does; everything else glibc reads must come out the
    // same, and encode back to the same bytes.
    QTest::addColumn<QList<int>>("differing");
    // Each value is a two-byte code with the high bit set on both bytes, the same form the test
    // computes for each code before comparing.
    const QList<int> jisRows = {0xA1C2, 0xA1DD, 0xA1F1, 0xA1F2, 0xA2CC};
    // No differing codes for code page 932: the codec and glibc must agree on all of it.
    QTest::newRow("code page 932") << int(TextEncoding::Cp932) << "CP932" << QList<int>();
    QTest::newRow("EUC-JP") << int(TextEncoding::EucJp) << "EUC-JP" << jisRows;
    QTest::newRow("ISO-2022-JP") << int(TextEncoding::Iso2022Jp) << "ISO-2022-JP" << jisRows;
}

// For each code glibc accepts, compares the codec's text with glibc's, then checks that encoding
// with the recorded origins gives the code back.
void TestTextCodec::agreesWithIconv() {
    QFETCH(int, encoding);
    QFETCH(QString, charset);
    QFETCH(QList<int>, differing);
    const auto e = TextEncoding(encoding);
    const QByteArray name = charset.toLatin1();
    QList<QByteArray> codes;
    // ISO-2022-JP has no single table to walk, so each of the 94 times 94 JIS codes is wrapped in
    // its own switch in and switch back.
    if (e == TextEncoding::Iso2022Jp) {
        for (int l = 0x21; l <= 0x7E; ++l)
            for (int t = 0x21; t <= 0x7E; ++t)
                codes << QByteArray("\x1b$B") + char(l) + char(t) + "\x1b(B";
    } else {
        // The table encodings reuse everyCode and split it back into one entry per code.
        const QByteArray all = everyCode(e);
        for (const QByteArray& code : all.split(' '))
            if (!code.isEmpty())
                codes << code;
    }
    int compared = 0;
    for (const QByteArray& code : std::as_const(codes)) {
        // An empty result means glibc refused the code. Such codes are skipped, since there is
        // nothing to compare them with.
        const QString expected = iconvDecode(name.constData(), code);
        // glibc reads the single bytes 0x80 to 0xA0 of EUC-JP as C1 controls;
        // browsers read no character there.
        if (expected.isEmpty() || (e == TextEncoding::EucJp && code.size() == 1 && uchar(code[0]) >= 0x80))
            continue;
        // Gives the key to look up in differing. For ISO-2022-JP, bytes 3 and 4 follow ESC $ B,
        // and the high bits are added: 21 21 becomes A1A1. A two-byte code is used as it stands.
        // Single and three-byte codes get 0, which no list holds.
        const int jis = e == TextEncoding::Iso2022Jp ? (uchar(code[3]) << 8 | uchar(code[4])) | 0x8080
                                                      : (code.size() == 2 ? uchar(code[0]) << 8 | uchar(code[1]) : 0);
        const DecodedText d = TextCodec::decode(code, e);
        // The text comparison is skipped only for the listed codes. The byte round trip on the
        // next line is checked for every code.
        if (!differing.contains(jis))
            QVERIFY2(QString::fromUtf8(d.utf8) == expected, code.toHex().constData());
        QVERIFY2(TextCodec::encode(d.utf8, e, false, false, &d.origins).bytes == code, code.toHex().constData());
        ++compared;
    }
    // A floor on the number of codes compared, so that a converter refusing nearly everything
    // cannot pass unnoticed.
    QVERIFY(compared >= 6879); // JIS X 0208 at least
}

void TestTextCodec::iso2022JpKeepsItsOwnEscapes() {
    // ESC $ @ and a redundant switch to ASCII: the text is read, and the
    // file's own bytes are kept for a save of the unedited text.
    const QByteArray bytes = "\x1b(B<p>\x1b$@F|K\\\x1b(B</p>";
    // ESC $ @ is the older switch into JIS, and the ESC ( B at the very start switches into ASCII
    // while already in ASCII.
    const DecodedText d = TextCodec::decode(bytes, TextEncoding::Iso2022Jp);
    QCOMPARE(QString::fromUtf8(d.utf8), QString("<p>日本</p>"));
    // The decoded text is correct, but the encoder would not write these bytes, so the file's own
    // bytes are kept alongside it.
    QCOMPARE(d.original, bytes);
    // Encoding from scratch writes ESC $ B and drops the redundant switch, which is why the copy
    // checked just above is needed.
    QCOMPARE(TextCodec::encode(d.utf8, TextEncoding::Iso2022Jp).bytes, QByteArray("<p>\x1b$BF|K\\\x1b(B</p>"));
}

// Each row is UTF-16LE with a BOM. The unmapped column is how many bytes are expected to be
// carried as no character.
void TestTextCodec::utf16Oddities_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("unmapped");
    // D83D with no low surrogate after it: its two bytes are unmapped, and the A that follows is
    // read normally.
    QTest::newRow("lone high surrogate") << QByteArray("\xff\xfe\x3d\xd8\x41\0", 6) << 2;
    QTest::newRow("lone low surrogate") << QByteArray("\xff\xfe\x00\xde\x41\0", 6) << 2;
    // Five bytes leave one byte with no partner, and that byte is the only one unmapped.
    QTest::newRow("odd last byte") << QByteArray("\xff\xfe\x41\0\x42", 5) << 1;
    // A well-formed surrogate pair whose four bytes are nonetheless counted as unmapped, as the
    // row's name says it looks like an escape.
    QTest::newRow("a character that looks like an escape") << QByteArray("\xff\xfe\xff\xdb\x00\xdf", 6) << 4;
    // NUL is an ordinary character in UTF-16, so nothing is unmapped here.
    QTest::newRow("NUL characters") << QByteArray("\xff\xfe\0\0\x41\0", 6) << 0;
}

void TestTextCodec::utf16Oddities() {
    // Whatever a UTF-16 file holds comes back byte for byte.
    QFETCH(QByteArray, bytes);
    QFETCH(int, unmapped);
    // The document rule finds UTF-16LE from the BOM, which every row starts with.
    const DecodedText d = TextCodec::decodeDocument(bytes);
    QCOMPARE(d.encoding, TextEncoding::Utf16Le);
    QCOMPARE(d.unmappedBytes, unmapped);
    QVERIFY(TextCodec::isValidUtf8(d.utf8));
    // The fourth argument is true exactly when there are unmapped bytes to write back. Together
    // with the BOM flag, this gives back the file byte for byte.
    QCOMPARE(TextCodec::encode(d.utf8, d.encoding, d.bom, d.unmappedBytes > 0).bytes, bytes);
}

// The same text in two encodings that hold 日 and ｱ but not the Korean character or the emoji.
void TestTextCodec::htmlReferencesInEveryEncoding_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    // 日 and the half-width ｱ in EUC-JP bytes, with the other two characters as hexadecimal
    // references between them.
    QTest::newRow("EUC-JP") << int(TextEncoding::EucJp) << QByteArray("\xc6\xfc&#xD55C;&#x1F600;\x8e\xb1");
    QTest::newRow("ISO-2022-JP") << int(TextEncoding::Iso2022Jp)
                                 << QByteArray("\x1b$BF|\x1b(B&#xD55C;&#x1F600;\x1b(I1\x1b(B");
}

// The sixth argument of encode turns on references for characters that the encoding cannot hold.
void TestTextCodec::htmlReferencesInEveryEncoding() {
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    const QByteArray text = QString("日한😀ｱ").toUtf8();
    QCOMPARE(TextCodec::encode(text, TextEncoding(encoding), false, false, nullptr, true).bytes, bytes);
    // Without references the same text cannot be written whole, so complete is false.
    QVERIFY(!TextCodec::encode(text, TextEncoding(encoding)).complete);
    // Decoding does not turn references back into characters: they stay as literal text.
    QCOMPARE(QString::fromUtf8(TextCodec::decode(bytes, TextEncoding(encoding)).utf8), QString("日&#xD55C;&#x1F600;ｱ"));
}

// Three copies of the same character under two codes, so that a wrong order of origins would show.
void TestTextCodec::duplicateCodesComeBackInOrder() {
    // ≒ three times: NEC (8790), JIS (81E0), NEC again.
    const QByteArray bytes = "\x87\x90\x81\xe0\x87\x90";
    // All three decode to the same character, so only the origins can tell them apart again.
    DecodedText d = TextCodec::decode(bytes, TextEncoding::Cp932);
    QCOMPARE(QString::fromUtf8(d.utf8), QString("≒≒≒"));
    // With the origins, each copy returns to its own code in the order of the file.
    QCOMPARE(TextCodec::encode(d.utf8, TextEncoding::Cp932, false, false, &d.origins).bytes, bytes);
    // Without the origins the encoder writes its own choice for each.
    QCOMPARE(TextCodec::encode(d.utf8, TextEncoding::Cp932).bytes, QByteArray("\x81\xe0\x81\xe0\x81\xe0"));
}

// A character typed after decoding has no origin of its own.
void TestTextCodec::editedDuplicatesUseTheirLastCode() {
    DecodedText d = TextCodec::decode("\xfa\x5c", TextEncoding::Cp932); // 纊 (IBM)
    QByteArray edited = d.utf8 + "a" + d.utf8;                          // typed a second one
    // The typed copy takes the code last recorded for that character, so it comes back as FA 5C
    // too, not the encoder's own choice.
    QCOMPARE(TextCodec::encode(edited, TextEncoding::Cp932, false, false, &d.origins).bytes, QByteArray("\xfa\x5c"
                                                                                                        "a\xfa\x5c"));
}

// Four bytes here are no UTF-8: FF, FE, and E3 81, a sequence cut short by the space.
void TestTextCodec::invalidUtf8RoundTrips() {
    const QByteArray bytes = "<meta charset=utf-8>ok\xff\xfe\xe3\x81 end";
    DecodedText d = TextCodec::decodeDocument(bytes);
    // The declaration holds UTF-8 in spite of the bad bytes.
    QCOMPARE(d.encoding, TextEncoding::Utf8);
    QCOMPARE(d.unmappedBytes, 4);
    QVERIFY(TextCodec::isValidUtf8(d.utf8));
    // The fourth argument is true, so the four bytes are written back as they were.
    QCOMPARE(TextCodec::encode(d.utf8, TextEncoding::Utf8, false, true).bytes, bytes);
}

// U+10FFFF is four bytes and FF one, which is where the count of 5 comes from.
void TestTextCodec::escapeLookalikeWithBadBytesRoundTrips() {
    // A real U+10FFFF next to a byte that is no UTF-8: both come back.
    const QByteArray bytes = "<meta charset=utf-8>\xf4\x8f\xbf\xbf a \xff";
    DecodedText d = TextCodec::decodeDocument(bytes);
    QCOMPARE(d.encoding, TextEncoding::Utf8);
    // In a file that already holds bad bytes, the real character's four bytes are counted with the
    // one bad byte.
    QCOMPARE(d.unmappedBytes, 5);
    // Both come back byte for byte, with the BOM flag and the fourth argument true.
    QCOMPARE(TextCodec::encode(d.utf8, d.encoding, d.bom, true).bytes, bytes);
    // Alone, in a valid file, it is an ordinary character.
    QCOMPARE(TextCodec::decodeDocument("\xf4\x8f\xbf\xbf").unmappedBytes, 0);
}

// Each row gives the text, the bytes expected with references on, and whether the text needs a
// reference at all.
void TestTextCodec::htmlReferencesForWhatCp932CannotHold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("needsReference");
    QTest::newRow("accent") << "é" << QByteArray("&#xE9;") << true;
    QTest::newRow("emoji") << "😀" << QByteArray("&#x1F600;") << true;
    QTest::newRow("among Japanese") << "日本é語" << QByteArray("\x93\xfa\x96\x7b&#xE9;\x8c\xea") << true;
    QTest::newRow("nothing to refer") << "<p>日本</p>" << QByteArray("<p>\x93\xfa\x96\x7b</p>") << false;
    // An already written reference is plain ASCII, so it needs no new reference and is not escaped
    // again.
    QTest::newRow("a reference already written stays") << "&#xE9;" << QByteArray("&#xE9;") << false;
}

// With references on, every row must encode completely. With them off, only the rows that need no
// reference may be complete.
void TestTextCodec::htmlReferencesForWhatCp932CannotHold() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, needsReference);
    const EncodedText e = TextCodec::encode(text.toUtf8(), TextEncoding::Cp932, false, false, nullptr, true);
    QVERIFY(e.complete);
    QCOMPARE(e.bytes, bytes);
    // Without references such text cannot be written in code page 932.
    QCOMPARE(TextCodec::encode(text.toUtf8(), TextEncoding::Cp932).complete, !needsReference);
}

// Without references, both an emoji and an accented letter leave code page 932 output incomplete.
void TestTextCodec::unrepresentableCharacterIsReported() {
    EncodedText e = TextCodec::encode(QByteArray("a😀"), TextEncoding::Cp932);
    QVERIFY(!e.complete);
    e = TextCodec::encode(QByteArray("é"), TextEncoding::Cp932);
    QVERIFY(!e.complete);
}

// decodeDocument reports the BOM in the bom flag, and encode puts it back when asked.
void TestTextCodec::bomIsKept() {
    const QByteArray bytes = "\xEF\xBB\xBF<p>日本</p>\r\n";
    DecodedText d = TextCodec::decodeDocument(bytes);
    QVERIFY(d.bom);
    // The BOM is taken out of the decoded text, and the CR LF is kept as it was.
    QCOMPARE(d.utf8, QByteArray("<p>日本</p>\r\n"));
    QCOMPARE(TextCodec::encode(d.utf8, d.encoding, d.bom).bytes, bytes);
}

// A test runner without a GUI application; no test here needs one.
QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
