// Syntax highlighting of documents: the editor control's own lexers, chosen
// by the file's extension, drawn in colours that read well on the user's
// background. The user's font and colours stay the base of every style; a
// lexer only changes the foreground of what it recognises.
#pragma once

#include "app/Settings.h"

#include <QString>
#include <vector>

class QsciScintilla;

namespace larkspur {

enum class Language { Plain, Html, Css, JavaScript, Java };

// The language of a file by its extension (case ignored): .htm, .html,
// .xhtml are HTML; .css CSS; .js, .mjs, .json JavaScript; .java Java;
// anything else (plain text, VRML, "noname") is plain.
Language LanguageOf(const QString& fileName);

// What a style shows, for picking its colour.
enum class Role { Tag, Attribute, Value, Comment, Entity, Keyword, Number, String, Property, Selector, Declaration };

// Whether `background` (0x00BBGGRR) is dark enough for the light-on-dark set.
bool IsDarkBackground(TColor background);
// The colour (0x00BBGGRR) of a role on a light or a dark background.
TColor RoleColor(Role role, bool dark);

struct StyleRole {
    int style;
    Role role;
};
// The lexer's styles that get a colour of their own; every other style
// keeps the user's text colour.
std::vector<StyleRole> StyleRoles(Language language);

// Sets the lexer of `language` on `editor`, with its keywords and the
// colours of its styles over the base style already set (STYLE_DEFAULT).
// `unicodeLineEnds`: the document is shown cut at U+2028 display breaks,
// which only the C-family lexer reads as line ends; HTML and CSS are then
// left plain.
void ApplyHighlighting(QsciScintilla& editor, Language language, bool unicodeLineEnds);

} // namespace larkspur
