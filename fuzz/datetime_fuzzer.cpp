// Fuzz target of the date format: any format string formats without a crash
// or a hang, and the output stays in proportion to the format.
#include "platform/FormatDateTime.h"

#include "Require.h"

#include <cstdint>
#include <cstdlib>

using namespace larkspur;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    static const FormatSettings japanese = [] {
        FormatSettings s = FormatSettings::FromLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        s.JapaneseEras = true;
        return s;
    }();
    static const FormatSettings plain;
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime when(QDate(2026, 12, 12), QTime(21, 5, 9, 87));
    for (const FormatSettings* settings : {&japanese, &plain}) {
        const QString out = FormatDateTime(format, when, *settings);
        REQUIRE(out.size() <= 64 * format.size() + 64);
    }
    VclFormatFromQt(format);
    return 0;
}
