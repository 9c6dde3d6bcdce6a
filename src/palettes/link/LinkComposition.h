// The A tag of the link palette, composed from its fields.
#pragma once

#include "insert/Markup.h"

namespace larkspur {

enum class LinkMode { Href, Name };

struct LinkOptions {
    LinkMode mode = LinkMode::Href;
    QString path;   // the HREF value, in link mode
    QString jump;   // the NAME value, in anchor mode
    QString option; // further attributes, as typed
    bool useSmall = false;
};

// "<A HREF=\"path\"" or "<A NAME=\"jump\"", then " " + option when the
// option is not empty, then ">"; the rear is "</A>". UseSmall lowers the tag
// and attribute names only; values are written exactly as typed.
TagPair ComposeLink(const LinkOptions& options);

} // namespace larkspur
