// Fuzz target of the start tag under the caret: any text and caret (the
// first two bytes give the caret), and a tag found holds the caret and runs
// from a '<' to a '>'.
#include "insert/TagUnderCaret.h"

#include "Require.h"

#include <cstdint>

using namespace larkspur;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const QByteArrayView text(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const qsizetype caret = qsizetype((data[0] << 8 | data[1]) % (text.size() + 1));
    const auto tag = StartTagAt(text, caret);
    if (tag) {
        REQUIRE(tag->start <= caret && caret < tag->end && tag->end <= text.size());
        REQUIRE(text[tag->start] == '<' && text[tag->end - 1] == '>');
        REQUIRE(!tag->name.isEmpty());
    }
    return 0;
}
