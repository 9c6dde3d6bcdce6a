/*
 * Builds the table palette's tag pair from the chosen kind and the two span texts.
 */
#include "palettes/table/TableComposition.h"

namespace larkspur {

TagPair ComposeTableTag(TableKind kind, const QString& rowSpan, const QString& colSpan, bool useSmall) {
    // Indexed by the enumerator, so the order must follow TableKind.
    static const char* const names[] = {"TD", "TH", "TR", "TABLE"};
    const QString name = QString::fromLatin1(names[int(kind)]);
    QString front = u'<' + name;
    QString rear = QStringLiteral("</") + name + u'>';
    if (kind == TableKind::Td || kind == TableKind::Th) {
        // toInt gives 0 for text that is not a number, so such a span is left out. For example, Td
        // with "2" and "1" gives <TD ROWSPAN="2"> and </TD>.
        if (rowSpan.toInt() > 1)
            front += QStringLiteral(" ROWSPAN=\"") + rowSpan + u'"';
        if (colSpan.toInt() > 1)
            front += QStringLiteral(" COLSPAN=\"") + colSpan + u'"';
    }
    front += u'>';
    if (useSmall)
        return {AsciiLower(front), AsciiLower(rear)};
    return {front, rear};
}

} // namespace larkspur
