// Fuzz target of the text codec: any bytes decode, and encoding the decoded
// text unedited gives the same bytes back, in both encodings and by the
// documents' own detection.
#include "platform/TextCodec.h"

#include "Require.h"

#include <cstdint>
#include <cstdlib>

using namespace larkspur;

namespace {
void roundTrip(const QByteArray& bytes, const DecodedText& decoded) {
    REQUIRE(TextCodec::isValidUtf8(decoded.utf8));
    const EncodedText back =
        TextCodec::encode(decoded.utf8, decoded.encoding, decoded.bom, decoded.unmappedBytes > 0, &decoded.origins);
    REQUIRE(back.complete);
    REQUIRE(back.bytes == bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TextCodec::detect(bytes);
    roundTrip(bytes, TextCodec::decode(bytes, TextEncoding::Utf8));
    roundTrip(bytes, TextCodec::decode(bytes, TextEncoding::Cp932));
    const DecodedText document = TextCodec::decodeDocument(bytes);
    roundTrip(bytes, document);
    // An HTML page kept in code page 932 can always be written.
    REQUIRE(TextCodec::encode(document.utf8, TextEncoding::Cp932, false, document.unmappedBytes > 0, nullptr, true)
                .complete);
    // Short strings (INI values) never crash, whatever they hold.
    const QString text = TextCodec::toQString(bytes.left(256), TextEncoding::Cp932);
    TextCodec::fromQString(text, TextEncoding::Cp932);
    return 0;
}
