/*
 * Reads the tag definition file through IniFile on each call and keeps nothing else, so every Tag
 * call builds a fresh TagDefinition.
 */
#include "html/TagDefinitions.h"

namespace larkspur {

TagDefinitions::TagDefinitions(const QString& path) : ini_(path) {}

QStringList TagDefinitions::Groups() const { return ini_.ReadList(QStringLiteral("GroupDef")); }

QStringList TagDefinitions::Tags(const QString& group) const { return ini_.ReadList(u'@' + group); }

TagDefinition TagDefinitions::Tag(const QString& tag) const {
    TagDefinition def;
    // An empty name gets the default: an end tag and twenty unused rows.
    if (tag.isEmpty())
        return def;
    // A missing "</>" key reads as 1, so only an explicit 0 marks a tag without an end tag.
    def.hasEndTag = ini_.ReadInteger(tag, QStringLiteral("</>"), 1) != 0;
    for (int i = 0; i < kRows; ++i) {
        AttributeRow& row = def.rows[i];
        row.name = ini_.ReadString(tag, QString::number(i), QString());
        if (row.name.isEmpty())
            continue;
        const QString own = u'$' + tag + u'.' + row.name;
        const QString shared = u'$' + row.name;
        // A tag's own choice section, e.g. [$A.TARGET], wins over the shared [$TARGET]; with
        // neither, the choices stay empty.
        if (ini_.SectionExists(own))
            row.choices = ini_.ReadList(own);
        else if (ini_.SectionExists(shared))
            row.choices = ini_.ReadList(shared);
        row.kind = ini_.ReadInteger(tag, row.name, KindPlain);
    }
    return def;
}

QString TagDefinitions::ButtonCaption(int kind) {
    switch (kind) {
    case KindPath: return QStringLiteral("P");
    case KindColor: return QStringLiteral("C");
    case KindNumber: return QStringLiteral("N");
    case KindStyle: return QStringLiteral("S");
    default: return {};
    }
}

} // namespace larkspur
