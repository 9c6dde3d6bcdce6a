// The CSS inside HTML pages: the text of <style> elements and the values of
// style attributes, and the roles of its pieces (selector, property, value,
// string, comment, at-rule, ...) as a CSS document's highlighting gives them.
//
// A page is read the way a browser's tokenizer reads it, as far as CSS is
// concerned: comments, start and end tags with their attributes (quoted,
// unquoted, entity references in values), and the elements whose text is not
// markup (script, style, textarea, title, xmp). A style element's text ends
// at the first "</style" followed by a blank, '/' or '>', wherever that
// stands in the CSS (inside a CSS comment or string too). A style attribute's
// value ends at its quote; "&quot;" and the other references to quotes act as
// quotes for the CSS inside.
//
// The scan goes a stretch of text at a time: a stretch ends at a line end or
// at the page's end, and `State` is what the scan carries from one stretch to
// the next, so that a page can be read from any line start whose state is
// known.
#pragma once

#include "documents/Highlighting.h"

#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

namespace larkspur::CssScanner {

struct State {
    std::uint8_t html = 0;          // where in the markup (outside CSS, tag, value, element text ...)
    std::uint8_t element = 0;       // the element whose start tag or text is being read
    std::uint8_t quote = 0;         // the quote of the attribute value being read
    bool styleAttribute = false;    // the attribute being read is "style"
    std::uint8_t context = 0;       // inside CSS: selector, at-rule, property, value, [attribute]
    std::uint8_t token = 0;         // inside CSS: a comment or a string (and its quote)
    std::uint8_t depth = 0;         // blocks open
    std::uint8_t parens = 0;        // parentheses open in a value
    std::uint16_t declarations = 0; // bit d: the block at depth d holds declarations, not rules
    bool nestedRules = false;       // the at-rule being read opens a block of rules (@media ...)
    bool operator==(const State&) const = default;
};

// A stretch of CSS that gets one colour: a role's, or the plain text colour
// (`role` empty: blanks, punctuation).
struct Run {
    qsizetype start;
    qsizetype end;
    std::optional<Role> role;
    bool operator==(const Run&) const = default;
};

// Scans `text`, a stretch of a page that ends at a line end or at the page's
// end, from `state` (the state at its start); appends to `runs` (offsets in
// `text`) the runs that cover every byte of CSS in it, neighbours of the same
// colour joined; returns the state at its end. `runs` may be null: then only
// the state is wanted.
State Scan(QByteArrayView text, State state, std::vector<Run>* runs);

// Whether a state stands inside CSS (the text of a style element or the
// value of a style attribute).
bool InsideCss(const State& state);

} // namespace larkspur::CssScanner
