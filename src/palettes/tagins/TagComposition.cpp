/*
 * Turns the ticked attribute rows and the extra text into a tag insertion: a wrapping pair, a lone
 * start tag, or just the attribute text.
 */
#include "palettes/tagins/TagComposition.h"

namespace larkspur {

QString AttributeText(const std::vector<AttributeState>& rows) {
    QString s;
    for (const AttributeState& row : rows) {
        if (!row.ticked)
            continue;
        s += u' ' + row.name;
        if (row.valueEnabled) {
            // Uses double quotes unless the value holds a double quote and no single one, so say
            // "hi" is written as 'say "hi"'.
            const QChar quote = row.value.contains(u'"') && !row.value.contains(u'\'') ? u'\'' : u'"';
            s += u'=' + quote + row.value + quote;
        }
    }
    return s;
}

TagInsertion ComposeTag(const QString& tag, const std::vector<AttributeState>& rows, InsertMode mode,
                        const QString& extra) {
    const QString s = AttributeText(rows) + extra;
    TagInsertion result;
    switch (mode) {
    case InsertMode::Wrap:
        result.front = u'<' + tag + s + u'>';
        result.rear = QStringLiteral("</") + tag + u'>';
        break;
    case InsertMode::Alone: result.front = u'<' + tag + s + u'>'; break;
    case InsertMode::Option: {
        // Option mode sets no pair and strips the leading spaces, so a ticked row A with value 1
        // gives A="1".
        result.setsPair = false;
        qsizetype i = 0;
        while (i < s.size() && s[i] == u' ')
            ++i;
        result.text = s.mid(i);
        break;
    }
    }
    return result;
}

} // namespace larkspur
