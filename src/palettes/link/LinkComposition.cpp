/*
 * Builds the A tag pair for the link palette, with HREF or NAME chosen by the mode.
 */
#include "palettes/link/LinkComposition.h"

namespace larkspur {

TagPair ComposeLink(const LinkOptions& options) {
    const bool href = options.mode == LinkMode::Href;
    QString front = href ? QStringLiteral("<A HREF=\"") : QStringLiteral("<A NAME=\"");
    QString rear = QStringLiteral("</A>");
    if (options.useSmall) {
        front = front.toLower();
        rear = rear.toLower();
    }
    // Only the field that matches the mode is used: path "x.html" with an empty option gives <A
    // HREF="x.html">.
    front += (href ? options.path : options.jump) + u'"';
    if (!options.option.isEmpty())
        front += u' ' + options.option;
    front += u'>';
    return {front, rear};
}

} // namespace larkspur
