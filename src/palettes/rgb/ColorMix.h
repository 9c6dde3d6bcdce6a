// The arithmetic of the RGB palette and its colour name file.
//
//   [ColorName]  0=Orange 1=...     names, ending at the first missing or empty one
//   [RGBNumber]  0=33023  1=...     colour values (blue*65536 + green*256 + red)
#pragma once

#include "insert/Markup.h"

#include <QList>
#include <QString>
#include <array>

namespace larkspur {

class IniFile;

// The meaning of the three sliders: red, green, blue or yellow, magenta,
// cyan; None while the mode box holds no entry.
enum class ColorMode { None, Rgb, Ymc };

struct Components {
    int red = 0;
    int green = 0;
    int blue = 0;
};
using Sliders = std::array<int, 3>;

// The colour the sliders mix in `mode`; with no mode the components stay.
Components MixColor(ColorMode mode, const Sliders& sliders, const Components& previous);
// The slider values that show `value` in `mode`; with no mode they stay.
Sliders SlidersFor(ColorMode mode, quint32 value, const Sliders& previous);
quint32 ColorValueOf(const Components& c);
// "#RRGGBB", lower case with `useSmall`.
QString ColorText(const Components& c, bool useSmall);
// The FONT COLOR pair around the colour text.
TagPair FontColorPair(const QString& colorText, bool useSmall);

struct NamedColor {
    QString name;
    quint32 value = 0;
    bool operator==(const NamedColor&) const = default;
};

// The list of the file: names with the colour stored under the same
// number. A name of blanks only is passed over; a missing or empty one ends
// the list.
QList<NamedColor> ReadColorList(const IniFile& file);
// Erases both sections and writes the list again, renumbered from 0; other
// sections and keys stay. Throws AppError ("%s に書き込めません") when the
// file cannot be written.
void WriteColorList(IniFile& file, const QList<NamedColor>& list);

} // namespace larkspur
