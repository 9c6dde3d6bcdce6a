/*
 * Decides whether a text needs display breaks, puts them in and takes them out again, working on
 * UTF-8 bytes without decoding them. Needed is asked first. Insert returns the broken text and the
 * offset of each break it put in, which Remove takes to drop exactly those breaks. Find lists
 * every U+2028 in a text, whether inserted or not.
 */
#include "documents/DisplayBreaks.h"

#include <cstring>

namespace larkspur::DisplayBreaks {

namespace {
// Bytes after which a cut is preferred; all are ASCII, so a cut after one never splits a UTF-8
// sequence.
bool goodCut(char c) { return c == '>' || c == ';' || c == '}' || c == ',' || c == ' ' || c == '\t'; }
// A UTF-8 continuation byte (10xxxxxx); a break placed before one would split a character.
bool continuation(char c) { return (uchar(c) & 0xC0) == 0x80; }
} // namespace

bool Needed(QByteArrayView utf8) {
    const char* p = utf8.data();
    const qsizetype n = utf8.size();
    qsizetype lineStart = 0;
    bool longLine = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\n' || c == '\r') {
            // A line is long when its byte count, i - lineStart, exceeds kLongLine: 4097 bytes
            // qualifies, 4096 does not.
            longLine = longLine || i - lineStart > kLongLine;
            lineStart = i + 1;
        } else if (uchar(c) == 0xE2 && i + 2 < n && uchar(p[i + 1]) == 0x80 &&
                   (uchar(p[i + 2]) == 0xA8 || uchar(p[i + 2]) == 0xA9)) {
            // Any Unicode line end already in the text rules out breaks, however long its lines.
            return false; // U+2028 or U+2029
        } else if (uchar(c) == 0xC2 && i + 1 < n && uchar(p[i + 1]) == 0x85) {
            return false; // U+0085
        }
    }
    // The last line has no line end after it, so it is measured here.
    return longLine || n - lineStart > kLongLine;
}

QByteArray Insert(QByteArrayView utf8, std::vector<qsizetype>& at) {
    at.clear();
    const char* p = utf8.data();
    const qsizetype n = utf8.size();
    QByteArray out;
    // Room for one break per kPiece bytes plus one: n = 5000 reserves 5000 + (4 + 1) * 3 = 5015
    // bytes.
    out.reserve(n + (n / kPiece + 1) * kBreakBytes);
    qsizetype copied = 0; // bytes of the input already in `out`
    qsizetype run = 0;    // bytes since the last line end or break
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\n' || c == '\r') {
            run = 0;
            continue;
        }
        ++run;
        const bool atEnd = i + 1 >= n || p[i + 1] == '\n' || p[i + 1] == '\r';
        if (atEnd)
            continue; // a break right before a line end is no use
        // A cut once the piece has kPiece bytes and ends on a good cut byte, or else once it has
        // kLongLine bytes and the next byte starts a character. A 5000-byte line with no good cut
        // byte is broken after byte 4096, and the other 904 bytes stay whole.
        const bool cut = (run >= kPiece && goodCut(c)) || (run >= kLongLine && !continuation(p[i + 1]));
        if (!cut)
            continue;
        out.append(p + copied, i + 1 - copied);
        copied = i + 1;
        // Taken before the break is appended, so it is the offset of the break's first byte in
        // `out`.
        at.push_back(out.size());
        out.append(kBreak, kBreakBytes);
        run = 0;
    }
    out.append(p + copied, n - copied);
    return out;
}

// An offset that goes backwards, runs past the end or does not hold U+2028 is skipped, so only
// U+2028 bytes are ever dropped.
QByteArray Remove(QByteArrayView utf8, const std::vector<qsizetype>& at) {
    QByteArray out;
    out.reserve(utf8.size());
    qsizetype copied = 0;
    for (qsizetype offset : at) {
        if (offset < copied || offset + kBreakBytes > utf8.size() ||
            std::memcmp(utf8.data() + offset, kBreak, kBreakBytes) != 0)
            continue;
        out.append(utf8.data() + copied, offset - copied);
        copied = offset + kBreakBytes;
    }
    out.append(utf8.data() + copied, utf8.size() - copied);
    return out;
}

std::vector<qsizetype> Find(QByteArrayView utf8) {
    std::vector<qsizetype> at;
    const QByteArrayView needle(kBreak, kBreakBytes);
    // The search resumes after the whole match; U+2028 cannot overlap itself.
    for (qsizetype i = utf8.indexOf(needle); i >= 0; i = utf8.indexOf(needle, i + kBreakBytes))
        at.push_back(i);
    return at;
}

} // namespace larkspur::DisplayBreaks
