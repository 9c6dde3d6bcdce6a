/*
 * Builds the FONT start and end tags, adding each attribute only when its flag is set.
 */
#include "palettes/font/FontTagComposition.h"

namespace larkspur {

TagPair ComposeFontTag(const FontTagOptions& o) {
    QString front = QStringLiteral("<FONT");
    QString rear = QStringLiteral("</FONT>");
    if (o.useSize)
        front += QStringLiteral(" SIZE=\"") + QString::number(o.size) + u'"';
    if (o.useColor)
        front += QStringLiteral(" COLOR=\"") + o.colorText + u'"';
    // Lower-cases SIZE and COLOR along with their values, so "#FF0000" becomes "#ff0000"; FACE is
    // added afterwards and keeps the font name's case.
    if (o.useSmall) {
        front = AsciiLower(front);
        rear = AsciiLower(rear);
    }
    if (o.useFace && !o.face.isEmpty())
        front += (o.useSmall ? QStringLiteral(" face=\"") : QStringLiteral(" FACE=\"")) + o.face + u'"';
    return {front + u'>', rear};
}

} // namespace larkspur
