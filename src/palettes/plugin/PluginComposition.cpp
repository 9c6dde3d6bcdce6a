/*
 * Reads the plug-in definition file's type list, dialog patterns and parameter names, and builds
 * the EMBED start tag from a source and parameter rows.
 */
#include "palettes/plugin/PluginComposition.h"

namespace larkspur {

QStringList PluginDefinitions::Types() const { return ini_.ReadList(QStringLiteral("GroupDef")); }

// Type "MIDI" with ext=*.mid gives "MIDI|*.mid"; a missing ext gives "MIDI|*.*". For index -1 the
// section read is "Group-1".
QString PluginDefinitions::Filter(int index, const QString& typeName) const {
    return typeName + u'|' + ini_.ReadString(section(index), QStringLiteral("ext"), QStringLiteral("*.*"));
}

std::array<QString, PluginDefinitions::kRows> PluginDefinitions::Params(int index) const {
    std::array<QString, kRows> params;
    // Keys 0 to 9 are read; a missing key gives an empty name, which the form treats as an unused
    // row.
    for (int k = 0; k < kRows; ++k)
        params[k] = ini_.ReadString(section(index), QString::number(k), QString());
    return params;
}

QString ComposeEmbed(const QString& src, const std::vector<PluginParam>& params, bool useSmall) {
    QString front = QStringLiteral("<EMBED SRC=\"");
    if (useSmall)
        front = front.toLower();
    front += src + u'"';
    // Unticked rows add nothing, even when a value was typed for them.
    for (const PluginParam& p : params)
        if (p.ticked)
            front += u' ' + p.name + QStringLiteral("=\"") + p.value + u'"';
    return front + u'>';
}

} // namespace larkspur
