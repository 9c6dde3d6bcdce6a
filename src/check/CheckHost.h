// What the page check needs of the main window: its document windows (each
// known by an opaque key), their text as a check sends it, the marks in
// them, and a way to show a finding. The main window implements it.
#pragma once

#include "check/Findings.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace larkspur::check {

// A finding placed in its document: where it is now, and what it says.
struct Placed {
    long start = 0;
    long end = 0;
    Kind kind = Kind::Error;
    int line = 0;   // the checker's, from 1 (0: none)
    int column = 0; // the checker's, from 1 (0: none)
    QString message; // Japanese where there is a translation
    QString english; // as the checker wrote it
};

struct DocumentText {
    QByteArray bytes;      // as a save would write them
    QString charset;       // what they are labelled as
    bool css = false;      // a style sheet, not a page
    bool utf8 = true;      // the document's encoding is UTF-8
    bool clean = true;     // read without bytes that are no character
    QByteArray editorText; // the text the positions are counted in (UTF-8)
    quint64 revision = 0;
};

class CheckHost {
public:
    virtual ~CheckHost() = default;
    // The document now active (0: none).
    virtual quintptr ActiveDocument() const = 0;
    // The text of a document that is checked (pages and style sheets), or
    // nullopt for plain text, VRML, Java and documents that went away.
    virtual std::optional<DocumentText> TextOf(quintptr document) const = 0;
    // Its size in bytes and the revision of its text (0 when it is gone).
    virtual qint64 SizeOf(quintptr document) const = 0;
    virtual quint64 RevisionOf(quintptr document) const = 0;
    // Replaces the document's marks with these (sorted by start).
    virtual void SetMarks(quintptr document, const std::vector<Placed>& marks) = 0;
    // Where mark `index` of the document lies now (the text may have moved
    // it since), and selects it there, giving the document the focus.
    virtual void SelectMark(quintptr document, int index) = 0;
    virtual bool CheckWhileTyping() const = 0;
};

} // namespace larkspur::check
