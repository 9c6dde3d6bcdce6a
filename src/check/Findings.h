// What the page checker finds in a document, read from its JSON answer, and
// where each finding lies in the document's text.
//
// The checker counts lines from 1, a CR LF, CR or LF ending each, and
// columns from 1 in UTF-16 code units (a character beyond 16 bits is two, a
// tab one). `firstLine` is often absent (then it is `lastLine`), and some
// findings have no column, or no line, at all.
#pragma once

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace larkspur::check {

enum class Kind { Error, Warning, Info };

// "エラー", "警告", "情報".
QString KindName(Kind kind);

struct Finding {
    Kind kind = Kind::Error;
    int firstLine = 0; // 0: none
    int firstColumn = 0;
    int lastLine = 0;
    int lastColumn = 0;
    QString message; // as the checker wrote it (English)
};

// The findings of an answer (`?out=json`); nullopt when the answer is not
// one (garbage, cut short, another program on the port). The kinds: "error"
// (also with subType "fatal") is an error, "info" with subType "warning" a
// warning, any other "info" an information; anything else (the checker's
// own "non-document-error") is an error.
std::optional<std::vector<Finding>> ParseAnswer(QByteArrayView json);

// Findings about a document in another encoding than UTF-8 (Shift_JIS,
// EUC-JP …), as the author of an older site needs them: that the encoding is
// not UTF-8 (and the <meta> that names it) is information, not an error; and
// when the document reads without a fault as browsers read it
// (`decodesCleanly`), the checker's complaints about byte sequences its
// stricter decoder rejects (NEC and IBM characters of Windows) are dropped.
void AdjustForEncoding(std::vector<Finding>& findings, bool utf8, bool decodesCleanly);
// The charset a document's bytes are labelled with for the checker: what
// browsers read a page declared as Shift_JIS as, code page 932, is
// "windows-31j" to the checker (its "Shift_JIS" is the JIS variant without
// the NEC and IBM characters). AdjustForEncoding drops the checker's note
// that this label differs from the page's declaration.
QString CheckerCharset(TextEncoding encoding);

// Byte offsets of a document's UTF-8 text for the checker's positions.
class PositionMap {
public:
    explicit PositionMap(QByteArrayView utf8);

    struct Range {
        long start = 0;
        long end = 0; // after the last character
    };
    // The range of a finding: from its first (line, column) to after its
    // last; a missing first position is the last line's start, a missing
    // column the whole line; no line at all is the document's start.
    Range RangeOf(const Finding& finding) const;
    // The offset of (line, column), both from 1; clamped into the text.
    long OffsetOf(int line, int column) const;
    // The offset where line `line` (from 1) starts, and where its text ends.
    long LineStart(int line) const;
    long LineEnd(int line) const;

private:
    QByteArray text_;
    std::vector<long> lineStarts_;
};

} // namespace larkspur::check
