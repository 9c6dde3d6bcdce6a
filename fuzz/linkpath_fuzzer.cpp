// Fuzz target of the link paths and path helpers: any pair of strings (split
// at the first NUL byte).
#include "insert/LinkPath.h"
#include "platform/Paths.h"

#include "Require.h"

#include <cstdint>
#include <cstdlib>

using namespace larkspur;

namespace {
// A path must split into a directory part and a name part that join back to it exactly; its drive
// must be a prefix, and its extension either empty or a dot-led suffix.
void helpers(const QString& path) {
    REQUIRE(ExtractFilePath(path) + ExtractFileName(path) == path);
    REQUIRE(path.startsWith(ExtractFileDrive(path)));
    const QString ext = ExtractFileExt(path);
    REQUIRE(ext.isEmpty() || (ext.startsWith(u'.') && path.endsWith(ext)));
    ChangeFileExt(path, QStringLiteral(".html"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Split at the first NUL, e.g. "a/b.html\0c.png" gives "a/b.html" and "c.png"; with no NUL the
    // target is empty.
    const qsizetype nul = bytes.indexOf('\0');
    const QString document = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    const QString target = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));
    helpers(document);
    helpers(target);
    const QString link = MakeLinkPath(document, target);
    REQUIRE(!link.contains(u'\\'));
    ChosenFilePath(true, document, target);
    // With false, the chosen path is just the target's file name.
    REQUIRE(ChosenFilePath(false, document, target) == ExtractFileName(target));
    return 0;
}
