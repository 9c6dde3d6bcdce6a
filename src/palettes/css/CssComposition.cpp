/*
 * Turns the CSS palette's options into one declaration string and writes it in one of three forms.
 * CssDeclarations adds each ticked property in a fixed order, lowers all but the font name for
 * UseSmall, and drops the final ';'. ComposeCss then either builds a tag pair for the insertion
 * core to wrap the selection in, or gives plain text to insert.
 */
#include "palettes/css/CssComposition.h"

namespace larkspur {

QString CssDeclarations(const CssOptions& o) {
    QString d;
    if (o.useColor)
        d += QStringLiteral("COLOR:") + HtmlColor(o.color, false) + u';';
    if (o.useBackground)
        d += QStringLiteral("BACKGROUND:") + HtmlColor(o.background, false) + u';';
    if (o.useSize)
        d += QStringLiteral("FONT-SIZE:") + QString::number(o.size) + QStringLiteral("PT;");
    if (o.italic)
        d += QStringLiteral("FONT-STYLE:ITALIC;");
    if (o.bold)
        d += QStringLiteral("FONT-WEIGHT:BOLD;");
    // The text is lowered before the font is added, so the family name keeps its case.
    if (o.useSmall)
        d = AsciiLower(d);
    if (o.useFont)
        d += (o.useSmall ? QStringLiteral("font-family:") : QStringLiteral("FONT-FAMILY:")) + o.font;
    // Only the final ';' is removed. With nothing ticked the result is empty.
    if (d.endsWith(u';'))
        d.chop(1);
    return d;
}

CssInsertion ComposeCss(CssForm form, const QString& edit, const QString& d, bool useSmall) {
    CssInsertion result;
    switch (form) {
    case CssForm::Tag: {
        // The typed name changes case in its ASCII letters only, and the rear tag uses the same
        // name: p gives <P STYLE="..."> and </P>.
        const QString tag = useSmall ? AsciiLower(edit) : AsciiUpper(edit);
        result.setsPair = true;
        result.pair = {u'<' + tag + (useSmall ? QStringLiteral(" style=\"") : QStringLiteral(" STYLE=\"")) + d +
                           QStringLiteral("\">"),
                       QStringLiteral("</") + tag + u'>'};
        break;
    }
    // Definition and Style keep the typed selector as it is and set no pair.
    case CssForm::Definition: result.text = edit + u'{' + d + u'}'; break;
    case CssForm::Style: result.text = d; break;
    }
    return result;
}

} // namespace larkspur
