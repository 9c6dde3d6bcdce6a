/*
 * Scans HTML text from a saved State and returns the state at its end, so a document can be
 * scanned in pieces that each pick up where the last one stopped. The main loop dispatches on the
 * markup state; each handler moves the cursor forward or changes state so that another handler
 * consumes the byte. Only the text of a style element and the quoted value of a style attribute go
 * through css(), which tracks the CSS context, block depth and open tokens in the same State and
 * records a Run with an optional Role for every CSS byte. Markup itself gets no runs, and its
 * positions are never coloured.
 */
#include "documents/CssScanner.h"

#include "insert/HtmlText.h"

#include <cstring>

namespace larkspur::CssScanner {

using html::IsBlank;
using html::IsLetter;
using html::StartsWithNoCase;

namespace {

// Where the scan is in the markup; stored in State::html, so an out-of-range value is reset by
// Run's default case.
enum Html : std::uint8_t {
    Data,        // text between tags
    Comment,     // <!-- ... -->
    Markup,      // an end tag, <!...> or <?...>, up to its '>'
    Tag,         // inside a start tag, between attributes
    AfterName,   // after an attribute's name: '=' may follow
    BeforeValue, // after '=': the value follows
    Quoted,      // inside a quoted attribute value
    Text,        // the text of a script, style, textarea, title or xmp element
};

// The elements whose text is not markup; Style is the one holding CSS.
enum Element : std::uint8_t { Other, Style, Script, Textarea, Title, Xmp };
// Indexed by Element; the empty name at Other is never compared, because the start-tag loop begins
// at Style.
constexpr const char* kElementNames[] = {"", "style", "script", "textarea", "title", "xmp"};

enum Context : std::uint8_t {
    Rules,     // a list of rules: selectors
    AtRule,    // after an at-keyword, up to its ';' or '{'
    Property,  // in a declaration block, before a ':'
    Value,     // in a declaration, after its ':'
    Attribute, // inside [...] of a selector
};

// A CSS token that can span several characters and, for strings and comments, several calls to
// css().
enum Token : std::uint8_t { None, InComment, InDoubleQuoted, InSingleQuoted };

// At-rules whose block holds rules rather than declarations.
constexpr const char* kNestingAtRules[] = {"media", "supports",      "document",  "-moz-document",
                                           "layer", "container",     "keyframes", "-webkit-keyframes",
                                           "scope", "starting-style"};

// Bytes with the high bit set count as name bytes, so a multibyte UTF-8 character stays inside an
// at-keyword's name.
bool IsNameByte(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

class Scanner {
public:
    Scanner(QByteArrayView text, State state, std::vector<Run>* runs)
        : t_(text), n_(text.size()), s_(state), runs_(runs), firstRun_(runs ? runs->size() : 0) {}

    // Each pass either advances i_ or moves to a state that consumes the byte: afterName's
    // fallback goes to Tag, which always takes at least one byte.
    State Run() {
        while (i_ < n_) {
            switch (s_.html) {
            case Data: data(); break;
            case Comment: skipPast("-->", Data); break;
            case Markup: skipPast(">", Data); break;
            case Tag: tag(); break;
            case AfterName: afterName(); break;
            case BeforeValue: beforeValue(); break;
            case Quoted: quoted(); break;
            case Text: s_.element == Style ? styleText() : rawText(); break;
            default: s_ = State(); break;
            }
        }
        return s_;
    }

private:
    // Lookahead past the text's end yields '\0', so a construct cut off at the end is simply not
    // recognised in this piece.
    char at(qsizetype k) const { return k < n_ ? t_[k] : '\0'; }

    // Offsets are relative to the text's start. A run is extended only when it is contiguous, has
    // the same role and was added by this scan (firstRun_), so runs already in the caller's vector
    // are never changed.
    void put(qsizetype to, std::optional<Role> role) {
        if (runs_) {
            if (runs_->size() > firstRun_ && runs_->back().end == i_ && runs_->back().role == role)
                runs_->back().end = to;
            else
                runs_->push_back({i_, to, role});
        }
        i_ = to;
    }

    // When the terminator is missing, the rest is consumed and the state is kept, so the search
    // continues in the next piece.
    void skipPast(QByteArrayView end, std::uint8_t next) {
        const qsizetype at = t_.indexOf(end, i_);
        if (at < 0) {
            i_ = n_;
            return;
        }
        i_ = at + end.size();
        s_.html = next;
    }

    // Bytes between tags are skipped without runs. A '<' followed by nothing recognised skips only
    // that '<', so the scan resumes right after it.
    void data() {
        const qsizetype lt = t_.indexOf('<', i_);
        if (lt < 0) {
            i_ = n_;
            return;
        }
        const char next = at(lt + 1);
        if (next == '!' && at(lt + 2) == '-' && at(lt + 3) == '-') {
            // "<!-->" and "<!--->" are whole comments: the end is looked for
            // from the first '-'.
            i_ = lt + 2;
            // For "<!-->" the search for "-->" starts at index 2 and finds it there, so the
            // comment ends after byte 5.
            s_.html = Comment;
        } else if (next == '!' || next == '?' || (next == '/' && IsLetter(at(lt + 2)))) {
            i_ = lt + 2;
            s_.html = Markup;
        } else if (IsLetter(next)) {
            // The tag name runs up to a blank, '/' or '>'; only the names in kElementNames give an
            // element whose text is scanned differently.
            qsizetype e = lt + 1;
            while (e < n_ && !IsBlank(t_[e]) && t_[e] != '/' && t_[e] != '>')
                ++e;
            const QByteArrayView name = t_.sliced(lt + 1, e - lt - 1);
            s_.element = Other;
            for (std::uint8_t k = Style; k <= Xmp; ++k)
                if (html::SameName(name, kElementNames[k]))
                    s_.element = k;
            s_.html = Tag;
            i_ = e;
        } else {
            i_ = lt + 1;
        }
    }

    // The '>' of a start tag for style, script, textarea, title or xmp enters Text; any other
    // start tag returns to Data.
    void tag() {
        const char c = t_[i_];
        if (IsBlank(c) || c == '/') {
            ++i_;
        } else if (c == '>') {
            ++i_;
            s_.html = s_.element == Other ? Data : Text;
        } else {
            // An attribute's name (a leading '=' belongs to it).
            qsizetype e = i_ + 1;
            while (e < n_ && !IsBlank(t_[e]) && t_[e] != '/' && t_[e] != '>' && t_[e] != '=')
                ++e;
            // Each new attribute name resets styleAttribute, so only the most recent name decides
            // whether its value is CSS.
            s_.styleAttribute = html::SameName(t_.sliced(i_, e - i_), "style");
            s_.html = AfterName;
            i_ = e;
        }
    }

    void afterName() {
        const char c = t_[i_];
        if (IsBlank(c)) {
            ++i_;
        } else if (c == '=') {
            ++i_;
            s_.html = BeforeValue;
        } else {
            // Any other byte starts a new attribute; it is not consumed here, and tag() reads it.
            s_.styleAttribute = false;
            s_.html = Tag;
        }
    }

    void beforeValue() {
        const char c = t_[i_];
        if (IsBlank(c)) {
            ++i_;
        } else if (c == '"' || c == '\'') {
            ++i_;
            s_.quote = std::uint8_t(c);
            s_.html = Quoted;
            // A style attribute's value holds declarations only, so CSS starts in the Property
            // context.
            if (s_.styleAttribute)
                s_.context = Property;
        } else if (c == '>') {
            // The '>' is left for tag() to consume.
            s_.styleAttribute = false;
            s_.html = Tag;
        } else {
            // An unquoted value, up to a blank or '>'.
            while (i_ < n_ && !IsBlank(t_[i_]) && t_[i_] != '>')
                ++i_;
            s_.styleAttribute = false;
            s_.html = Tag;
        }
    }

    // Leaves CSS: what the scan carries outside it is the markup's state only.
    void leaveCss() {
        s_.styleAttribute = false;
        s_.quote = 0;
        s_.context = Rules;
        s_.token = None;
        s_.depth = 0;
        s_.parens = 0;
        s_.declarations = 0;
        s_.nestedRules = false;
    }

    void quoted() {
        const char quote = char(s_.quote);
        // A value that is not a style attribute is skipped up to its closing quote, with no runs.
        if (!s_.styleAttribute) {
            const qsizetype end = t_.indexOf(quote, i_);
            i_ = end < 0 ? n_ : end + 1;
            if (end >= 0) {
                s_.quote = 0;
                s_.html = Tag;
            }
            return;
        }
        while (i_ < n_) {
            const char c = t_[i_];
            // The attribute's own quote ends the CSS, even inside a CSS string or comment.
            if (c == quote) {
                ++i_;
                leaveCss();
                s_.html = Tag;
                return;
            }
            if (c == '&') {
                const auto [decoded, length] = reference(i_);
                if (length > 0) {
                    // A decoded reference is passed with raw false: its bytes are not the
                    // character, so css() does no lookahead after it.
                    css(decoded, length, false);
                    continue;
                }
            }
            css(c, 1, true);
        }
    }

    // A character reference at `k`: the character it stands for as far as
    // CSS cares (a quote or other ASCII; 'x' for anything else) and its
    // length, or a length of 0 when there is none.
    std::pair<char, qsizetype> reference(qsizetype k) const {
        qsizetype e = k + 1;
        while (e < n_ && e - k < 12 && (IsLetter(t_[e]) || (t_[e] >= '0' && t_[e] <= '9') || t_[e] == '#'))
            ++e;
        if (at(e) != ';' || e == k + 1)
            return {0, 0};
        const QByteArrayView name = t_.sliced(k + 1, e - k - 1);
        char c = 'x';
        if (html::SameName(name, "quot"))
            c = '"';
        else if (html::SameName(name, "apos"))
            c = '\'';
        else if (html::SameName(name, "amp"))
            c = '&';
        else if (html::SameName(name, "lt"))
            c = '<';
        else if (html::SameName(name, "gt"))
            c = '>';
        else if (name.startsWith('#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            const uint code = QByteArrayView(name.sliced(hex ? 2 : 1)).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code < 0x80)
                c = char(code);
        }
        return {c, e + 1 - k};
    }

    // Matches "</" plus the name, followed by a blank, '/' or '>'; `at` gives '\0' at the text's
    // end, so a name cut off there does not match.
    bool endTagAt(qsizetype k, std::uint8_t element) const {
        const QByteArrayView name(kElementNames[element]);
        if (at(k + 1) != '/' || !StartsWithNoCase(t_, k + 2, name))
            return false;
        const char after = at(k + 2 + name.size());
        return IsBlank(after) || after == '/' || after == '>';
    }

    void rawText() {
        for (qsizetype lt = t_.indexOf('<', i_); lt >= 0; lt = t_.indexOf('<', lt + 1)) {
            if (endTagAt(lt, s_.element)) {
                // The cursor stops after "</", and the Markup state then skips to the end tag's
                // '>'.
                i_ = lt + 2;
                s_.element = Other;
                s_.html = Markup;
                return;
            }
        }
        i_ = n_;
    }

    void styleText() {
        while (i_ < n_) {
            // The end tag is checked before each CSS character, so "</style>" ends the element
            // even inside a CSS string or comment.
            if (t_[i_] == '<' && endTagAt(i_, Style)) {
                i_ += 2;
                leaveCss();
                s_.element = Other;
                s_.html = Markup;
                return;
            }
            css(t_[i_], 1, true);
        }
    }

    // The context a block's close returns to.
    std::uint8_t enclosing() const {
        if (s_.depth == 0)
            return s_.html == Quoted ? Property : Rules;
        return (s_.declarations >> std::min(s_.depth - 1, 15)) & 1 ? Property : Rules;
    }

    // Depth stops at 255. The brace itself gets a run with no role.
    void open(bool declarations, qsizetype length) {
        if (s_.depth < 255)
            ++s_.depth;
        const std::uint16_t bit = std::uint16_t(1u << std::min(s_.depth - 1, 15));
        s_.declarations = declarations ? (s_.declarations | bit) : (s_.declarations & ~bit);
        s_.context = declarations ? Property : Rules;
        s_.parens = 0;
        put(i_ + length, std::nullopt);
    }

    void close(qsizetype length) {
        if (s_.depth > 0)
            --s_.depth;
        s_.context = enclosing();
        s_.parens = 0;
        put(i_ + length, std::nullopt);
    }

    // One character of CSS, `c`, taking `length` bytes at i_ (more than one
    // for a character reference); `raw`: the bytes are the character itself,
    // so that what follows it may be looked at.
    void css(char c, qsizetype length, bool raw) {
        const qsizetype to = i_ + length;
        if (s_.token == InComment) {
            if (raw && c == '*' && at(to) == '/') {
                s_.token = None;
                return put(to + 1, Role::Comment);
            }
            return put(to, Role::Comment);
        }
        if (s_.token != None) {
            if (raw && c == '\\' && to < n_) {
                // An escape takes the next character, a line end too, but
                // never the attribute's own quote.
                qsizetype e = to;
                // A CRLF after a backslash is taken whole. Within a quoted style attribute, the
                // attribute's quote is not taken, so the quoted() loop still sees it and ends the
                // value.
                if (t_[e] == '\r' && at(e + 1) == '\n')
                    e += 2;
                else if (char(s_.quote) != t_[e] || s_.html != Quoted)
                    e += 1;
                return put(e, Role::String);
            }
            if (c == (s_.token == InDoubleQuoted ? '"' : '\'')) {
                s_.token = None;
                return put(to, Role::String);
            }
            if (c == '\n' || c == '\r') {
                // A string ends unclosed at its line's end.
                s_.token = None;
                // The line end itself gets no role; a CRLF is taken as one step.
                return put(c == '\r' && at(to) == '\n' ? to + 1 : to, std::nullopt);
            }
            return put(to, Role::String);
        }
        if (raw && c == '/' && at(to) == '*') {
            s_.token = InComment;
            return put(to + 1, Role::Comment);
        }
        if (c == '"' || c == '\'') {
            s_.token = c == '"' ? InDoubleQuoted : InSingleQuoted;
            return put(to, Role::String);
        }
        // A brace opens a declaration block, except after an at-keyword from kNestingAtRules,
        // whose block holds rules.
        if (c == '{')
            return open(s_.context != AtRule || !s_.nestedRules, length);
        if (c == '}')
            return close(length);
        switch (s_.context) {
        case Rules:
            // The HTML comment markers "<!--" and "-->" inside a style element are passed over
            // without colour.
            if (raw && c == '<' && StartsWithNoCase(t_, i_, "<!--"))
                return put(i_ + 4, std::nullopt);
            if (raw && c == '-' && StartsWithNoCase(t_, i_, "-->"))
                return put(i_ + 3, std::nullopt);
            if (c == '[') {
                s_.context = Attribute;
                return put(to, std::nullopt);
            }
            // The '@' gets no role, and the name after it becomes a Keyword. nestedRules decides
            // what the at-rule's '{' opens; for example, "@media" sets it and "@font-face" does
            // not.
            if (raw && c == '@') {
                qsizetype e = to;
                while (e < n_ && IsNameByte(t_[e]))
                    ++e;
                const QByteArrayView name = t_.sliced(to, e - to);
                s_.nestedRules = false;
                for (const char* nesting : kNestingAtRules)
                    s_.nestedRules = s_.nestedRules || html::SameName(name, nesting);
                s_.context = AtRule;
                put(to, std::nullopt);
                return put(e, Role::Keyword);
            }
            if (IsBlank(c) || std::strchr(".#:,>+~()*;", c))
                return put(to, std::nullopt);
            return put(to, Role::Selector);
        case Attribute:
            if (c == ']') {
                s_.context = Rules;
                return put(to, std::nullopt);
            }
            return put(to, IsBlank(c) ? std::nullopt : std::optional<Role>(Role::Attribute));
        case AtRule:
            // A statement at-rule such as "@import x;" returns to the context of its enclosing
            // block, or to Rules at the top level.
            if (c == ';') {
                s_.context = enclosing();
                return put(to, std::nullopt);
            }
            return put(to, Role::Keyword);
        case Property:
            if (c == ':') {
                s_.context = Value;
                s_.parens = 0;
                return put(to, std::nullopt);
            }
            if (IsBlank(c) || c == ';')
                return put(to, std::nullopt);
            return put(to, Role::Property);
        case Value:
            // A ';' inside parentheses does not end the declaration; parens is reset at each ':'
            // and at each brace.
            if (c == ';' && s_.parens == 0) {
                s_.context = Property;
                return put(to, std::nullopt);
            }
            if (c == '(' && s_.parens < 255)
                ++s_.parens;
            else if (c == ')' && s_.parens > 0)
                --s_.parens;
            // For "! important", the '!' and the blanks get no role, and the next nine bytes
            // become a Keyword; without "important", the '!' is an ordinary value byte.
            if (raw && c == '!') {
                qsizetype e = to;
                while (e < n_ && IsBlank(t_[e]))
                    ++e;
                if (StartsWithNoCase(t_, e, "important")) {
                    put(e, std::nullopt);
                    return put(e + 9, Role::Keyword);
                }
            }
            return put(to, Role::Value);
        default: return put(to, std::nullopt);
        }
    }

    QByteArrayView t_;
    qsizetype n_;
    // The cursor into t_, from 0 up to n_.
    qsizetype i_ = 0;
    State s_;
    std::vector<CssScanner::Run>* runs_;
    // The size of the caller's vector when the scan began; put() never merges into runs before it.
    size_t firstRun_;
};

} // namespace

// A fresh Scanner for each call, so the only thing that carries between pieces is the returned
// State.
State Scan(QByteArrayView text, State state, std::vector<Run>* runs) { return Scanner(text, state, runs).Run(); }

// True when the state is in CSS text: a quoted style attribute value or the text of a style
// element.
bool InsideCss(const State& state) {
    return (state.html == Quoted && state.styleAttribute) || (state.html == Text && state.element == Style);
}

} // namespace larkspur::CssScanner
