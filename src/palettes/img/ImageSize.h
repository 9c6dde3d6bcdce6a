// The pixel size of web image files, read from their headers without
// decoding a pixel. Pure functions over bytes: the file reading lives in
// ImgSize, and the fuzz target drives these directly.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace larkspur {

// The format a file name's extension picks (never the file's contents): the
// part from the last "." after the last "\", "/" or ":", in upper case.
enum class ImageFormat { None, Gif, Xbm, Jpeg, Png, Webp, Svg, Avif };
ImageFormat ImageFormatOf(const QString& fileName);

struct PixelSize {
    bool ok = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// GIF: the logical screen size, bytes 6-9, little-endian; no signature check.
PixelSize GifSize(QByteArrayView header);
// XBM: two scans of a keyword, a name and a decimal number ("#define
// a_width 16" then "#define a_height 16"). A keyword is kept to 19 and a
// name to 255 characters; longer words are cut, the rest of the word
// skipped. A scan that does not find its number leaves its value 0.
PixelSize XbmSize(QByteArrayView text);
// JPEG through libjpeg's header reader. On an error, `errorCode` is the
// library's message code and the size is not ok.
struct JpegSize {
    PixelSize size;
    int errorCode = 0;
};
JpegSize JpegHeaderSize(QByteArrayView bytes);
// PNG: the IHDR chunk that must follow the signature.
PixelSize PngSize(QByteArrayView header);
// WebP: the canvas of the VP8X chunk, or the frame of a VP8 or VP8L one.
PixelSize WebpSize(QByteArrayView header);
// SVG: width and height of the root element in absolute units (px, pt, pc,
// mm, cm, in), one of them from the viewBox's aspect ratio when the other is
// missing, the viewBox alone when both are; relative units (%, em, ex) give
// no size. Reading stops at the root element.
PixelSize SvgSize(QByteArrayView bytes);
// AVIF through libavif's parser (the primary image's spatial extent).
PixelSize AvifSize(QByteArrayView bytes);

} // namespace larkspur
