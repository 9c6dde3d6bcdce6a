// The plug-in palette's definition file and the EMBED tag it composes.
//
//   [GroupDef]  0=MIDI 1=...            file types, ending at the first gap
//   [Group0]    ext=*.mid;*.midi        the dialog's patterns (missing: *.*)
//               0=AUTOSTART 1=LOOP ...  parameter rows 0-9, each on its own
#pragma once

#include "platform/IniFile.h"

#include <QStringList>
#include <array>
#include <vector>

namespace larkspur {

class PluginDefinitions {
public:
    static constexpr int kRows = 10;

    explicit PluginDefinitions(const QString& path) : ini_(path) {}

    QStringList Types() const;
    // The dialog filter of type `index` (-1 when there is none): its name,
    // "|", and its patterns.
    QString Filter(int index, const QString& typeName) const;
    std::array<QString, kRows> Params(int index) const;

private:
    static QString section(int index) { return QStringLiteral("Group") + QString::number(index); }
    IniFile ini_;
};

struct PluginParam {
    QString name;
    bool ticked = false;
    QString value;
};

// "<EMBED SRC=\"src\"", then " NAME=\"value\"" for every ticked row in
// order, then ">". UseSmall lowers "<EMBED SRC=" only: parameter names and
// values stand as the file and the user wrote them.
QString ComposeEmbed(const QString& src, const std::vector<PluginParam>& params, bool useSmall);

} // namespace larkspur
