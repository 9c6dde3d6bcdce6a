/*
 * Works on the raw bytes up to the caret to decide what the editor may offer. CompletionAt scans
 * forward from a tag boundary in a window before the caret, keeping a stack of open element names.
 * It returns a tag-name context after '<', the innermost open element after "</", or, inside an
 * unclosed start tag, what insideStartTag finds. TagVocabulary::Words turns a context into words
 * from the tag definition file. EndTagToClose and EndTagTypedTwice look at a '>' just typed.
 */
#include "insert/Completion.h"
#include "insert/TagUnderCaret.h"

#include "insert/HtmlText.h"
#include "html/TagDefinitions.h"
#include "platform/FileReader.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <vector>

namespace larkspur {

namespace {

using html::IsBlank;
using html::IsLetter;
using html::SameName;
using html::StartsWithNoCase;

// Elements that take no end tag; CompletionAt and EndTagToClose never treat them as open.
bool isVoid(QByteArrayView name) {
    static const char* const kVoid[] = {"area",  "base",  "basefont", "bgsound", "br",    "col",
                                        "embed", "frame", "hr",       "img",     "input", "keygen",
                                        "link",  "meta",  "param",    "source",  "track", "wbr"};
    for (const char* v : kVoid)
        if (SameName(name, QByteArrayView(v)))
            return true;
    return false;
}

// Where the caret stands inside a start tag that begins at `lt` and is not
// closed before the caret. Reads t[lt, caret).
CompletionContext insideStartTag(QByteArrayView t, qsizetype lt, qsizetype caret, QByteArrayView name) {
    // Follows attribute syntax from after the tag name to the caret. attrStart and attrEnd mark
    // the last attribute name seen, and quote holds the character that opened the current quoted
    // value.
    enum { Between, AttrName, AfterName, BeforeValue, Quoted, Unquoted } state = Between;
    qsizetype i = lt + 1 + name.size();
    qsizetype attrStart = 0, attrEnd = 0;
    char quote = 0;
    if (i >= caret)
        return {}; // still typing the name
    for (; i < caret; ++i) {
        const char c = t[i];
        switch (state) {
        case Between:
            if (!IsBlank(c) && c != '/') {
                state = AttrName;
                attrStart = i;
            }
            break;
        case AttrName:
            if (c == '=') {
                attrEnd = i;
                state = BeforeValue;
            } else if (IsBlank(c)) {
                attrEnd = i;
                state = AfterName;
            }
            break;
        case AfterName:
            if (c == '=')
                state = BeforeValue;
            else if (!IsBlank(c)) {
                state = AttrName;
                attrStart = i;
            }
            break;
        case BeforeValue:
            if (c == '"' || c == '\'') {
                quote = c;
                state = Quoted;
            } else if (!IsBlank(c))
                state = Unquoted;
            break;
        case Quoted:
            if (c == quote)
                state = Between;
            break;
        case Unquoted:
            if (IsBlank(c))
                state = Between;
            break;
        }
    }
    CompletionContext context;
    context.tag = QString::fromUtf8(name);
    const char typed = t[caret - 1];
    // Attribute names are offered only right after a blank outside any value. Example: "<a " with
    // the caret at 3 sees one blank in Between and gives AttributeName for tag "a".
    if (state == Between && IsBlank(typed)) {
        context.kind = CompletionContext::AttributeName;
    } else if (state == Quoted && typed == quote && t[caret - 2] != quote) {
        qsizetype k = caret - 2;
        while (k > lt && IsBlank(t[k]))
            --k;
        if (t[k] == '=') {
            context.kind = CompletionContext::AttributeValue;
            context.attribute = QString::fromUtf8(t.sliced(attrStart, attrEnd - attrStart));
        }
    }
    return context;
}

} // namespace

CompletionContext CompletionAt(QByteArrayView t, qsizetype caret, qsizetype window) {
    if (caret <= 0 || caret > t.size())
        return {};
    const qsizetype n = caret; // nothing after the caret matters
    // Start at a tag boundary inside the window.
    qsizetype i = 0;
    // Text older than window bytes is skipped by starting at the first '<' inside the window. If
    // none comes before the caret, i becomes caret and the loop never runs, giving None. Elements
    // opened before that '<' are not on the stack.
    if (caret > window) {
        i = t.indexOf('<', caret - window);
        if (i < 0 || i >= caret)
            i = caret;
    }
    std::vector<QByteArrayView> open;
    while (i < n) {
        const qsizetype lt = t.indexOf('<', i);
        if (lt < 0 || lt >= n)
            return {};
        // A '<' as the last byte before the caret means a tag name is just being started.
        if (lt == n - 1)
            return {CompletionContext::TagName, {}, {}};
        if (StartsWithNoCase(t, lt, "<!--")) {
            const qsizetype close = t.indexOf("-->", lt + 4);
            // An unclosed comment, or one closed only after the caret, holds the caret, and
            // nothing is offered there.
            if (close < 0 || close + 3 > n)
                return {};
            i = close + 3;
        } else if (t[lt + 1] == '/') {
            // "</" right before the caret offers the innermost open element, e.g. "<ul><li></"
            // gives EndTag "li"; with nothing open, nothing is offered.
            if (lt + 2 == n) {
                if (open.empty())
                    return {};
                return {CompletionContext::EndTag, QString::fromUtf8(open.back()), {}};
            }
            const qsizetype close = t.indexOf('>', lt + 2);
            if (close < 0 || close >= n)
                return {};
            qsizetype e = lt + 2;
            while (e < close && !IsBlank(t[e]) && t[e] != '/')
                ++e;
            const QByteArrayView name = t.sliced(lt + 2, e - lt - 2);
            // Pops the newest open element of that name and all opened after it;
            // std::next(it).base() is the forward iterator to *it. An end tag with no open match
            // leaves the stack unchanged.
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (SameName(*it, name)) {
                    open.erase(std::next(it).base(), open.end());
                    break;
                }
            i = close + 1;
        } else if (t[lt + 1] == '!' || t[lt + 1] == '?') {
            const qsizetype close = t.indexOf('>', lt + 1);
            if (close < 0 || close >= n)
                return {};
            i = close + 1;
        } else if (IsLetter(t[lt + 1])) {
            qsizetype e = lt + 1;
            while (e < n && !IsBlank(t[e]) && t[e] != '>' && t[e] != '/')
                ++e;
            const QByteArrayView name = t.sliced(lt + 1, e - lt - 1);
            // Find the '>' that ends the tag, quotes respected.
            qsizetype k = e;
            char quote = 0;
            bool selfClosing = false;
            for (; k < n; ++k) {
                const char c = t[k];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    // A quote opens a value only right after '=' (blanks between).
                    qsizetype b = k - 1;
                    while (b > e && IsBlank(t[b]))
                        --b;
                    if (t[b] == '=')
                        quote = c;
                } else if (c == '>') {
                    selfClosing = t[k - 1] == '/';
                    break;
                }
            }
            // No '>' before the caret, so the caret is inside this start tag.
            if (k >= n)
                return insideStartTag(t, lt, caret, name);
            i = k + 1;
            // Self-closing and void tags open no element.
            if (selfClosing || isVoid(name))
                continue;
            // The body of script or style is not parsed; the scan jumps to the next matching
            // "</script" or "</style". Without one before the caret, the caret is in that body and
            // nothing is offered. The end tag itself then finds no open match.
            if (SameName(name, "script") || SameName(name, "style")) {
                const QByteArray endTag = "</" + name.toByteArray();
                qsizetype s = t.indexOf('<', i);
                while (s >= 0 && s < n && !StartsWithNoCase(t, s, endTag))
                    s = t.indexOf('<', s + 1);
                if (s < 0 || s >= n)
                    return {};
                i = s;
                continue;
            }
            open.push_back(name);
        } else {
            // A '<' followed by none of a letter, '/', '!' or '?' is plain text.
            i = lt + 1;
        }
    }
    return {};
}

QStringList TagVocabulary::Words(const QString& path, const CompletionContext& context, bool small) {
    if (context.kind == CompletionContext::None)
        return {};
    // The "</" is already typed, so only the name and '>' remain, e.g. "li>".
    if (context.kind == CompletionContext::EndTag)
        return {context.tag + u'>'};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    QStringList words;
    if (context.kind == CompletionContext::TagName) {
        // The tag lists are rebuilt only when the path, modification time or size differ from the
        // last build.
        if (path != path_ || info.lastModified() != modified_ || info.size() != size_) {
            // One read of the file for every group, however many there are.
            FileReadResult read = ReadWholeFile(path, qint64(256) << 20);
            const IniDocument ini(read.status == ReadStatus::Ok ? read.bytes : QByteArray());
            QSet<QString> seen;
            tags_.clear();
            // Tags are taken in group order and kept once each, compared in lower case, so the
            // first spelling seen wins.
            for (const QString& group : ini.ReadList(QStringLiteral("GroupDef")))
                for (const QString& tag : ini.ReadList(u'@' + group))
                    if (!tag.isEmpty() && !seen.contains(tag.toLower())) {
                        seen.insert(tag.toLower());
                        tags_ << tag;
                    }
            sortWords(tags_);
            smallTags_ = tags_;
            for (QString& w : smallTags_)
                w = w.toLower();
            sortWords(smallTags_);
            path_ = path;
            modified_ = info.lastModified();
            size_ = info.size();
        }
        return small ? smallTags_ : tags_;
    }
    // Section names are found without regard to case.
    const TagDefinition definition = TagDefinitions(path).Tag(context.tag);
    // Rows are read afresh on each call. AttributeName offers every used row name. AttributeValue
    // takes the choices of the row named like the attribute, case ignored, with a later matching
    // row replacing an earlier one.
    for (const AttributeRow& row : definition.rows) {
        if (row.name.isEmpty())
            continue;
        if (context.kind == CompletionContext::AttributeName)
            words << (small ? row.name.toLower() : row.name);
        else if (row.name.compare(context.attribute, Qt::CaseInsensitive) == 0)
            words = row.choices;
    }
    words.removeAll(QString());
    sortWords(words);
    return words;
}

void TagVocabulary::sortWords(QStringList& words) {
    // The sort ignores case, but std::unique drops only consecutive entries that are exactly
    // equal.
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

// True only when typed is not empty, some word begins with it (case ignored) and no such word is
// longer. With {"a", "abbr"}, "a" gives false because "abbr" is longer, while "abbr" gives true.
bool TypedCompletesList(const QStringList& words, const QString& typed) {
    if (typed.isEmpty())
        return false;
    bool whole = false;
    for (const QString& word : words) {
        if (!word.startsWith(typed, Qt::CaseInsensitive))
            continue;
        if (word.size() > typed.size())
            return false;
        whole = true;
    }
    return whole;
}

std::optional<QString> EndTagToClose(QByteArrayView text, qsizetype caret, qsizetype window) {
    if (caret <= 0 || caret > text.size() || text[caret - 1] != '>')
        return std::nullopt;
    qsizetype from = std::max<qsizetype>(0, caret - window);
    // When the window starts inside the text, the scan starts just after its first newline so it
    // begins at a line start; a window with no newline gives nothing.
    if (from > 0) {
        const qsizetype line = text.sliced(from, caret - from).indexOf('\n');
        if (line < 0)
            return std::nullopt;
        from += line + 1;
    }
    const std::optional<StartTag> tag = StartTagAt(text.sliced(from, caret - from), caret - 1 - from);
    if (!tag || tag->end != caret - from || tag->selfClosing || tag->name.isEmpty())
        return std::nullopt;
    const QByteArray name = tag->name.toUtf8();
    if (isVoid(name))
        return std::nullopt;
    const QByteArray end = "</" + name;
    const QByteArrayView after = text.sliced(caret);
    // No end tag is offered when the text after the caret already starts with a matching "</name"
    // followed by '>', a blank or the end of the text.
    if (after.size() >= end.size() && SameName(after.first(end.size()), end) &&
        (after.size() == end.size() || after[end.size()] == '>' || IsBlank(after[end.size()])))
        return std::nullopt;
    // Uses the name as StartTagAt returned it, e.g. typing "<div>" gives "</div>".
    return QStringLiteral("</%1>").arg(tag->name);
}

qsizetype EndTagTypedTwice(QByteArrayView text, qsizetype caret) {
    // Four bytes is the shortest end tag, "</a>".
    if (caret < 4 || caret > text.size() || text[caret - 1] != '>')
        return 0;
    // The end tag before the caret: "</" letters and digits ">".
    qsizetype lt = caret - 2;
    while (lt > 0 && (IsLetter(text[lt]) || (text[lt] >= '0' && text[lt] <= '9')))
        --lt;
    if (lt < 1 || lt == caret - 2 || text[lt] != '/' || text[lt - 1] != '<')
        return 0;
    const QByteArrayView typed = text.sliced(lt - 1, caret - lt + 1);
    const QByteArrayView after = text.sliced(caret);
    // Returns the length of the end tag just typed when matching bytes follow the caret, else 0.
    // Example: "</p></p>" with caret 4: lt stops at 1, typed is "</p>", the next four bytes match,
    // so the result is 4.
    return after.size() >= typed.size() && SameName(after.first(typed.size()), typed) ? typed.size() : 0;
}

} // namespace larkspur
