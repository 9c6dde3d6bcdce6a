/*
 * Builds the IMG start tag. Under useSmall only the fixed text is lowered, because src, width,
 * height and option are appended after the toLower.
 */
#include "palettes/img/ImgComposition.h"

namespace larkspur {

QString ComposeImg(const ImgOptions& options) {
    QString front = QStringLiteral("<IMG SRC=\"");
    if (options.useSmall)
        front = front.toLower();
    front += options.src + u'"';
    if (options.size) {
        front += options.useSmall ? QStringLiteral(" width=\"") : QStringLiteral(" WIDTH=\"");
        front += options.width;
        front += options.useSmall ? QStringLiteral("\" height=\"") : QStringLiteral("\" HEIGHT=\"");
        front += options.height + u'"';
    }
    // An empty option adds no trailing space.
    if (!options.option.isEmpty())
        front += u' ' + options.option;
    return front + u'>';
}

} // namespace larkspur
