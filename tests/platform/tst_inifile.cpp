// The private-profile rules of IniDocument and IniFile: reading, numbers,
// quotes, the 2047-byte cut, section existence, in-place writes and encodings.
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace larkspur;

// Most slot names are paired with a _data slot that fills a table; Qt Test runs the paired slot
// once per row. The other slots are single cases that build an IniDocument from bytes, or an
// IniFile on a temporary path.
class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void sectionExists_data();
    void sectionExists();
    void valueCutAt2047Bytes_data();
    void valueCutAt2047Bytes();
    void writes_data();
    void writes();
    void writeThenRead();
    void editsReadLikeTheirText();
    void manyKeysAfterAnErase();
    void cp932FileStaysCp932();
    void cp932FileMovesToUtf8ForUnrepresentableValue();
    void sectionsGrowingPastTheScannedSize();
    void cp932PiecesOfOneWriteShareTheEncoding();
    void utf8BomIsUnderstoodAndKept();
    void fileMissingCreatesNothing();
    void fileInMissingFolderFails();
    void eraseOnMissingFileLeavesEmptyFile();
    void readsSeeChangesOnDisk();
    void sameSizeRewriteIsSeen_data();
    void sameSizeRewriteIsSeen();
    void hostileFiles();
};

// ------------------------------------------------------------------ reading

void TestIniFile::readString_data() {
    // Each row holds the raw file bytes, the names to look up, a default and the expected result.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("def");
    QTest::addColumn<QString>("expected");
    // A plain file with CRLF line ends, shared by the rows that only vary the lookup.
    const QByteArray sk = "[Sec]\r\nKey=Val\r\n";
    QTest::newRow("T1 names ignore case") << sk << "SEC"
                                          << "kEY"
                                          << "d"
                                          << "Val";
    QTest::newRow("T2 missing key") << sk << "Sec"
                                    << "Nope"
                                    << "d"
                                    << "d";
    QTest::newRow("T2 missing section") << sk << "Nope"
                                        << "Key"
                                        << "d"
                                        << "d";
    // Two keys differ only in value. The earlier line answers, and the last line has no line end
    // at all.
    QTest::newRow("T3 first duplicate key wins") << QByteArray("[S]\r\nK=v1\r\nK=v2") << "S"
                                                 << "K"
                                                 << "d"
                                                 << "v1";
    // The first [S] is empty and lookups stop there. The key under the second copy is never
    // reached, so the default comes back.
    QTest::newRow("T4 only first duplicate section") << QByteArray("[S]\r\n[S]\r\nK=v\r\n") << "S"
                                                     << "K"
                                                     << "d"
                                                     << "d";
    QTest::newRow("T5 tabs around key and value") << QByteArray("[S]\r\n\tK\t=\tVal\t\r\n") << "S"
                                                  << "K"
                                                  << "d"
                                                  << "Val";
    QTest::newRow("T5 spaces") << QByteArray("[S]\r\n K = Val \r\n") << "S"
                               << "K"
                               << "d"
                               << "Val";
    QTest::newRow("T5 vertical tabs") << QByteArray("[S]\r\n\vK\v=\vVal\v\r\n") << "S"
                                      << "K"
                                      << "d"
                                      << "Val";
    QTest::newRow("T6 blanks before [") << QByteArray(" \t[S]\r\nK=V\r\n") << "S"
                                        << "K"
                                        << "d"
                                        << "V";
    QTest::newRow("T6 blanks inside []") << QByteArray("[ \tS\t ]\r\nK=V\r\n") << "S"
                                         << "K"
                                         << "d"
                                         << "V";
    QTest::newRow("T7 spaces of names stripped") << QByteArray("[S]\r\nK=V\r\n") << " S "
                                                 << " K "
                                                 << "d"
                                                 << "V";
    // Only spaces are trimmed from the names a caller asks for. A tab stays part of the name, so
    // nothing matches.
    QTest::newRow("T7 tab in section kept") << QByteArray("[S]\r\nK=V\r\n") << "\tS"
                                            << "K"
                                            << "d"
                                            << "d";
    QTest::newRow("T7 tab in key kept") << QByteArray("[S]\r\nK=V\r\n") << "S"
                                        << "K\t"
                                        << "d"
                                        << "d";
    // Trailing spaces of the default are dropped and leading ones are kept. By the next row, a
    // trailing tab also survives.
    QTest::newRow("T8 default loses trailing spaces") << sk << "Sec"
                                                      << "X"
                                                      << "  dflt  "
                                                      << "  dflt";
    QTest::newRow("T8 default keeps trailing tab") << sk << "Sec"
                                                   << "X"
                                                   << "dflt\t"
                                                   << "dflt\t";
    QTest::newRow("T9 comment unreadable") << QByteArray("[S]\r\n;K=V\r\n") << "S"
                                           << "K"
                                           << "d"
                                           << "d";
    // Even asking for the key ";K" fails: a line whose first non-blank character is ';' is skipped
    // whole.
    QTest::newRow("T9 comment unreadable by ;K") << QByteArray("[S]\r\n \t;K=V\r\n") << "S"
                                                 << ";K"
                                                 << "d"
                                                 << "d";
    // One file for three rows: a '#' line, a ';' after the value, and a value that begins with
    // ';'.
    const QByteArray t10 = "[S]\r\n#K=V\r\nA=x ;y\r\nB=;z\r\n";
    QTest::newRow("T10 # is no comment") << t10 << "S"
                                         << "#K"
                                         << "d"
                                         << "V";
    QTest::newRow("T10 no inline comment") << t10 << "S"
                                           << "A"
                                           << "d"
                                           << "x ;y";
    QTest::newRow("T10 value starting with ;") << t10 << "S"
                                               << "B"
                                               << "d"
                                               << ";z";
    // The key before any section header cannot be reached with the empty section name. Only a
    // literal [] header gives that name, as the next row shows.
    QTest::newRow("T11 keys before a section unreachable") << QByteArray("K=V\r\n[S]\r\nK2=V2\r\n") << ""
                                                           << "K"
                                                           << "d"
                                                           << "d";
    QTest::newRow("T11 [] is the empty name") << QByteArray("[]\r\nK=V\r\n") << ""
                                              << "K"
                                              << "d"
                                              << "V";
    QTest::newRow("T12 empty key name") << QByteArray("[S]\r\n=V\r\n") << "S"
                                        << ""
                                        << "d"
                                        << "V";
    // Text after the closing ']' on a header line is not read as a key.
    QTest::newRow("T13 key after ] unreachable") << QByteArray("[S]K=V\r\n") << "S"
                                                 << "K"
                                                 << "d"
                                                 << "d";
    QTest::newRow("T13 no [ no section") << QByteArray("S]\r\nK=V\r\n") << "S"
                                         << "K"
                                         << "d"
                                         << "d";
    QTest::newRow("T14 first ] ends the name") << QByteArray("[a]b]\r\nK=V\r\n") << "a"
                                               << "K"
                                               << "d"
                                               << "V";
    QTest::newRow("T14 not the whole") << QByteArray("[a]b]\r\nK=V\r\n") << "a]b"
                                       << "K"
                                       << "d"
                                       << "d";
    // Without a ']' the rest of the line, less its trailing blanks, is still the section name.
    QTest::newRow("T15 missing ] still a section") << QByteArray("[S   \r\nK=V\r\n") << "S"
                                                   << "K"
                                                   << "d"
                                                   << "V";
    QTest::newRow("T16 [ inside name") << QByteArray("[[S]\r\nK=V\r\n") << "[S"
                                       << "K"
                                       << "d"
                                       << "V";
    // Quotes in a section header are part of the name. Only the quoted spelling matches, as the
    // next row checks.
    QTest::newRow("T16 quotes in section literal") << QByteArray("[\"S\"]\r\nK=V\r\n") << "S"
                                                   << "K"
                                                   << "d"
                                                   << "d";
    QTest::newRow("T16 quoted section by name") << QByteArray("[\"S\"]\r\nK=V\r\n") << "\"S\""
                                                << "K"
                                                << "d"
                                                << "V";
    // Blanks outside a pair of quotes are trimmed; blanks inside are kept.
    const QByteArray t17 = "[S]\r\nA=  \"  v  \"  \r\nB=  '  v  '  \r\n";
    QTest::newRow("T17 double quotes keep inner blanks") << t17 << "S"
                                                         << "A"
                                                         << "d"
                                                         << "  v  ";
    QTest::newRow("T17 single quotes") << t17 << "S"
                                       << "B"
                                       << "d"
                                       << "  v  ";
    // The rows show that one matching outer pair of quotes is removed. Mismatched or crossed
    // quotes are left as written, and "" gives an empty value.
    const QByteArray t18 = "[S]\r\nC=\"'v'\"\r\nD=\"v'\r\nE='\"v'\"\r\nF=\"\"\r\nG=\"\r\n";
    QTest::newRow("T18 outer pair only") << t18 << "S"
                                         << "C"
                                         << "d"
                                         << "'v'";
    QTest::newRow("T18 mismatched") << t18 << "S"
                                    << "D"
                                    << "d"
                                    << "\"v'";
    QTest::newRow("T18 crossed") << t18 << "S"
                                 << "E"
                                 << "d"
                                 << "'\"v'\"";
    QTest::newRow("T19 two quotes give empty") << t18 << "S"
                                               << "F"
                                               << "d"
                                               << "";
    QTest::newRow("T19 lone quote stays") << t18 << "S"
                                          << "G"
                                          << "d"
                                          << "\"";
    QTest::newRow("T20 empty value is not the default") << QByteArray("[S]\r\nK=\r\n") << "S"
                                                        << "K"
                                                        << "d"
                                                        << "";
    QTest::newRow("T21 line without = is no key") << QByteArray("[S]\r\nname3\r\n") << "S"
                                                  << "name3"
                                                  << "d"
                                                  << "d";
    // Bare CR also ends a line, so name2 is found and its quotes are removed.
    QTest::newRow("T22 CR-only lines") << QByteArray(
                                              "[section1]\rname1=val1\rname2=\"val2\"\rname3\rname4=a\r[section2]\r")
                                       << "section1"
                                       << "name2"
                                       << "d"
                                       << "val2";
    QTest::newRow("T22 LF-only lines") << QByteArray("[Test]\nProfileInt=123\n") << "Test"
                                       << "ProfileInt"
                                       << "d"
                                       << "123";
    // The file starts with a UTF-8 byte order mark. The first section must still be found, as must
    // a later one.
    const QByteArray t23 = "\xEF\xBB\xBF[S]\r\nK=V\r\n[S2]\r\nK2=V2\r\n";
    QTest::newRow("T23 BOM understood, first section") << t23 << "S"
                                                       << "K"
                                                       << "d"
                                                       << "V";
    QTest::newRow("T23 BOM understood, later section") << t23 << "S2"
                                                       << "K2"
                                                       << "d"
                                                       << "V2";
    QTest::newRow("key = value spelled with a Japanese name") << QByteArray("[タグ]\r\n名前=値\r\n") << "タグ"
                                                              << "名前"
                                                              << "d"
                                                              << "値";
    // The file bytes are in code page 932 and the names are asked for in Unicode. The row expects
    // the section and the value to decode to the shown characters.
    QTest::newRow("CP932 file") << QByteArray("[\x83\x5e\x83\x4f]\r\nK=\x92\x6c\r\n") << "タグ"
                                << "K"
                                << "d"
                                << "値";
}

void TestIniFile::readString() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, def);
    QFETCH(QString, expected);
    // Builds the document straight from bytes, with no file involved.
    QCOMPARE(IniDocument(file).ReadString(section, key, def), expected);
}

// Every row puts its value in K of section S and reads it with default 5. So 5 in the expected
// column means the value was rejected.
void TestIniFile::readInteger_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("T26 -1") << QByteArray("-1") << -1;
    QTest::newRow("T26 +1") << QByteArray("+1") << 1;
    // 4294967296 is 2^32. Values past the 32-bit signed range give the default rather than a
    // wrapped number, as do "int max + 1" and the negative case.
    QTest::newRow("T27 2^32 out of range") << QByteArray("4294967296") << 5;
    QTest::newRow("T27 2^32+1") << QByteArray("4294967297") << 5;
    QTest::newRow("T27 -(2^32+1)") << QByteArray("-4294967297") << 5;
    QTest::newRow("int max") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("int min") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("int max + 1") << QByteArray("2147483648") << 5;
    QTest::newRow("T28 junk inside") << QByteArray("42A94967297") << 5;
    QTest::newRow("T28 trailing junk") << QByteArray("12abc") << 5;
    QTest::newRow("T29 leading letter") << QByteArray("B4294967297") << 5;
    QTest::newRow("T29 word") << QByteArray("abc") << 5;
    QTest::newRow("T30 0x") << QByteArray("0x1F") << 31;
    QTest::newRow("T30 0X") << QByteArray("0X1F") << 31;
    QTest::newRow("T30 $") << QByteArray("$1F") << 31;
    QTest::newRow("0x alone") << QByteArray("0x") << 5;
    // Hexadecimal is read as 32 bits and wraps: 0xFFFFFFFF is 4294967295, which comes back as -1.
    // Nine digits no longer fit, so the next row gets the default.
    QTest::newRow("0xFFFFFFFF is -1") << QByteArray("0xFFFFFFFF") << -1;
    QTest::newRow("nine hex digits") << QByteArray("0x100000000") << 5;
    QTest::newRow("T31 empty") << QByteArray("") << 5;
    // The quotes are removed before the number is parsed, as with strings.
    QTest::newRow("T32 quoted") << QByteArray("\"12\"") << 12;
    QTest::newRow("blanks around") << QByteArray("  7  ") << 7;
    QTest::newRow("inner blank") << QByteArray("1 2") << 5;
    // These are the UTF-8 bytes of one full-width digit. Only ASCII digits count.
    QTest::newRow("full-width digits") << QByteArray("\xEF\xBC\x91") << 5;
}

void TestIniFile::readInteger() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    IniDocument doc("[S]\r\nK=" + value + "\r\n");
    QCOMPARE(doc.ReadInteger("S", "K", 5), expected);
    // A missing key must return the default even when K itself parses.
    QCOMPARE(doc.ReadInteger("S", "Missing", 5), 5);
}

void TestIniFile::readBool_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    // Numbers give true unless they are zero, whatever the default. Each row is added once with
    // default true and once with false.
    const QList<QPair<QByteArray, bool>> rows = {{"K=1", true}, {"K=0", false}, {"K=2", true}, {"K=-1", true}};
    for (const auto& [line, result] : rows)
        for (bool def : {true, false})
            QTest::addRow("T33 %s default %d", line.constData(), def) << line << def << result;
    // A word, an empty value and a missing key each give back the default. So the expected column
    // equals def.
    for (const QByteArray& line : {QByteArray("K=true"), QByteArray("K="), QByteArray("X=1")})
        for (bool def : {true, false})
            QTest::addRow("T33 %s gives default %d", line.constData(), def) << line << def << def;
}

void TestIniFile::readBool() {
    QFETCH(QByteArray, line);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    QCOMPARE(IniDocument("[S]\r\n" + line + "\r\n").ReadBool("S", "K", def), expected);
}

void TestIniFile::sectionExists_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("T47a key") << QByteArray("[S]\r\nK=V\r\n") << "S" << true;
    QTest::newRow("T47b empty value") << QByteArray("[S]\r\nK=\r\n") << "S" << true;
    // A header alone does not make a section exist. By the rows around this one, the section needs
    // at least one key=value line, and a comment or a line without '=' is not enough.
    QTest::newRow("T47c empty section") << QByteArray("[S]\r\n") << "S" << false;
    QTest::newRow("T47d only comments") << QByteArray("[S]\r\n;c=1\r\n") << "S" << false;
    QTest::newRow("T47e only a line without =") << QByteArray("[S]\r\nname3\r\n") << "S" << false;
    // An empty byte array stands for a file that has no content.
    QTest::newRow("T47f no file") << QByteArray() << "S" << false;
    QTest::newRow("T47g case") << QByteArray("[S]\r\nK=V\r\n") << "s" << true;
}

void TestIniFile::sectionExists() {
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QCOMPARE(IniDocument(file).SectionExists(name), expected);
}

void TestIniFile::valueCutAt2047Bytes_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected"); // UTF-8 of the result
    QTest::newRow("T24 2047") << QByteArray(2047, 'A') << QByteArray(2047, 'A');
    QTest::newRow("T24 2048") << QByteArray(2048, 'A') << QByteArray(2047, 'A');
    QTest::newRow("T24 5000") << QByteArray(5000, 'A') << QByteArray(2047, 'A');
    // 682 three-byte characters are 2046 bytes; the 683rd would end at 2049.
    const QByteArray a = "\xE3\x81\x82"; // あ
    // 700 characters are 2100 bytes. 682 × 3 = 2046 fits under 2047, and 683 × 3 = 2049 does not,
    // so 682 are kept rather than a broken character.
    QTest::newRow("UTF-8 cut backs off to a whole character") << a.repeated(700) << a.repeated(682);
    // The raw value is 2049 bytes with its quotes. After unquoting it is exactly 2047 bytes, so
    // nothing is cut.
    QTest::newRow("cut applies after unquoting") << "\"" + QByteArray(2047, 'B') + "\"" << QByteArray(2047, 'B');
    // CP932: "A" then two-byte characters; the last one would straddle 2047.
    QTest::newRow("CP932 cut backs off") << "A" + QByteArray("\x82\xa0").repeated(1100) << "A" + a.repeated(1023);
}

void TestIniFile::valueCutAt2047Bytes() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    // The result is turned into UTF-8 so the expected column can be given as bytes.
    QCOMPARE(IniDocument("[S]\r\nK=" + value + "\r\n").ReadString("S", "K", "").toUtf8(), expected);
}

// ------------------------------------------------------------------ writing

// Each row: the file before, a script of operations, the exact file after.
// Operations: "w S K V" writes, "d S K" deletes a key, "e S" erases a section;
// fields are separated by '|'.
void TestIniFile::writes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QByteArray>("after");
    // Writing to an empty document creates the section header and the key line, both with CRLF.
    QTest::newRow("T34 new file") << QByteArray() << QStringList{"w|S|K|V"} << QByteArray("[S]\r\nK=V\r\n");
    const QByteArray t35 = "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n[App3]"
                           "\r\nkey5=string5\r\n";
    QTest::newRow("T35 build-up") << QByteArray()
                                  << QStringList{"w|App1|key1|string1", "w|App1|key2|string2", "w|App1|key3|string3",
                                                 "w|App2|key4|string4", "w|App3|key5|string5"}
                                  << t35;
    // Deleting a key that is already gone leaves the bytes unchanged.
    QTest::newRow("T36 delete key twice")
        << t35 << QStringList{"d|App1|key2", "d|App1|key2"}
        << QByteArray("[App1]\r\nkey1=string1\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=string5\r\n");
    // Erasing a section removes its header and its keys. Deleting the last key of App3 leaves its
    // header standing.
    QTest::newRow("T36 erase sections, delete last key")
        << t35 << QStringList{"e|App1", "e|App2", "d|App3|key5"} << QByteArray("[App3]\r\n");
    // Existing keys are rewritten where they stand, so b stays before a. New keys go after the
    // last key line, in the order they were written.
    QTest::newRow("T37 new keys after the last key")
        << QByteArray("[S]\r\nb=value\r\na=value\r\n") << QStringList{"w|S|z|", "w|S|b|", "w|S|y|", "w|S|a|"}
        << QByteArray("[S]\r\nb=\r\na=\r\nz=\r\ny=\r\n");
    // ";x" is written as an ordinary key line, although a reader would skip it as a comment. No
    // comment line is moved or removed.
    QTest::newRow("T38 comments stay in place")
        << QByteArray(";comment0\r\n[S]\r\n;comment1\r\nb=value\r\n;comment2\r\na=value\r\n")
        << QStringList{"w|S|z|", "w|S|;x|", "w|S|y|", "w|S|a|", "w|S|b|"}
        << QByteArray(";comment0\r\n[S]\r\n;comment1\r\nb=\r\n;comment2\r\na=\r\nz=\r\ny=\r\n;x=\r\n");
    // The new key goes after the last key, not after the comment that ends the section.
    QTest::newRow("T39 new key before trailing comment")
        << QByteArray("[S]\r\nK=1\r\n;tail\r\n[T]\r\n") << QStringList{"w|S|N|2"}
        << QByteArray("[S]\r\nK=1\r\nN=2\r\n;tail\r\n[T]\r\n");
    // Erasing a section removes its header. The comment lines under the headers remain.
    QTest::newRow("T40 erase keeps comments")
        << QByteArray(";comment0\r\n[S]\r\n;comment1\r\n[S2]\r\n;comment2\r\n") << QStringList{"e|S", "e|S2"}
        << QByteArray(";comment0\r\n;comment1\r\n;comment2\r\n");
    // The names are matched without regard to case, and the file keeps its own spelling. The last
    // line, which lacked a line end, gets CRLF when rewritten.
    QTest::newRow("T41 update keeps spelling, adds line end")
        << QByteArray("[SectionName]\r\nTestKey=TestValue") << QStringList{"w|SECTIONNAME|TESTKEY|TestValue2"}
        << QByteArray("[SectionName]\r\nTestKey=TestValue2\r\n");
    QTest::newRow("T42 names lose spaces, value verbatim")
        << QByteArray() << QStringList{"w| sec | key | v "} << QByteArray("[sec]\r\nkey= v \r\n");
    // The lengths are given explicitly so the bytes after the NUL are kept. The result is 12 + 2 +
    // 12 + 14 = 40 bytes: a CRLF is added after the stray bytes before the new header.
    QTest::newRow("T43 bytes before first section kept")
        << QByteArray("data\0 before", 12) << QStringList{"w|section1|key1|string1"}
        << QByteArray("data\0 before\r\n[section1]\r\nkey1=string1\r\n", 40);
    // The CR LF inside the value is written as is, so "b" becomes a line of its own. That line has
    // no '=', so it is not a key.
    QTest::newRow("T44 line breaks written raw")
        << QByteArray() << QStringList{"w|S|K|a\r\nb"} << QByteArray("[S]\r\nK=a\r\nb\r\n");
    QTest::newRow("T45 empty section and key names")
        << QByteArray() << QStringList{"w||K|V", "w|S||x"} << QByteArray("[]\r\nK=V\r\n[S]\r\n=x\r\n");
    // Only the B line is rewritten, and it gets CRLF although the file uses LF. Every other line
    // keeps its bytes, including the spaces around "A = 1".
    QTest::newRow("untouched lines keep their bytes")
        << QByteArray("; top\n\n[S]\nA = 1 \nB=2\n\n[T]\nC=3\n") << QStringList{"w|S|B|9"}
        << QByteArray("; top\n\n[S]\nA = 1 \nB=9\r\n\n[T]\nC=3\n");
    // The new key goes right after A, ahead of the blank line that separates the sections.
    QTest::newRow("new key before blank lines of its section")
        << QByteArray("[S]\r\nA=1\r\n\r\n[T]\r\n") << QStringList{"w|S|B|2"}
        << QByteArray("[S]\r\nA=1\r\nB=2\r\n\r\n[T]\r\n");
    // Both [B] and [b] go, because names are compared without case. This differs from reading,
    // where only the first copy counts.
    QTest::newRow("erase removes every copy of a section") << QByteArray("[B]\r\n0=a\r\n[X]\r\nk=v\r\n[b]\r\n1=c\r\n")
                                                           << QStringList{"e|B"} << QByteArray("[X]\r\nk=v\r\n");
}

void TestIniFile::writes() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, ops);
    QFETCH(QByteArray, after);
    IniDocument doc(before);
    for (const QString& op : ops) {
        // split keeps empty fields. "w|S|K|" therefore has four fields with an empty value, and
        // "w||K|V" writes to the empty section name.
        QStringList f = op.split(u'|');
        // Any first field other than w or d is treated as an erase.
        if (f[0] == u"w")
            doc.WriteString(f[1], f[2], f[3]);
        else if (f[0] == u"d")
            doc.DeleteKey(f[1], f[2]);
        else
            doc.EraseSection(f[1]);
    }
    // Compares the exact bytes, so line ends and untouched lines are checked too.
    QCOMPARE(doc.Bytes(), after);
}

void TestIniFile::writeThenRead() {
    IniDocument doc;
    doc.WriteString(" sec ", " key ", " v ");
    // The value is stored with its spaces, but a read trims the blanks around it.
    QCOMPARE(doc.ReadString("sec", "key", "d"), QString("v")); // T42
    doc.WriteString("S", "K", "a\r\nb");
    // The stored CR LF ends the line, so a read sees only "a".
    QCOMPARE(doc.ReadString("S", "K", "d"), QString("a")); // T44
    doc.WriteInteger("N", "I", -42);
    doc.WriteBool("N", "B", true);
    QCOMPARE(doc.ReadInteger("N", "I", 0), -42);
    QCOMPARE(doc.ReadBool("N", "B", false), true);
    // Key names come back in file order. ReadSections lists the sections in the order they first
    // appeared.
    QCOMPARE(doc.ReadSection("N"), QStringList({"I", "B"}));
    QCOMPARE(doc.ReadSections(), QStringList({"sec", "S", "N"}));
}

void TestIniFile::editsReadLikeTheirText() {
    // Writes edit the document in place; whatever they did, the document
    // must answer exactly as a fresh read of its own text does.
    const QStringList sections = {"A", "a", "B", "日本", "[x", "C]d", ""};
    const QStringList keys = {"k", "K", "0", "1", ";c", "[s", "a=b", "鍵", ""};
    const QStringList values = {"v", "", " sp ", "\"q\"", "値", "x\r\ny", "z\n[B]\nk=w"};
    // The starting text has a comment, a blank line, a duplicate section in other case and a last
    // line without a line end.
    const QByteArray start = "; head\r\n[A]\r\nk=1\r\n; tail of A\r\n\r\n[B]\r\nk=2\r\n[a]\r\nk=dup\r\nlast=no eol";
    IniDocument doc(start);
    // The seed is fixed, so every run performs the same 1500 steps and a failure can be repeated.
    quint32 seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // Only the upper bits are used, then reduced modulo n to pick an index.
        return int((seed >> 16) % quint32(n));
    };
    for (int step = 0; step < 1500; ++step) {
        const QString sec = sections[next(int(sections.size()))];
        const QString key = keys[next(int(keys.size()))];
        // Out of 20 values, 0 erases a section and 1 deletes a key. The other 18 write, so most
        // steps are writes.
        const int op = next(20);
        if (op == 0)
            doc.EraseSection(sec);
        else if (op == 1)
            doc.DeleteKey(sec, key);
        else
            doc.WriteString(sec, key, values[next(int(values.size()))]);
        // A fresh parse of the current bytes is the reference. The edited document must give the
        // same answers for every name in the lists.
        const IniDocument reread(doc.Bytes());
        QCOMPARE(doc.ReadSections(), reread.ReadSections());
        for (const QString& s : sections) {
            QCOMPARE(doc.ReadSection(s), reread.ReadSection(s));
            QCOMPARE(doc.SectionExists(s), reread.SectionExists(s));
            for (const QString& k : keys)
                QCOMPARE(doc.ReadString(s, k, "-"), reread.ReadString(s, k, "-"));
        }
        // Parsing must not change the bytes, so a fresh document returns exactly its input.
        QCOMPARE(reread.Bytes(), doc.Bytes());
    }
}

void TestIniFile::manyKeysAfterAnErase() {
    // The colour list's save: erase two sections, write them again key by
    // key, alternating. The other sections and comments keep their bytes.
    const int n = 10000;
    // The two sections that are erased lie between a comment and the section Other.
    QByteArray before = "; colours\r\n[ColorName]\r\n0=old\r\n[RGBNumber]\r\n0=1\r\n[Other]\r\nx=1\r\n";
    IniDocument doc(before);
    doc.EraseSection("ColorName");
    doc.EraseSection("RGBNumber");
    for (int i = 0; i < n; ++i) {
        doc.WriteString("ColorName", QString::number(i), "色" + QString::number(i));
        doc.WriteInteger("RGBNumber", QString::number(i), i * 7);
    }
    QByteArray names = "[ColorName]\r\n", numbers = "[RGBNumber]\r\n";
    for (int i = 0; i < n; ++i) {
        names += QByteArray::number(i) + "=色" + QByteArray::number(i) + "\r\n";
        numbers += QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\r\n";
    }
    // The erased sections disappear from their old place. Rewritten, they are appended at the end
    // in the order of their first writes. Within each, the keys follow write order even though the
    // writes alternate between the two sections.
    QCOMPARE(doc.Bytes(), "; colours\r\n[Other]\r\nx=1\r\n" + names + numbers);
    QCOMPARE(doc.ReadString("ColorName", "9999", ""), QString("色9999"));
    // Key 5000 was written as 5000 × 7 = 35000.
    QCOMPARE(doc.ReadInteger("RGBNumber", "5000", -1), 35000);
}

// ---------------------------------------------------------------- encodings

void TestIniFile::cp932FileStaysCp932() {
    // "≒" from the NEC row (0x8790) must survive untouched lines; a new
    // Japanese value is written in code page 932.
    const QByteArray before = "[S]\r\nA=\x87\x90\r\n";
    IniDocument doc(before);
    QCOMPARE(doc.Encoding(), TextEncoding::Cp932);
    QCOMPARE(doc.ReadString("S", "A", ""), QString("≒"));
    doc.WriteString("S", "B", "日本");
    // The A line keeps its original bytes. The new value is encoded in code page 932, as the file
    // already is.
    QCOMPARE(doc.Bytes(), QByteArray("[S]\r\nA=\x87\x90\r\nB=\x93\xfa\x96\x7b\r\n"));
}

void TestIniFile::cp932FileMovesToUtf8ForUnrepresentableValue() {
    IniDocument doc("[S]\r\nA=\x93\xfa\r\n");
    // The emoji has no code page 932 form, so the whole document moves to UTF-8, including the A
    // line.
    doc.WriteString("S", "B", "😀");
    QCOMPARE(doc.Encoding(), TextEncoding::Utf8);
    QCOMPARE(doc.Bytes(), QByteArray("[S]\r\nA=日\r\nB=😀\r\n"));
    // A fresh parse of the converted bytes must decode A as UTF-8.
    QCOMPARE(IniDocument(doc.Bytes()).ReadString("S", "A", ""), QString("日"));
}

void TestIniFile::sectionsGrowingPastTheScannedSize() {
    // Small sections are searched line by line, large ones through a table:
    // the same answers on both sides of the change, duplicates included.
    IniDocument doc("[S]\r\nk0=first\r\nK0=second\r\n");
    // The section grows from 2 to 13 key lines, checking both lookups after each write.
    for (int i = 1; i < 12; ++i) {
        doc.WriteString("S", QStringLiteral("k%1").arg(i), QString::number(i));
        QCOMPARE(doc.ReadString("s", "K0", ""), QString("first"));
        QCOMPARE(doc.ReadString("S", QStringLiteral("k%1").arg(i), ""), QString::number(i));
    }
    // This matches k5 without regard to case and updates it in place.
    doc.WriteString("S", "K5", "five");
    doc.DeleteKey("S", "k7");
    QCOMPARE(doc.ReadString("S", "k5", ""), QString("five"));
    QCOMPARE(doc.ReadString("S", "k7", "gone"), QString("gone"));
    // 13 lines less the deleted k7 leave 12. The case twins k0 and K0 are both listed.
    QCOMPARE(doc.ReadSection("S").size(), 12);
    IniDocument list("[L]\r\n0=a\r\n1=b\r\n2=\r\n3=d\r\n");
    // The section is matched as "l". The list ends before key 2, whose value is empty, so d is not
    // returned.
    QCOMPARE(list.ReadList("l"), QStringList({"a", "b"}));
}

void TestIniFile::cp932PiecesOfOneWriteShareTheEncoding() {
    // The value fits code page 932, the key or section does not: the file
    // moves to UTF-8 and the value must not stay in code page 932 bytes.
    IniDocument doc("[S]\r\nA=\x93\xfa\r\n");
    // The value alone would fit code page 932, but the key does not. The file moves to UTF-8, and
    // the value must be converted with it.
    doc.WriteString("S", "K😀", "年");
    doc.WriteString("T😀", "K", "月");
    const IniDocument again(doc.Bytes());
    QCOMPARE(again.ReadString("S", "K😀", ""), QString("年"));
    QCOMPARE(again.ReadString("T😀", "K", ""), QString("月"));
    QCOMPARE(again.ReadString("S", "A", ""), QString("日"));
    // An existing key of a code page 932 file keeps its name when the file moves.
    IniDocument old(" \x83\x4c\x81\x5b = 1\r\n[X]\r\n\x83\x4c\x81\x5b = 1\r\n");
    // The emoji forces UTF-8. The untouched line is converted, keeping its spaces, while the
    // rewritten line loses them.
    old.WriteString("X", "キー", "😀");
    QCOMPARE(old.Bytes(), QByteArray(" キー = 1\r\n[X]\r\nキー=😀\r\n"));
}

void TestIniFile::utf8BomIsUnderstoodAndKept() {
    // The file starts with a UTF-8 byte order mark.
    IniDocument doc("\xEF\xBB\xBF[S]\r\nK=V\r\n");
    doc.WriteString("S", "N", "値");
    // The mark stays at the front, and the new value is written in UTF-8.
    QCOMPARE(doc.Bytes(), QByteArray("\xEF\xBB\xBF[S]\r\nK=V\r\nN=値\r\n"));
}

// --------------------------------------------------------------- the file

void TestIniFile::fileMissingCreatesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("none.ini");
    IniFile ini(path);
    QCOMPARE(ini.ReadString("S", "K", "d"), QString("d"));
    QCOMPARE(ini.ReadInteger("S", "K", 7), 7);
    // An empty result from UpdateFile means success. With nothing written, no file appears.
    QVERIFY(ini.UpdateFile().isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestIniFile::fileInMissingFolderFails() {
    // T46: nothing is created and the caller gets an error.
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/settings.ini");
    IniFile ini(path);
    ini.WriteString("S", "K", "V");
    // A non-empty result is the error for the caller. The missing folder is not created.
    QVERIFY(!ini.UpdateFile().isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QDir(dir.filePath("missing")).exists());
}

void TestIniFile::eraseOnMissingFileLeavesEmptyFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("e.ini");
    IniFile ini(path);
    // Unlike reads, an erase makes UpdateFile create the file, even though there was nothing to
    // erase. The file is left empty.
    ini.EraseSection("App");
    QVERIFY(ini.UpdateFile().isEmpty());
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestIniFile::readsSeeChangesOnDisk() {
    QTemporaryDir dir;
    const QString path = dir.filePath("live.ini");
    QVERIFY(WriteFileBytes(path, "[S]\r\nK=1\r\n"));
    IniFile ini(path);
    QCOMPARE(ini.ReadInteger("S", "K", 0), 1);
    // Each read must see the current file on disk without a new IniFile.
    QVERIFY(WriteFileBytes(path, "[S]\r\nK=22\r\n"));
    QCOMPARE(ini.ReadInteger("S", "K", 0), 22);
    QVERIFY(QFile::remove(path));
    // Once the file is gone, reads fall back to the default.
    QCOMPARE(ini.ReadInteger("S", "K", 0), 0);
}

void TestIniFile::sameSizeRewriteIsSeen_data() {
    QTest::addColumn<bool>("byRename");
    // Another program rewrites the file with the same size within the same
    // millisecond: only the nanoseconds tell.
    QTest::newRow("in place, same millisecond") << false;
    // ... or replaces it and puts the old modification time back: only the
    // inode tells.
    QTest::newRow("replaced, old time put back") << true;
}

void TestIniFile::sameSizeRewriteIsSeen() {
    QFETCH(bool, byRename);
    QTemporaryDir dir;
    const QString path = dir.filePath("live.ini");
    QVERIFY(WriteFileBytes(path, "[S]\r\nK=1\r\n"));
    // Records the original times so they can be put back on the rewritten file.
    struct stat before {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);
    IniFile ini(path);
    QCOMPARE(ini.ReadInteger("S", "K", 0), 1);

    const QString written = byRename ? dir.filePath("other.ini") : path;
    // "K=1" and "K=2" have the same length, so the size cannot reveal the change.
    QVERIFY(WriteFileBytes(written, "[S]\r\nK=2\r\n"));
    // utimensat takes the access time first and the modification time second.
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    if (!byRename) // another nanosecond of the same millisecond
        times[1].tv_nsec = times[1].tv_nsec / 1000000 * 1000000 + (times[1].tv_nsec % 1000000 + 1) % 1000000;
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(written).constData(), times, 0) == 0);
    if (byRename)
        QVERIFY(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0);

    QCOMPARE(ini.ReadInteger("S", "K", 0), 2);
    // A write of another key keeps the other program's value.
    ini.WriteString("S", "N", "3");
    // The write is applied on top of the file as it now is, so K=2 from the other writer survives.
    QVERIFY(ini.UpdateFile().isEmpty());
    QCOMPARE(ReadFileBytes(path), QByteArray("[S]\r\nK=2\r\nN=3\r\n"));
}

void TestIniFile::hostileFiles() {
    // Binary junk, an overlong line, NULs and a missing "]" read without harm.
    QByteArray junk;
    // A fixed pattern of 100000 bytes covering all byte values, with no line structure.
    for (int i = 0; i < 100000; ++i)
        junk.append(char((i * 7919) & 0xFF));
    // The CRLF after the junk makes [S] start a line of its own.
    IniDocument a(junk + "\r\n[S]\r\nK=V\r\n");
    QCOMPARE(a.ReadString("S", "K", "d"), QString("V"));
    // A 10-million-byte value is cut to 2047. The key after it must still be found.
    IniDocument b("[S]\r\nK=" + QByteArray(10'000'000, 'x') + "\r\nL=2\r\n");
    QCOMPARE(b.ReadString("S", "K", "").size(), 2047);
    QCOMPARE(b.ReadInteger("S", "L", 0), 2);
    // The length keeps the NULs: 7 bytes for the header line and 7 for the key line.
    IniDocument c(QByteArray("[S\0X]\r\nK=V\0W\r\n", 14));
    QCOMPARE(c.ReadSections().size(), 1);
    // A NUL is an ordinary character in both the section name and the value.
    QCOMPARE(c.ReadString(QString("S") + QChar(0) + "X", "K", "d"), QString("V") + QChar(0) + "W");
}

// Runs the tests under a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
