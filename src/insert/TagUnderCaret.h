// The start tag the caret stands in, for editing it again in the tag
// inspector.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace larkspur {

struct TagAttribute {
    QString name;  // as written
    QString value; // as written: character references and quotes kept
    QChar quote;   // '"' or '\'' around the value, or none
    bool hasValue = false;
};

struct StartTag {
    qsizetype start = 0; // offset of '<'
    qsizetype end = 0;   // offset just after '>'
    QString name;        // as written
    QList<TagAttribute> attributes;
    bool selfClosing = false; // "/>"
};

// The start tag of the UTF-8 `text` that the caret (an offset between
// characters) stands in: from right before its '<' to right before its '>'.
// Text is read from its start the way a browser tokenizes it: quoted values
// may hold '>' and '<', comments, end tags, declarations and the contents of
// SCRIPT and STYLE hold no start tag. None outside a start tag, or in one
// that never ends.
std::optional<StartTag> StartTagAt(QByteArrayView text, qsizetype caret);

} // namespace larkspur
