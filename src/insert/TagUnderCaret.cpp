/*
 * Finds the start tag the caret stands in by scanning the UTF-8 text from its start. StartTagAt
 * walks from one '<' to the next and skips comments, end tags, declarations and processing
 * instructions whole. It passes each start tag to parseStartTag in the cheap mode to learn where
 * it ends. Only the tag that holds the caret is parsed again with its name and attributes built.
 * After a SCRIPT or STYLE start tag the scan jumps to the matching end tag, so markup inside them
 * is never read as a tag.
 */
#include "insert/TagUnderCaret.h"

#include "insert/HtmlText.h"

namespace larkspur {

namespace {
using html::IsBlank;
using html::IsLetter;
using html::StartsWithNoCase;

// Parses the start tag whose '<' is at `at`; its end stays 0 when it never ends.
// Without `build` only its end, "/>" and name are found (the name as
// Latin-1, enough to tell SCRIPT and STYLE), which costs no allocation of
// text for the many tags that do not hold the caret.
StartTag parseStartTag(QByteArrayView t, qsizetype at, bool build = true) {
    StartTag tag;
    tag.start = at;
    const qsizetype n = t.size();
    qsizetype i = at + 1;
    const qsizetype nameStart = i;
    // The name runs up to a blank, '>' or '/', so <br/> has the name br.
    while (i < n && !IsBlank(t[i]) && t[i] != '>' && t[i] != '/')
        ++i;
    if (build)
        tag.name = QString::fromUtf8(t.sliced(nameStart, i - nameStart));
    else if (i - nameStart == 5 || i - nameStart == 6)
        tag.name = QString::fromLatin1(t.sliced(nameStart, i - nameStart));
    // Each pass skips blanks, then reads the closing '>', a "/>" or one attribute. A '/' not
    // followed by '>' is skipped.
    while (i < n) {
        while (i < n && IsBlank(t[i]))
            ++i;
        if (i >= n)
            break;
        if (t[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (t[i] == '/') {
            if (i + 1 < n && t[i + 1] == '>') {
                tag.selfClosing = true;
                tag.end = i + 2;
                return tag;
            }
            ++i;
            continue;
        }
        TagAttribute attribute;
        const qsizetype an = i;
        // An attribute name also stops before "/>", so <a x/> ends the tag after x with
        // selfClosing set.
        while (i < n && !IsBlank(t[i]) && t[i] != '>' && t[i] != '=' && !(t[i] == '/' && i + 1 < n && t[i + 1] == '>'))
            ++i;
        // An empty name means t[i] is '='. It is read as a name of its own, which is dropped
        // below, and what follows becomes the next attribute: <a =x> gives the attribute x.
        if (i == an) // a stray '=': part of no name
            ++i;
        if (build)
            attribute.name = QString::fromUtf8(t.sliced(an, i - an));
        // Blanks may stand between the name and '=', as in title = "x". When no '=' follows, i
        // stays at the name's end and the next pass skips the blanks.
        qsizetype j = i;
        while (j < n && IsBlank(t[j]))
            ++j;
        if (j < n && t[j] == '=') {
            i = j + 1;
            while (i < n && IsBlank(t[i]))
                ++i;
            attribute.hasValue = true;
            if (i < n && (t[i] == '"' || t[i] == '\'')) {
                const char q = t[i];
                // A quoted value may hold '>' and '<'; only the same quote ends it.
                const qsizetype close = t.indexOf(q, i + 1);
                if (close < 0)
                    return tag; // a quote that never closes: no end
                attribute.quote = QChar(q);
                if (build)
                    attribute.value = QString::fromUtf8(t.sliced(i + 1, close - i - 1));
                i = close + 1;
            } else {
                const qsizetype vs = i;
                // An unquoted value runs to a blank or '>', so a '/' in it belongs to the value:
                // <a href=x/> has the value x/ and is not self-closing.
                while (i < n && !IsBlank(t[i]) && t[i] != '>')
                    ++i;
                if (build)
                    attribute.value = QString::fromUtf8(t.sliced(vs, i - vs));
            }
        }
        // In the cheap mode attribute names stay empty, so no attribute is stored.
        if (!attribute.name.isEmpty() && attribute.name != u"=")
            tag.attributes << attribute;
    }
    return tag;
}
} // namespace

std::optional<StartTag> StartTagAt(QByteArrayView t, qsizetype caret) {
    const qsizetype n = t.size();
    qsizetype i = 0;
    // i is where the next '<' is looked for. A '<' after the caret means the caret is in text, not
    // in a tag.
    while (i < n && i <= caret) {
        const qsizetype lt = t.indexOf('<', i);
        if (lt < 0 || lt > caret)
            return std::nullopt;
        if (StartsWithNoCase(t, lt, "<!--")) {
            // The search starts after "<!--", so the dashes of the opening cannot close it: in
            // <!--> the comment runs on to a later "-->".
            const qsizetype close = t.indexOf("-->", lt + 4);
            if (close < 0)
                return std::nullopt;
            i = close + 3;
        } else if (lt + 1 < n && (t[lt + 1] == '/' || t[lt + 1] == '!' || t[lt + 1] == '?')) {
            const qsizetype close = t.indexOf('>', lt + 1);
            if (close < 0)
                return std::nullopt;
            i = close + 1;
        } else if (lt + 1 < n && IsLetter(t[lt + 1])) {
            StartTag tag = parseStartTag(t, lt, false);
            // A start tag before the caret that never ends holds the rest of the text, so no tag
            // can follow it.
            if (tag.end == 0)
                return std::nullopt;
            // Example: for <p> at offset 10 the end is 13, so carets 10 to 12 are inside it and 13
            // is not.
            if (caret < tag.end)
                return parseStartTag(t, lt);
            i = tag.end;
            // SCRIPT and STYLE hold text up to their end tag.
            const QString name = tag.name.toLower();
            if (!tag.selfClosing && (name == u"script" || name == u"style")) {
                // After <SCRIPT> the scan looks for the next '<' that starts </script in any case.
                // When there is none, the rest of the text is script and no start tag follows.
                const QByteArray endTag = "</" + name.toLatin1();
                qsizetype k = t.indexOf('<', i);
                while (k >= 0 && !StartsWithNoCase(t, k, endTag))
                    k = t.indexOf('<', k + 1);
                i = k < 0 ? n : k;
            }
        } else {
            // A '<' followed by anything else, such as a blank or a digit, is text, and the scan
            // resumes right after it.
            i = lt + 1;
        }
    }
    return std::nullopt;
}

} // namespace larkspur
