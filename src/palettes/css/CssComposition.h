// The style declarations of the CSS palette and the three forms it writes
// them in.
#pragma once

#include "insert/Markup.h"

#include <QColor>

namespace larkspur {

struct CssOptions {
    bool useColor = false;
    QColor color = Qt::black;
    bool useBackground = false;
    QColor background = QColor(192, 192, 192);
    bool useSize = false;
    int size = 12; // points
    bool italic = false;
    bool bold = false;
    bool useFont = false;
    QString font; // empty: no font chosen
    bool useSmall = false;
};

// "COLOR:#RRGGBB;BACKGROUND:#RRGGBB;FONT-SIZE:nPT;FONT-STYLE:ITALIC;
// FONT-WEIGHT:BOLD;FONT-FAMILY:name" in this order, each only when ticked,
// the last ";" dropped. UseSmall lowers all but the font name.
QString CssDeclarations(const CssOptions& options);

enum class CssForm { Tag, Definition, Style };

struct CssInsertion {
    bool setsPair = false; // SetTagPair(front, rear) then WrapSelection; else InsertText(text)
    TagPair pair;
    QString text;
};

// Tag: "<T STYLE=\"d\">" and "</T>" with the tag name in upper case (lower
// with UseSmall); Definition: "t{d}" as typed; Style: d alone.
CssInsertion ComposeCss(CssForm form, const QString& edit, const QString& declarations, bool useSmall);

} // namespace larkspur
