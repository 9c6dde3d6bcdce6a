// Byte-level pieces of reading HTML source the way a browser's tokenizer
// does: ASCII letters and blanks, and names compared without regard to case.
#pragma once

#include <QByteArrayView>

namespace larkspur::html {

inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

inline bool SameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Whether `word` stands at `at` of `t`, case ignored.
inline bool StartsWithNoCase(QByteArrayView t, qsizetype at, QByteArrayView word) {
    return at >= 0 && at + word.size() <= t.size() && SameName(t.sliced(at, word.size()), word);
}

} // namespace larkspur::html
