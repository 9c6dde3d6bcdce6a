// The image size reader: the extension table, the three classic formats
// with their exact behaviour, the newer formats, and hostile files.
#include "palettes/img/ImageSize.h"
#include "palettes/img/ImgSize.h"
#include "platform/AppError.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

#include <cstdio>
#include <jpeglib.h>
// after jpeglib.h
#include <jerror.h>

using namespace larkspur;

namespace {
// The same fixture folder as the palette tests.
const QString kImages = QStringLiteral(LARKSPUR_FIXTURES "/images/");

// Builds a GIF header: the signature, then width and height each as two bytes, low byte first,
// padded with ten zero bytes. For example, 0x40 then 0x01 gives 0x0140 = 320.
QByteArray gifHeader(unsigned char w0, unsigned char w1, unsigned char h0, unsigned char h1) {
    QByteArray b("GIF89a");
    b.append(char(w0)).append(char(w1)).append(char(h0)).append(char(h1));
    b.append(10, '\0');
    return b;
}

// Builds the PNG signature followed by an IHDR chunk: length, type, width and height, then five
// more bytes. ihdrLength lets a row write a chunk length other than 13.
QByteArray pngHeader(quint32 width, quint32 height, quint32 ihdrLength = 13) {
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    // Appends v most significant byte first. For example, 640 gives 00 00 02 80.
    auto be = [&](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.append(char((v >> shift) & 0xff));
    };
    be(ihdrLength);
    b.append("IHDR");
    be(width);
    be(height);
    b.append("\x08\x02\x00\x00\x00", 5);
    return b;
}
} // namespace

class TestImgSize : public QObject {
    Q_OBJECT
private:
    // Files written here last until the test object is destroyed. write returns the full path so
    // it can be passed to ReadSize.
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        WriteFileBytes(path, bytes);
        return path;
    }

private Q_SLOTS:
    void formatFromTheName_data();
    void formatFromTheName();
    void gif_data();
    void gif();
    void xbm_data();
    void xbm();
    void filesOfEveryFormat_data();
    void filesOfEveryFormat();
    void jpegErrorsReachTheUser_data();
    void jpegErrorsReachTheUser();
    void newerFormatsWithBadHeaders_data();
    void newerFormatsWithBadHeaders();
    void svg_data();
    void svg();
    void hugeAndHostileFilesAreCheap();
    void fileThatCannotBeReadReportsIt();
};

void TestImgSize::formatFromTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    // Matching ignores ASCII case and looks only at the text after the last dot of the last path
    // component.
    const int jpeg = int(ImageFormat::Jpeg);
    QTest::newRow("upper JPG") << "photo.JPG" << jpeg;
    QTest::newRow("lower jpg") << "photo.jpg" << jpeg;
    QTest::newRow("Jfif") << "photo.Jfif" << jpeg;
    QTest::newRow("jpe") << "a.jpe" << jpeg;
    QTest::newRow("jpeg") << "a.jpeg" << jpeg;
    QTest::newRow("gif") << "C:\\pics\\a.Gif" << int(ImageFormat::Gif);
    QTest::newRow("xbm") << "/home/a/icon.XBM" << int(ImageFormat::Xbm);
    QTest::newRow("png") << "photo.png" << int(ImageFormat::Png);
    QTest::newRow("webp") << "a.WebP" << int(ImageFormat::Webp);
    QTest::newRow("svg") << "logo.svg" << int(ImageFormat::Svg);
    QTest::newRow("avif") << "a.avif" << int(ImageFormat::Avif);
    QTest::newRow("no extension") << "photo" << int(ImageFormat::None);
    QTest::newRow("dot only in a folder") << "/site/img.d/photo" << int(ImageFormat::None);
    // A backslash or a colon after the dot puts the dot in a folder or a prefix, so the name has
    // no extension.
    QTest::newRow("dot before a backslash") << "C:\\a.gif\\photo" << int(ImageFormat::None);
    QTest::newRow("dot before a colon") << "a.gif:photo" << int(ImageFormat::None);
    // Only the text after the final dot counts, and "bak" is not an image type.
    QTest::newRow("last dot counts") << "a.gif.bak" << int(ImageFormat::None);
    // Full-width letters are not folded to ASCII, so this is not read as jpg.
    QTest::newRow("not ASCII upper-casing") << "a.ｊｐｇ" << int(ImageFormat::None);
    QTest::newRow("bmp") << "a.bmp" << int(ImageFormat::None);
}

void TestImgSize::formatFromTheName() {
    QFETCH(QString, name);
    QFETCH(int, format);
    QCOMPARE(int(ImageFormatOf(name)), format);
}

void TestImgSize::gif_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 0x0140 = 320 and 0x00F0 = 240.
    QTest::newRow("320 x 240") << gifHeader(0x40, 0x01, 0xF0, 0x00) << 320 << 240;
    // Two 0xFF bytes give the largest width, 65535.
    QTest::newRow("65535 x 1") << gifHeader(0xFF, 0xFF, 0x01, 0x00) << 65535 << 1;
    QByteArray noSignature = gifHeader(0x10, 0, 0x20, 0);
    noSignature.replace(0, 6, "JUNK!!");
    // The signature is replaced, yet the size is still read: only bytes 6 to 9 are used.
    QTest::newRow("no signature check") << noSignature << 16 << 32;
    // Ten bytes, the signature plus four size bytes, are enough. Nine is one short, so both values
    // stay 0 and nothing is thrown.
    QTest::newRow("10 bytes are enough") << gifHeader(2, 0, 3, 0).left(10) << 2 << 3;
    QTest::newRow("9 bytes") << gifHeader(2, 0, 3, 0).left(9) << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
}

void TestImgSize::gif() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    ImgSize reader;
    reader.ReadSize(write("a.gif", bytes));
    QCOMPARE(reader.GetWidth(), width);
    QCOMPARE(reader.GetHeight(), height);
}

void TestImgSize::xbm_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The value of the first #define becomes the width and that of the second the height, whatever
    // the macro names.
    QTest::newRow("width then height") << QByteArray("#define a_width 8\n#define a_height 12\nstatic char a_bits[] = {")
                                       << 8 << 12;
    // The names are ignored, so with the lines swapped, 12 becomes the width.
    QTest::newRow("swapped lines") << QByteArray("#define a_height 12\n#define a_width 8\n") << 12 << 8;
    QTest::newRow("CR LF and tabs") << QByteArray("#define\ta_width\t16\r\n#define a_height   4\r\n") << 16 << 4;
    // A comment before the defines leaves both values 0.
    QTest::newRow("comment first") << QByteArray("/* an icon */\n#define a_width 8\n#define a_height 12\n") << 0 << 0;
    // Only one define: the width is read and the height stays 0.
    QTest::newRow("only a width") << QByteArray("#define a_width 8\n") << 8 << 0;
    // A 5000-character name is cut short without overrunning anything, and its value 7 is still
    // read. The second line is only "#" followed by 300 d's, not "define", yet its value 9 is
    // taken.
    QTest::newRow("long name is cut, not overflowed")
        << QByteArray("#define " + QByteArray(5000, 'n') + " 7\n#" + QByteArray(300, 'd') + " b 9\n") << 7 << 9;
    // A negative value is kept, and a value beyond int's range clamps to 2147483647.
    QTest::newRow("negative and huge") << QByteArray("#define a -3\n#define b 99999999999999\n") << -3 << 2147483647;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
}

void TestImgSize::xbm() {
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(int, height);
    ImgSize reader;
    reader.ReadSize(write("a.xbm", text));
    QCOMPARE(reader.GetWidth(), width);
    QCOMPARE(reader.GetHeight(), height);
}

void TestImgSize::filesOfEveryFormat_data() {
    QTest::addColumn<QString>("file");
    for (const char* name : {"tiny.gif", "tiny.xbm", "tiny.jpg", "tiny.png", "tiny.webp", "tiny-lossless.webp",
                             "tiny-alpha.webp", "tiny.avif"})
        QTest::newRow(name) << QString(name);
}

void TestImgSize::filesOfEveryFormat() {
    // Every fixture is 37 x 21 pixels.
    QFETCH(QString, file);
    ImgSize reader;
    reader.ReadSize(kImages + file);
    QCOMPARE(reader.GetWidth(), 37);
    QCOMPARE(reader.GetHeight(), 21);
}

void TestImgSize::jpegErrorsReachTheUser_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    // A real JPEG whose first 60 bytes are used for a truncated case.
    const QByteArray jpeg = ReadFileBytes(kImages + "tiny.jpg");
    QTest::newRow("not a JPEG") << QByteArray("GIF89a not a jpeg at all") << int(JERR_NO_SOI);
    QTest::newRow("empty file") << QByteArray() << int(JERR_INPUT_EMPTY);
    QTest::newRow("cut in the header") << jpeg.left(60) << int(JERR_NO_IMAGE);
    // SOI, then 5000 six-byte APP1 segments, with the file ending straight after the last one.
    QByteArray endless("\xff\xd8", 2);
    for (int i = 0; i < 5000; ++i)
        endless.append("\xff\xe1\x00\x04zz", 6); // APP1 segments to the end of the file
    QTest::newRow("markers that never end") << endless << int(JERR_NO_IMAGE);
}

void TestImgSize::jpegErrorsReachTheUser() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    ImgSize reader;
    // A valid JPEG is read first so that, after the error, its 37 by 21 can be checked as kept.
    reader.ReadSize(kImages + "tiny.jpg");
    try {
        reader.ReadSize(write("bad.JPG", bytes));
        QFAIL("no error");
    } catch (const AppError& e) {
        // The message carries libjpeg's JERR_ code for the failure.
        QCOMPARE(e.Message(), QString("JPEG エラー #%1").arg(code));
    }
    // The caller's fields keep what they held.
    QCOMPARE(reader.GetWidth(), 37);
    QCOMPARE(reader.GetHeight(), 21);
    // A GIF file named .jpg goes to the JPEG reader.
    QVERIFY_THROWS_EXCEPTION(AppError, reader.ReadSize(write("gif.jpg", gifHeader(1, 0, 1, 0))));
}

void TestImgSize::newerFormatsWithBadHeaders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("png") << "a.png" << pngHeader(640, 480) << 640 << 480;
    // A width beyond int's range gives 0 by 0 without an exception, unlike a bad JPEG.
    QTest::newRow("png claiming 4 G pixels") << "a.png" << pngHeader(0xFFFFFFFF, 2) << 0 << 0;
    // An IHDR length other than 13 is rejected.
    QTest::newRow("png with a wrong chunk length") << "a.png" << pngHeader(640, 480, 0x7FFFFFFF) << 0 << 0;
    // Twenty bytes end inside the width field.
    QTest::newRow("png cut short") << "a.png" << pngHeader(640, 480).left(20) << 0 << 0;
    QTest::newRow("png of zero width") << "a.png" << pngHeader(0, 480) << 0 << 0;
    // A PNG name with GIF bytes gives 0 by 0, not the GIF size.
    QTest::newRow("gif named png") << "a.png" << gifHeader(1, 0, 1, 0) << 0 << 0;
    QByteArray webp = ReadFileBytes(kImages + "tiny.webp");
    // The first 27 bytes of the WebP fixture are too few for the reader to find a size.
    QTest::newRow("webp cut short") << "a.webp" << webp.left(27) << 0 << 0;
    QByteArray badStart = webp;
    // Zeroing byte 23 of the fixture, which the row name ties to the frame start code, makes the
    // reader give 0 by 0.
    badStart[23] = 0;
    QTest::newRow("webp without the frame start code") << "a.webp" << badStart << 0 << 0;
    QByteArray unknownChunk = webp;
    // Bytes 12 to 15 are overwritten with "VP9 ", a chunk name the reader does not handle.
    unknownChunk.replace(12, 4, "VP9 ");
    QTest::newRow("webp of an unknown chunk") << "a.webp" << unknownChunk << 0 << 0;
    const QByteArray avif = ReadFileBytes(kImages + "tiny.avif");
    // Cut, junk and empty AVIF data all give 0 by 0 without an exception.
    QTest::newRow("avif cut short") << "a.avif" << avif.left(40) << 0 << 0;
    QTest::newRow("avif of junk") << "a.avif" << QByteArray(500, '\xee') << 0 << 0;
    QTest::newRow("empty avif") << "a.avif" << QByteArray() << 0 << 0;
}

void TestImgSize::newerFormatsWithBadHeaders() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    ImgSize reader;
    reader.ReadSize(write(name, bytes));
    QCOMPARE(reader.GetWidth(), width);
    QCOMPARE(reader.GetHeight(), height);
}

void TestImgSize::svg_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    const QByteArray ns = "xmlns=\"http://www.w3.org/2000/svg\"";
    // Unitless and px values are taken as pixels.
    QTest::newRow("px") << "<svg " + ns + " width=\"120\" height=\"80px\"/>" << 120 << 80;
    // 72pt × 96/72 = 96, and 0.5in × 96 = 48.
    QTest::newRow("pt and in") << "<svg " + ns + " width=\"72pt\" height=\"0.5in\"/>" << 96 << 48;
    // 10mm × 96/25.4 = 37.8, which rounds to 38. 1cm gives the same.
    QTest::newRow("mm rounds") << "<svg " + ns + " width=\"10mm\" height=\"1cm\"></svg>" << 38 << 38;
    QTest::newRow("viewBox alone") << "<svg " + ns + " viewBox=\"0 0 300 150\"/>" << 300 << 150;
    // Commas and blanks both separate viewBox numbers. Only the third and fourth are used, and
    // 24.4 rounds to 24.
    QTest::newRow("viewBox with commas") << "<svg " + ns + " viewBox=\"-5,-5, 24.4 ,12\"/>" << 24 << 12;
    // The missing height comes from the viewBox ratio: 100 × 25/50 = 50.
    QTest::newRow("width and the viewBox's ratio")
        << "<svg " + ns + " width=\"100\" viewBox=\"0 0 50 25\"/>" << 100 << 50;
    // The missing width comes from the viewBox ratio: 30 × 40/20 = 60.
    QTest::newRow("height and the viewBox's ratio")
        << "<svg " + ns + " height=\"30\" viewBox=\"0 0 40 20\"/>" << 60 << 30;
    // Percentages give 0 by 0 even when a viewBox is present.
    QTest::newRow("percentages") << "<svg " + ns + " width=\"100%\" height=\"100%\" viewBox=\"0 0 5 5\"/>" << 0 << 0;
    QTest::newRow("em") << "<svg " + ns + " width=\"2em\" height=\"2em\"/>" << 0 << 0;
    QTest::newRow("no size at all") << "<svg " + ns + "/>" << 0 << 0;
    // The XML declaration, doctype and comment before the root are skipped.
    QTest::newRow("declaration, doctype and comment first")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<!-- logo -->\n<svg " + ns +
                      " width=\"16\" height=\"16\"/>")
        << 16 << 16;
    // Only an svg root counts.
    QTest::newRow("another root") << QByteArray("<html width=\"5\" height=\"5\"/>") << 0 << 0;
    QTest::newRow("not XML") << QByteArray("\x89PNG\r\n") << 0 << 0;
    // One negative value makes both results 0.
    QTest::newRow("negative") << "<svg " + ns + " width=\"-10\" height=\"10\"/>" << 0 << 0;
    // Entity i would expand to about a billion characters. The reader returns 0 by 0 rather than
    // expanding it.
    QTest::newRow("billion laughs") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE svg ["
                                                  "<!ENTITY a \"aaaaaaaaaa\">"
                                                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                                  "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                                  "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                                                  "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                                                  "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                                                  "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                                                  "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
                                                  "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">"
                                                  "]><svg width=\"&i;\" height=\"10\">&i;</svg>")
                                    << 0 << 0;
}

void TestImgSize::svg() {
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(int, height);
    ImgSize reader;
    reader.ReadSize(write("a.svg", text));
    QCOMPARE(reader.GetWidth(), width);
    QCOMPARE(reader.GetHeight(), height);
}

void TestImgSize::hugeAndHostileFilesAreCheap() {
    // A 100 MB SVG and a 100 MB JPEG of markers: only their start is read.
    QFile svg(dir.filePath("big.svg"));
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.write("<svg width=\"10\" height=\"20\">");
    // Resizing pads the file to 100 MB after the opening tag.
    QVERIFY(svg.resize(100 * 1024 * 1024));
    svg.close();
    ImgSize reader;
    reader.ReadSize(svg.fileName());
    QCOMPARE(reader.GetWidth(), 10);
    QCOMPARE(reader.GetHeight(), 20);
    QFile jpeg(dir.filePath("big.jpg"));
    QVERIFY(jpeg.open(QIODevice::WriteOnly));
    jpeg.write("\xff\xd8\xff\xfe\xff\xff", 6); // SOI, then a comment that runs on
    QVERIFY(jpeg.resize(100 * 1024 * 1024));
    jpeg.close();
    // The JPEG still fails with AppError instead of scanning all 100 MB.
    QVERIFY_THROWS_EXCEPTION(AppError, reader.ReadSize(jpeg.fileName()));
}

void TestImgSize::fileThatCannotBeReadReportsIt() {
    // Missing, or a named pipe (reading one would wait for a writer forever).
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600) == 0);
    // Each missing file or pipe throws AppError with the cannot-open message, and the width stays
    // 0.
    for (const QString name : {"gone.gif", "gone.jpg", "gone.svg", "pipe.png"}) {
        ImgSize reader;
        const QString path = dir.filePath(name);
        try {
            reader.ReadSize(path);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.Message(), "ファイル " + path + " は開けません");
        }
        QCOMPARE(reader.GetWidth(), 0);
    }
    // An unknown extension is not even opened.
    ImgSize reader;
    // An extension with no reader returns quietly without throwing, leaving 0.
    reader.ReadSize(dir.filePath("gone.bmp"));
    QCOMPARE(reader.GetWidth(), 0);
}

QTEST_MAIN(TestImgSize)
#include "tst_imgsize.moc"
