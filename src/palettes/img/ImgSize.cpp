#include "palettes/img/ImgSize.h"

#include "palettes/img/ImageSize.h"
#include "platform/AppError.h"
#include "platform/FileReader.h"

#include <QFile>

namespace larkspur {

namespace {
// How much of a file each reader may look at. The GIF reader needs its first
// 20 bytes; the others find their header near the start, and a hostile file
// of gigabytes must not be read whole.
qint64 readLimit(ImageFormat format) {
    switch (format) {
    case ImageFormat::Gif: return 20;
    case ImageFormat::Xbm: return 64 * 1024;
    case ImageFormat::Png:
    case ImageFormat::Webp: return 64;
    default: return 32 * 1024 * 1024;
    }
}
} // namespace

void ImgSize::ReadSize(const QString& fileName) {
    const ImageFormat format = ImageFormatOf(fileName);
    if (format == ImageFormat::None)
        return;
    const FileReadResult read = ReadFileStart(fileName, readLimit(format));
    if (read.status != ReadStatus::Ok)
        throw AppError(QStringLiteral("ファイル %1 は開けません").arg(fileName));
    const QByteArray& bytes = read.bytes;
    PixelSize size;
    switch (format) {
    case ImageFormat::Gif: size = GifSize(bytes); break;
    case ImageFormat::Xbm: size = XbmSize(bytes); break;
    case ImageFormat::Jpeg: {
        const JpegSize jpeg = JpegHeaderSize(bytes);
        if (jpeg.errorCode != 0)
            throw AppError(QStringLiteral("JPEG エラー #%1").arg(jpeg.errorCode));
        size = jpeg.size;
        break;
    }
    case ImageFormat::Png: size = PngSize(bytes); break;
    case ImageFormat::Webp: size = WebpSize(bytes); break;
    case ImageFormat::Svg: size = SvgSize(bytes); break;
    case ImageFormat::Avif: size = AvifSize(bytes); break;
    case ImageFormat::None: break;
    }
    // GIF and XBM give what stands at their positions, even when only one
    // of the two could be read; a size not read is 0.
    width_ = size.width;
    height_ = size.height;
}

} // namespace larkspur
