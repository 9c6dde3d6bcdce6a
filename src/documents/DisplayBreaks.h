// Display breaks of very long lines.
//
// Minified HTML, CSS and JavaScript come as one line of megabytes, and the
// editor control lays a line out whole, on every keystroke (seconds for a few
// megabytes). Such lines are shown cut into display lines at U+2028 LINE
// SEPARATOR characters that are inserted when the file is read and that the
// file never gets: each is marked in the editor, and marked breaks are taken
// out of every text that leaves the editor (save, copy, palettes).
//
// Only where the text holds no Unicode line end of its own (U+2028, U+2029,
// U+0085), so that nothing the file holds can be taken for a display break.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace larkspur::DisplayBreaks {

// Lines longer than this many bytes are cut; display lines aim at kPiece
// bytes, cut after a '>', ';', '}', ',' or blank, or at kLongLine bytes at a
// character boundary when there is none.
constexpr qsizetype kLongLine = 4096;
constexpr qsizetype kPiece = 1024;
// U+2028 in UTF-8.
constexpr char kBreak[] = "\xE2\x80\xA8";
constexpr qsizetype kBreakBytes = 3;

// True when `utf8` has a line longer than kLongLine and no Unicode line end.
bool Needed(QByteArrayView utf8);

// The text with display breaks; `at` receives the offset of each inserted
// break in the result, in order.
QByteArray Insert(QByteArrayView utf8, std::vector<qsizetype>& at);

// The text without the breaks at the offsets `at` (ascending).
QByteArray Remove(QByteArrayView utf8, const std::vector<qsizetype>& at);

// The offsets of every U+2028 in the text, ascending.
std::vector<qsizetype> Find(QByteArrayView utf8);

} // namespace larkspur::DisplayBreaks
