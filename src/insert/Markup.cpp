/*
 * Formats colours and fonts as the palettes insert them. HtmlColor writes each channel as two hex
 * digits. ColorValue and ColorFromValue pack and unpack the 0x00BBGGRR settings value. The ASCII
 * case changes touch only A–Z and a–z. CssFontDeclarations builds CSS from a QFont, using
 * HtmlColor for its colour.
 */
#include "insert/Markup.h"

namespace larkspur {

QString HtmlColor(const QColor& color, bool useSmall) {
    // Field width 2 with '0' fill keeps each channel at two digits: red 10, green 200, blue 0
    // gives 0AC800, so the result is #0AC800.
    QString digits = QStringLiteral("%1%2%3")
                         .arg(color.red(), 2, 16, QChar(u'0'))
                         .arg(color.green(), 2, 16, QChar(u'0'))
                         .arg(color.blue(), 2, 16, QChar(u'0'));
    return u'#' + (useSmall ? digits.toLower() : digits.toUpper());
}

quint32 ColorValue(const QColor& color) {
    // Example: red 0x12, green 0x34, blue 0x56 gives 0x563412. ColorFromValue reads the bytes back
    // the same way and ignores the top byte.
    return quint32(color.blue()) << 16 | quint32(color.green()) << 8 | quint32(color.red());
}

QColor ColorFromValue(quint32 value) { return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff); }

QString AsciiLower(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return text;
}

QString AsciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return text;
}

QString CssFontDeclarations(const QFont& font, const QColor& color, bool useSmall) {
    // Sizes are rounded to whole points: 10.5 gives 11, because qRound rounds halves away from
    // zero.
    QString css = QStringLiteral("font-size:%1pt;").arg(qRound(font.pointSizeF()));
    if (font.bold())
        css += QStringLiteral("font-weight:bold;");
    if (font.italic())
        css += QStringLiteral("font-style:italic;");
    if (font.underline())
        css += QStringLiteral("text-decoration:underline;");
    // With both underline and strike-out set, two text-decoration declarations are written, and in
    // CSS the later one, line-through, applies.
    if (font.strikeOut())
        css += QStringLiteral("text-decoration:line-through;");
    css += QStringLiteral("color:") + HtmlColor(color, useSmall) + u';';
    // The family name is added without quotes and without a trailing ';'.
    css += QStringLiteral("font-family:") + font.family();
    return css;
}

} // namespace larkspur
