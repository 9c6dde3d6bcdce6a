// Fuzz target of the text codec: any bytes decode, in every encoding and by
// the documents' own detection, and encoding the decoded text unedited gives
// the same bytes back (or the decoder kept them, as for ISO-2022-JP written
// with other escape sequences).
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
    REQUIRE(back.bytes == bytes || (decoded.encoding == TextEncoding::Iso2022Jp && decoded.original == bytes));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TextCodec::detect(bytes);
    for (TextEncoding e : TextCodec::documentEncodings())
        roundTrip(bytes, TextCodec::decode(bytes, e));
    const DecodedText document = TextCodec::decodeDocument(bytes);
    roundTrip(bytes, document);
    // An HTML page can always be written in any of the encodings.
    for (TextEncoding e : TextCodec::documentEncodings()) {
        const EncodedText page = TextCodec::encode(document.utf8, e, false, document.unmappedBytes > 0, nullptr, true);
        REQUIRE(page.complete);
    }
    // Short strings (INI values) never crash, whatever they hold.
    const QString text = TextCodec::toQString(bytes.left(256), TextEncoding::Cp932);
    TextCodec::fromQString(text, TextEncoding::Cp932);
    return 0;
}
