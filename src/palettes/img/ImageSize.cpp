/*
 * Reads the pixel size of web images from their bytes: a file name's extension picks the format,
 * and each format has its own reader. GIF, PNG and WebP are read from fixed byte offsets with
 * small endian helpers, and XBM with a scanf-like scanner. SVG is read from the root element's
 * attributes through QXmlStreamReader, and JPEG and AVIF through libjpeg and libavif. Most readers
 * pass their raw numbers through sizeOf, which turns zero or over-large values into a size that is
 * not ok.
 */
#include "palettes/img/ImageSize.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <avif/avif.h>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace larkspur {

ImageFormat ImageFormatOf(const QString& fileName) {
    qsizetype dot = -1;
    // Scans from the end so the last dot wins, and stops at a path separator or drive colon, so
    // "C:\dir.v2\photo" has no extension and gives None.
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName[i];
        if (c == u'.') {
            dot = i;
            break;
        }
        if (c == u'\\' || c == u'/' || c == u':')
            break;
    }
    if (dot < 0)
        return ImageFormat::None;
    QString ext = fileName.mid(dot);
    for (QChar& c : ext) // ASCII letters only
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    if (ext == u".GIF")
        return ImageFormat::Gif;
    if (ext == u".XBM")
        return ImageFormat::Xbm;
    if (ext == u".JPEG" || ext == u".JPG" || ext == u".JPE" || ext == u".JFIF")
        return ImageFormat::Jpeg;
    if (ext == u".PNG")
        return ImageFormat::Png;
    if (ext == u".WEBP")
        return ImageFormat::Webp;
    if (ext == u".SVG")
        return ImageFormat::Svg;
    if (ext == u".AVIF")
        return ImageFormat::Avif;
    return ImageFormat::None;
}

namespace {

// These byte readers do no bounds checks, so every caller checks the header size before using
// them. Casting through unsigned char stops bytes of 0x80 and above from sign-extending.
unsigned byteAt(QByteArrayView b, qsizetype i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t le16(QByteArrayView b, qsizetype i) { return byteAt(b, i) | byteAt(b, i + 1) << 8; }
std::uint32_t le24(QByteArrayView b, qsizetype i) { return le16(b, i) | byteAt(b, i + 2) << 16; }
std::uint32_t le32(QByteArrayView b, qsizetype i) { return le24(b, i) | std::uint32_t(byteAt(b, i + 3)) << 24; }
std::uint32_t be32(QByteArrayView b, qsizetype i) {
    return std::uint32_t(byteAt(b, i)) << 24 | byteAt(b, i + 1) << 16 | byteAt(b, i + 2) << 8 | byteAt(b, i + 3);
}

// Zero or above INT32_MAX in either dimension gives a size that is not ok, so a PNG width of
// 2147483648 is rejected rather than wrapped negative.
PixelSize sizeOf(std::uint64_t width, std::uint64_t height) {
    PixelSize s;
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return s;
    s.ok = true;
    s.width = std::int32_t(width);
    s.height = std::int32_t(height);
    return s;
}

// The formatted scan of the XBM reader: white space, then a word or a
// decimal number, as scanf's "%s" and "%d" read them.
class TextScanner {
public:
    explicit TextScanner(QByteArrayView text) : text_(text) {}

    bool Word() {
        skipSpace();
        qsizetype start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_]))
            ++pos_;
        return pos_ > start;
    }

    // Reads an optional sign, then decimal digits. The magnitude saturates at 2^32 in the loop and
    // is clamped to int32 afterwards: "99999999999" gives 2147483647 and "-5" gives -5. Without
    // digits it returns false; the leading space is still skipped, but a sign is not consumed.
    bool Number(std::int32_t& value) {
        skipSpace();
        qsizetype p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-'))
            negative = text_[p++] == '-';
        qsizetype digits = p;
        long long n = 0;
        while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
            n = std::min<long long>(n * 10 + (text_[p] - '0'), 1LL << 32); // saturates
            ++p;
        }
        if (p == digits)
            return false;
        pos_ = p;
        n = negative ? -n : n;
        value = std::int32_t(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
        return true;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
    void skipSpace() {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

    QByteArrayView text_;
    qsizetype pos_ = 0;
};

} // namespace

PixelSize GifSize(QByteArrayView header) {
    PixelSize s;
    if (header.size() < 10)
        return s;
    s.ok = true;
    s.width = std::int32_t(le16(header, 6));
    s.height = std::int32_t(le16(header, 8));
    return s;
}

PixelSize XbmSize(QByteArrayView text) {
    // The words are never compared with anything, so they need not be kept:
    // a word of any length is read and dropped, and nothing can overflow.
    TextScanner scan(text);
    PixelSize s;
    // Each dimension is a keyword, a name and a number, in that order, so "#define a_width
    // 16\n#define a_height 8" gives 16 by 8. The second scan starts wherever the first stopped,
    // and both must succeed for ok.
    bool width = scan.Word() && scan.Word() && scan.Number(s.width);
    bool height = scan.Word() && scan.Word() && scan.Number(s.height);
    s.ok = width && height;
    return s;
}

namespace {
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" {
// Replaces libjpeg's default error exit, which would end the process; jumping back to the setjmp
// in readJpegHeader returns control to the caller instead.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}
void jpegEmitMessage(j_common_ptr, int) {}
void jpegOutputMessage(j_common_ptr) {}
}

// Reads the header; returns 0 or the library's message code. No object with
// a destructor lives in this frame, since the error exit jumps back into it.
int readJpegHeader(const unsigned char* data, unsigned long size, std::uint32_t* width, std::uint32_t* height) {
    jpeg_decompress_struct cinfo;
    // Zeroed so that if an error fires before jpeg_create_decompress has set up memory,
    // jpeg_destroy_decompress on the error path finds nothing to free.
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    errors.pub.emit_message = jpegEmitMessage;
    errors.pub.output_message = jpegOutputMessage;
    // setjmp returns a second time, nonzero, after an error exit. The message code is read before
    // the destroy, and a code of 0 is returned as -1 so that a failure never looks like success.
    if (setjmp(errors.jump)) {
        const int code = errors.pub.msg_code;
        jpeg_destroy_decompress(&cinfo);
        return code != 0 ? code : -1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    *width = cinfo.image_width;
    *height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return 0;
}
} // namespace

JpegSize JpegHeaderSize(QByteArrayView bytes) {
    JpegSize result;
    std::uint32_t width = 0, height = 0;
    result.errorCode = readJpegHeader(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<unsigned long>(bytes.size()), &width, &height);
    if (result.errorCode == 0) {
        result.size.ok = true;
        result.size.width = std::int32_t(std::min<std::uint32_t>(width, INT32_MAX));
        result.size.height = std::int32_t(std::min<std::uint32_t>(height, INT32_MAX));
    }
    return result;
}

PixelSize PngSize(QByteArrayView header) {
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The 24 bytes cover the PNG signature, the IHDR length (which must be 13) and the chunk type,
    // then the big-endian width at 16 and height at 20.
    if (header.size() < 24 || std::memcmp(header.data(), signature, 8) != 0 || be32(header, 8) != 13 ||
        std::memcmp(header.data() + 12, "IHDR", 4) != 0)
        return {};
    return sizeOf(be32(header, 16), be32(header, 20));
}

PixelSize WebpSize(QByteArrayView header) {
    if (header.size() < 21 || std::memcmp(header.data(), "RIFF", 4) != 0 ||
        std::memcmp(header.data() + 8, "WEBP", 4) != 0)
        return {};
    const QByteArrayView chunk = header.sliced(12, 4);
    if (chunk == QByteArrayView("VP8X") && header.size() >= 30)
        return sizeOf(le24(header, 24) + 1, le24(header, 27) + 1);
    if (chunk == QByteArrayView("VP8L") && header.size() >= 25 && byteAt(header, 20) == 0x2f) {
        // After the signature byte come 14 bits of width minus one, then 14 of height minus one;
        // 100 by 50 is stored as 99 | 49 << 14.
        const std::uint32_t bits = le32(header, 21);
        return sizeOf((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    if (chunk == QByteArrayView("VP8 ") && header.size() >= 30 && byteAt(header, 23) == 0x9d &&
        byteAt(header, 24) == 0x01 && byteAt(header, 25) == 0x2a)
        return sizeOf(le16(header, 26) & 0x3fff, le16(header, 28) & 0x3fff);
    return {};
}

namespace {
enum class LengthKind { Missing, Absolute, Relative };
struct Length {
    LengthKind kind = LengthKind::Missing;
    double px = 0;
};

// Blank text is Missing. Text that does not match, an unknown unit (%, em, ex) or a non-finite
// value is Relative. Otherwise the number is converted to CSS pixels at 96 per inch: "12pt" gives
// 16, "2in" gives 192 and "10mm" about 37.8.
Length parseLength(QStringView text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*([a-zA-Z%]*)\s*$)"));
    Length length;
    if (text.trimmed().isEmpty())
        return length;
    const QRegularExpressionMatch m = pattern.match(text);
    length.kind = LengthKind::Relative; // anything that is no absolute length gives no size
    if (!m.hasMatch())
        return length;
    const double value = m.capturedView(1).toDouble();
    const QString unit = m.captured(2).toLower();
    double scale = 0;
    if (unit.isEmpty() || unit == u"px")
        scale = 1;
    else if (unit == u"pt")
        scale = 96.0 / 72.0;
    else if (unit == u"pc")
        scale = 16;
    else if (unit == u"mm")
        scale = 96.0 / 25.4;
    else if (unit == u"cm")
        scale = 96.0 / 2.54;
    else if (unit == u"in")
        scale = 96;
    else if (unit == u"q")
        scale = 96.0 / 101.6;
    if (scale == 0 || !std::isfinite(value))
        return length;
    length.kind = LengthKind::Absolute;
    length.px = value * scale;
    return length;
}

// Sizes under 0.5 would round to 0, and the negated test also rejects NaN. llround rounds halves
// up here, so 99.5 becomes 100.
PixelSize roundedSize(double width, double height) {
    if (!(width >= 0.5 && height >= 0.5 && width < INT32_MAX && height < INT32_MAX))
        return {};
    return sizeOf(std::uint64_t(std::llround(width)), std::uint64_t(std::llround(height)));
}
} // namespace

PixelSize SvgSize(QByteArrayView bytes) {
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    // An entity that expands past this is an attack, not an image.
    xml.setEntityExpansionLimit(4096);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.hasError() || xml.tokenType() != QXmlStreamReader::StartElement || xml.name() != u"svg")
        return {};
    const QXmlStreamAttributes attributes = xml.attributes();
    const Length width = parseLength(attributes.value(QStringLiteral("width")));
    const Length height = parseLength(attributes.value(QStringLiteral("height")));
    if (width.kind == LengthKind::Relative || height.kind == LengthKind::Relative)
        return {};
    if (width.kind == LengthKind::Absolute && height.kind == LengthKind::Absolute)
        return roundedSize(width.px, height.px);
    // The viewBox: min-x, min-y, width and height.
    const QStringList box = attributes.value(QStringLiteral("viewBox"))
                                .toString()
                                .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (box.size() != 4)
        return {};
    bool okWidth = false, okHeight = false;
    const double boxWidth = box[2].toDouble(&okWidth);
    const double boxHeight = box[3].toDouble(&okHeight);
    if (!okWidth || !okHeight || !(boxWidth > 0) || !(boxHeight > 0))
        return {};
    // When only one dimension is given, the other follows the viewBox ratio, so width="200" with
    // viewBox "0 0 100 50" gives 200 by 100.
    if (width.kind == LengthKind::Absolute)
        return roundedSize(width.px, width.px * boxHeight / boxWidth);
    if (height.kind == LengthKind::Absolute)
        return roundedSize(height.px * boxWidth / boxHeight, height.px);
    return roundedSize(boxWidth, boxHeight);
}

PixelSize AvifSize(QByteArrayView bytes) {
    avifDecoder* decoder = avifDecoderCreate();
    if (!decoder)
        return {};
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    PixelSize size;
    if (avifDecoderSetIOMemory(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())) ==
            AVIF_RESULT_OK &&
        avifDecoderParse(decoder) == AVIF_RESULT_OK && decoder->image)
        size = sizeOf(decoder->image->width, decoder->image->height);
    // Once created, the decoder is destroyed on every path, whatever the parse result.
    avifDecoderDestroy(decoder);
    return size;
}

} // namespace larkspur
