// Font names of Windows settings files mapped onto fonts a Linux desktop has.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace larkspur {

// Maps "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", ... onto Noto CJK (once).
void InstallFontSubstitutions();
// The family that actually draws `name` (after substitution): an ASCII name
// that the editor control can be given.
QString ResolvedFamily(const QString& name, int pointSize);
// A font of `name` at `pointSize` whose family is the one that draws it, so
// that a font dialog opens on a family of its list ("ＭＳ Ｐゴシック" 9 pt
// opens on the Japanese sans-serif face, not on a generic alias).
QFont DialogFont(const QString& name, int pointSize);
// The family that really draws `font`: a generic alias such as "Sans Serif"
// becomes the face behind it, a name browsers know.
QString RealFamily(const QFont& font);

// The families of the installed fonts, for the palettes' font lists.
QStringList InstalledFontFamilies();
// Whether a font of the family `name` is installed (letter case aside).
bool FontInstalled(const QString& name);
// The installed font that the system's font configuration picks for
// fixed-pitch Japanese text; empty when it names none.
QString JapaneseMonospaceFamily();

} // namespace larkspur
