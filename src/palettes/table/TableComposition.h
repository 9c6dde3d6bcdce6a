// The pair of the table palette: a data or header cell with its spans, a
// row or a table.
#pragma once

#include "insert/Markup.h"

namespace larkspur {

enum class TableKind { Td, Th, Tr, Table };

// "<TD ROWSPAN=\"r\" COLSPAN=\"c\">" and "</TD>"; a span is written only for
// TD and TH and only when its number is above 1 (ROWSPAN first); the texts
// are written as they stand. UseSmall lowers everything.
TagPair ComposeTableTag(TableKind kind, const QString& rowSpan, const QString& colSpan, bool useSmall);

} // namespace larkspur
