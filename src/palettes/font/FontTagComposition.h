// The FONT pair of the FONT palette, composed from its three choices.
#pragma once

#include "insert/Markup.h"

namespace larkspur {

struct FontTagOptions {
    bool useSize = false;
    int size = 3; // 1 to 7
    bool useColor = false;
    QString colorText = QStringLiteral("#000000");
    bool useFace = false;
    QString face; // empty: no font chosen
    bool useSmall = false;
};

// "<FONT" + " SIZE=\"n\"" + " COLOR=\"#RRGGBB\"" + " FACE=\"name\"" + ">" and
// "</FONT>", each attribute only when ticked (FACE also needs a font).
// UseSmall lowers everything but the font name.
TagPair ComposeFontTag(const FontTagOptions& options);

} // namespace larkspur
