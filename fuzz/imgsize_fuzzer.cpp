// Fuzz target of the image size readers. The first byte picks the reader,
// the rest is the file. Built with libFuzzer by fuzz/CMakeLists.txt, and
// replayed over the seed corpus by the normal build's tests.
#include "palettes/img/ImageSize.h"

#include "Require.h"

#include "Require.h"

#include <cstdint>
#include <cstdlib>

using namespace larkspur;

namespace {
// A size the newer readers report is a real one.
void check(const PixelSize& s) { REQUIRE(!s.ok || (s.width > 0 && s.height > 0)); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 7) {
    case 0: GifSize(bytes); break;
    case 1: XbmSize(bytes); break;
    case 2: {
        const JpegSize jpeg = JpegHeaderSize(bytes);
        REQUIRE((jpeg.errorCode == 0) == jpeg.size.ok);
        break;
    }
    case 3: check(PngSize(bytes)); break;
    case 4: check(WebpSize(bytes)); break;
    case 5: check(SvgSize(bytes)); break;
    case 6: check(AvifSize(bytes)); break;
    }
    return 0;
}
