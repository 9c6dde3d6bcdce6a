/*
 * Maps a file name to a language, a language to the Scintilla style numbers it colours, and each
 * style's role to a foreground colour for a light or dark background. ApplyHighlighting puts these
 * together on an editor. It sets the lexer and its keyword sets first. Then it resets every style
 * to STYLE_DEFAULT, and only after that sets the foregrounds, choosing the colour set from the
 * background of STYLE_DEFAULT. Colours travel as 0x00BBGGRR, the order Scintilla takes, so FromRgb
 * turns the 0xRRGGBB literals round before use.
 */
#include "documents/Highlighting.h"

#include <QFileInfo>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>
#include <cmath>
#include <memory>

namespace larkspur {

Language LanguageOf(const QString& fileName) {
    // suffix() is the text after the last dot, so "page.backup.HTML" gives "html", and a name with
    // no dot such as "noname" gives an empty suffix and falls through to Plain.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"htm" || ext == u"html" || ext == u"xhtml")
        return Language::Html;
    if (ext == u"css")
        return Language::Css;
    if (ext == u"js" || ext == u"mjs" || ext == u"json")
        return Language::JavaScript;
    if (ext == u"java")
        return Language::Java;
    return Language::Plain;
}

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of a 0x00BBGGRR colour.
double Luminance(TColor c) {
    // Red is the low byte, green the next and blue the third, weighted as for sRGB relative
    // luminance; black gives 0 and white 1.
    return 0.2126 * Linear(c & 0xFF) + 0.7152 * Linear((c >> 8) & 0xFF) + 0.0722 * Linear((c >> 16) & 0xFF);
}

// Swaps the red and blue bytes and drops anything above 24 bits, e.g. 0x123456 becomes 0x563412.
constexpr TColor FromRgb(int rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

} // namespace

// The top byte is masked off so only the three channels count. With the 0.2 cut, black is dark,
// while mid grey 0x808080, at about 0.216, already counts as light.
bool IsDarkBackground(TColor background) { return Luminance(background & 0xFFFFFF) < 0.2; }

TColor RoleColor(Role role, bool dark) {
    // Both sets keep a contrast of at least 4.5:1 on white, black and the
    // usual tinted backgrounds of their kind.
    switch (role) {
    case Role::Tag: return FromRgb(dark ? 0x569CD6 : 0x1A4FA0);
    case Role::Attribute: return FromRgb(dark ? 0x9CDCFE : 0x7A1FD0);
    case Role::Value:
    case Role::String: return FromRgb(dark ? 0xCE9178 : 0xA31515);
    case Role::Comment: return FromRgb(dark ? 0x6A9955 : 0x007000);
    case Role::Entity: return FromRgb(dark ? 0xD7BA7D : 0x8F4700);
    case Role::Keyword: return FromRgb(dark ? 0xC586C0 : 0x9000C0);
    case Role::Number: return FromRgb(dark ? 0xB5CEA8 : 0x066B45);
    case Role::Property: return FromRgb(dark ? 0x9CDCFE : 0xB00000);
    case Role::Selector: return FromRgb(dark ? 0xD7BA7D : 0x800000);
    case Role::Declaration: return FromRgb(dark ? 0x9A9A9A : 0x5A5A5A);
    }
    // Reached only for a value outside the Role enumerators.
    return 0;
}

// The enumerators of the QScintilla lexer classes are the style numbers of the Scintilla lexers
// that ApplyHighlighting sets. JavaScript and Java share one list because both run on SCLEX_CPP.
// Plain gets an empty list, so no style gets a colour of its own.
std::vector<StyleRole> StyleRoles(Language language) {
    switch (language) {
    case Language::Html: {
        using L = QsciLexerHTML;
        return {{L::Tag, Role::Tag},
                {L::UnknownTag, Role::Tag},
                {L::XMLTagEnd, Role::Tag},
                {L::XMLStart, Role::Declaration},
                {L::XMLEnd, Role::Declaration},
                {L::Attribute, Role::Attribute},
                {L::UnknownAttribute, Role::Attribute},
                {L::HTMLNumber, Role::Value},
                {L::HTMLDoubleQuotedString, Role::Value},
                {L::HTMLSingleQuotedString, Role::Value},
                {L::HTMLValue, Role::Value},
                {L::HTMLComment, Role::Comment},
                {L::SGMLComment, Role::Comment},
                {L::SGMLParameterComment, Role::Comment},
                {L::Entity, Role::Entity},
                {L::SGMLEntity, Role::Entity},
                {L::CDATA, Role::Declaration},
                {L::SGMLDefault, Role::Declaration},
                {L::SGMLCommand, Role::Declaration},
                {L::SGMLParameter, Role::Declaration},
                {L::SGMLDoubleQuotedString, Role::Declaration},
                {L::SGMLSingleQuotedString, Role::Declaration},
                {L::SGMLSpecial, Role::Declaration},
                {L::SGMLBlockDefault, Role::Declaration},
                {L::JavaScriptComment, Role::Comment},
                {L::JavaScriptCommentLine, Role::Comment},
                {L::JavaScriptCommentDoc, Role::Comment},
                {L::JavaScriptNumber, Role::Number},
                {L::JavaScriptKeyword, Role::Keyword},
                {L::JavaScriptDoubleQuotedString, Role::String},
                {L::JavaScriptSingleQuotedString, Role::String},
                {L::JavaScriptUnclosedString, Role::String},
                {L::JavaScriptRegex, Role::String}};
    }
    case Language::Css: {
        using L = QsciLexerCSS;
        return {{L::Tag, Role::Selector},
                {L::ClassSelector, Role::Selector},
                {L::IDSelector, Role::Selector},
                {L::PseudoClass, Role::Selector},
                {L::UnknownPseudoClass, Role::Selector},
                {L::PseudoElement, Role::Selector},
                {L::ExtendedPseudoClass, Role::Selector},
                {L::ExtendedPseudoElement, Role::Selector},
                {L::Attribute, Role::Attribute},
                {L::CSS1Property, Role::Property},
                {L::CSS2Property, Role::Property},
                {L::CSS3Property, Role::Property},
                {L::ExtendedCSSProperty, Role::Property},
                {L::UnknownProperty, Role::Property},
                {L::Variable, Role::Property},
                {L::Value, Role::Value},
                {L::Comment, Role::Comment},
                {L::Important, Role::Keyword},
                {L::AtRule, Role::Keyword},
                {L::MediaRule, Role::Keyword},
                {L::DoubleQuotedString, Role::String},
                {L::SingleQuotedString, Role::String}};
    }
    case Language::JavaScript:
    case Language::Java: {
        using L = QsciLexerCPP;
        return {{L::Comment, Role::Comment},
                {L::CommentLine, Role::Comment},
                {L::CommentDoc, Role::Comment},
                {L::CommentLineDoc, Role::Comment},
                {L::CommentDocKeyword, Role::Comment},
                {L::Number, Role::Number},
                {L::Keyword, Role::Keyword},
                {L::DoubleQuotedString, Role::String},
                {L::SingleQuotedString, Role::String},
                {L::UnclosedString, Role::String},
                {L::Regex, Role::String},
                {L::RawString, Role::String}};
    }
    case Language::Plain: break;
    }
    return {};
}

void ApplyHighlighting(QsciScintilla& editor, Language language, bool unicodeLineEnds) {
    using B = QsciScintillaBase;
    // Only the C-family lexer keeps lines right at U+2028 breaks, so HTML and CSS drop to Plain.
    // Below, Plain then becomes SCLEX_CPP with no keywords and no coloured styles.
    if (unicodeLineEnds && (language == Language::Html || language == Language::Css))
        language = Language::Plain;
    // The lexer objects only lend their keyword lists; the editor keeps no
    // lexer object, so the user's font and colours stay in STYLE_DEFAULT.
    std::unique_ptr<QsciLexer> words;
    int lexer = B::SCLEX_NULL;
    switch (language) {
    case Language::Html:
        lexer = B::SCLEX_HTML;
        words = std::make_unique<QsciLexerHTML>();
        break;
    case Language::Css:
        lexer = B::SCLEX_CSS;
        words = std::make_unique<QsciLexerCSS>();
        break;
    case Language::JavaScript:
        lexer = B::SCLEX_CPP;
        words = std::make_unique<QsciLexerJavaScript>();
        break;
    case Language::Java:
        lexer = B::SCLEX_CPP;
        words = std::make_unique<QsciLexerJava>();
        break;
    case Language::Plain:
        // The C-family lexer is the one that reads U+2028 as a line end.
        lexer = unicodeLineEnds ? B::SCLEX_CPP : B::SCLEX_NULL;
        break;
    }
    editor.SendScintilla(B::SCI_SETLEXER, lexer);
    // Scintilla keyword sets are numbered 0 to 8, while QsciLexer::keywords counts from 1, hence
    // set + 1. A set the lexer lacks, or no lexer at all, is sent as an empty list, so no words of
    // the previous language stay behind.
    for (int set = 0; set < 9; ++set) {
        const char* list = words ? words->keywords(set + 1) : nullptr;
        editor.SendScintilla(B::SCI_SETKEYWORDS, set, list ? list : "");
    }
    // Copies STYLE_DEFAULT into every style, which also drops the previous language's colours. It
    // must come before the foregrounds below, which it would otherwise wipe.
    editor.SendScintilla(B::SCI_STYLECLEARALL);
    // The background is read back from STYLE_DEFAULT, so the user's colours must already be set on
    // it for the light or dark set to fit.
    const bool dark = IsDarkBackground(TColor(editor.SendScintilla(B::SCI_STYLEGETBACK, B::STYLE_DEFAULT)));
    for (const StyleRole& s : StyleRoles(language))
        editor.SendScintilla(B::SCI_STYLESETFORE, s.style, long(RoleColor(s.role, dark)));
}

} // namespace larkspur
