/*
 * Converts between slider values, colour components and the packed colour value, builds the colour
 * text and the FONT pair, and reads and writes the colour list kept in two sections of the colour
 * name file. MixColor and SlidersFor undo each other in the same mode, so a list colour put on the
 * sliders mixes back to itself.
 */
#include "palettes/rgb/ColorMix.h"

#include "platform/AppError.h"
#include "platform/IniFile.h"

namespace larkspur {

Components MixColor(ColorMode mode, const Sliders& s, const Components& previous) {
    switch (mode) {
    case ColorMode::Rgb: return {s[0], s[1], s[2]};
    // In YMC each slider is the complement of one component, in reverse order: Y, M, C = 255, 0, 0
    // gives red 255, green 255, blue 0, which is yellow.
    case ColorMode::Ymc: return {255 - s[2], 255 - s[1], 255 - s[0]};
    case ColorMode::None: break;
    }
    return previous;
}

Sliders SlidersFor(ColorMode mode, quint32 value, const Sliders& previous) {
    const int r = int(value & 0xff), g = int((value >> 8) & 0xff), b = int((value >> 16) & 0xff);
    switch (mode) {
    case ColorMode::Rgb: return {r, g, b};
    case ColorMode::Ymc: return {255 - b, 255 - g, 255 - r};
    case ColorMode::None: break;
    }
    return previous;
}

// Red goes in the low byte: red 1, green 2, blue 3 gives 3*65536 + 2*256 + 1 = 197121.
quint32 ColorValueOf(const Components& c) { return quint32(c.blue) << 16 | quint32(c.green) << 8 | quint32(c.red); }

QString ColorText(const Components& c, bool useSmall) { return HtmlColor(QColor(c.red, c.green, c.blue), useSmall); }

TagPair FontColorPair(const QString& colorText, bool useSmall) {
    if (useSmall)
        return {QStringLiteral("<font color=\"") + colorText + QStringLiteral("\">"), QStringLiteral("</font>")};
    return {QStringLiteral("<FONT COLOR=\"") + colorText + QStringLiteral("\">"), QStringLiteral("</FONT>")};
}

QList<NamedColor> ReadColorList(const IniFile& file) {
    QList<NamedColor> list;
    const QList<IniDocument::NumberedValue> names = file.ReadListSkippingBlanks(QStringLiteral("ColorName"));
    list.reserve(names.size());
    for (const IniDocument::NumberedValue& name : names)
        list.append(
            {name.value, quint32(file.ReadInteger(QStringLiteral("RGBNumber"), QString::number(name.key), 0))});
    return list;
}

void WriteColorList(IniFile& file, const QList<NamedColor>& list) {
    file.EraseSection(QStringLiteral("ColorName"));
    file.EraseSection(QStringLiteral("RGBNumber"));
    // All names, then all colours: each section grows at its own end.
    for (int i = 0; i < list.size(); ++i)
        file.WriteString(QStringLiteral("ColorName"), QString::number(i), list[i].name);
    for (int i = 0; i < list.size(); ++i)
        file.WriteString(QStringLiteral("RGBNumber"), QString::number(i), QString::number(qint32(list[i].value)));
    // A non-empty result from UpdateFile is taken as the write failing.
    if (!file.UpdateFile().isEmpty())
        throw AppError(QStringLiteral("%1 に書き込めません").arg(file.FileName()));
}

} // namespace larkspur
