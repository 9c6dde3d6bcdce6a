// ImgSize: the pixel width and height of an image file, for the image
// palette's WIDTH and HEIGHT. The file name's extension picks the format
// (GIF, XBM, JPEG, and PNG, WebP, SVG, AVIF); nothing is decoded.
//
// A small value owned by its caller, one per file selection.
#pragma once

#include <QString>
#include <cstdint>

namespace larkspur {

class ImgSize {
public:
    // Reads the size of `fileName` into width and height. An extension
    // outside the table leaves both as they are; a GIF, XBM or newer-format
    // file whose size cannot be found gives 0 × 0. Throws AppError, leaving
    // both as they are, for a file that cannot be opened ("ファイル %s は
    // 開けません") and for a JPEG file the JPEG library rejects ("JPEG エラー
    // #%d", the library's message code).
    void ReadSize(const QString& fileName);
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

} // namespace larkspur
