// Fragments of markup that several palettes write.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace larkspur {

// A front and a rear text, as the insertion core stores them.
struct TagPair {
    QString front;
    QString rear;
};

// "#RRGGBB": upper-case hexadecimal digits, lower-case with `useSmall`.
QString HtmlColor(const QColor& color, bool useSmall);

// The colour value of settings and data files, 0x00BBGGRR (red in the low
// byte: blue * 65536 + green * 256 + red), and back.
quint32 ColorValue(const QColor& color);
QColor ColorFromValue(quint32 value);

// Case changes of emitted markup: ASCII letters only, so that Japanese text
// and full-width letters in a value stay as they are.
QString AsciiLower(QString text);
QString AsciiUpper(QString text);

// CSS declarations for a font chosen in the font dialog, in this order:
// font-size (whole points with the unit "pt", which browsers need), font-weight:bold, font-style:italic,
// text-decoration:underline, text-decoration:line-through, color, and
// font-family (its name as given, with no ";" after it).
QString CssFontDeclarations(const QFont& font, const QColor& color, bool useSmall);

} // namespace larkspur
