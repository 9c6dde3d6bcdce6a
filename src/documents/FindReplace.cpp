#include "documents/FindReplace.h"

#include "documents/EditForm.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace larkspur {

const QString kNotFoundMessage = QStringLiteral("見つかりませんでした。");
const QString kReplaceAllDoneMessage = QStringLiteral("置換が全て終了しました。");

namespace FindReplace {

using B = QsciScintillaBase;

static int flags(const SearchOptions& o) {
    return (o.wholeWord ? B::SCFIND_WHOLEWORD : 0) | (o.matchCase ? B::SCFIND_MATCHCASE : 0);
}

std::pair<long, long> Search(TEditForm& form, const SearchOptions& options, long from) {
    QsciScintilla* e = form.Editor;
    const QByteArray text = options.findText.toUtf8();
    if (text.isEmpty())
        return {-1, -1};
    e->SendScintilla(B::SCI_SETSEARCHFLAGS, flags(options));
    e->SendScintilla(B::SCI_SETTARGETRANGE, from, e->SendScintilla(B::SCI_GETLENGTH));
    long pos = e->SendScintilla(B::SCI_SEARCHINTARGET, uintptr_t(text.size()), text.constData());
    if (pos < 0)
        return {-1, -1};
    return {pos, e->SendScintilla(B::SCI_GETTARGETEND)};
}

bool FindNext(TEditForm& form, const SearchOptions& options) {
    QsciScintilla* e = form.Editor;
    auto [start, end] = Search(form, options, e->SendScintilla(B::SCI_GETSELECTIONEND));
    if (start < 0)
        return false;
    e->SendScintilla(B::SCI_SETSEL, start, end);
    e->SendScintilla(B::SCI_SCROLLCARET);
    form.ShowCaretPos();
    return true;
}

bool ReplaceOnce(TEditForm& form, const SearchOptions& options) {
    QsciScintilla* e = form.Editor;
    auto [start, end] = Search(form, options, e->SendScintilla(B::SCI_GETSELECTIONSTART));
    if (start < 0)
        return false;
    long after = form.ReplaceRange(start, end, options.replaceText.toUtf8());
    e->SendScintilla(B::SCI_GOTOPOS, after);
    e->SendScintilla(B::SCI_SCROLLCARET);
    form.ShowCaretPos();
    return true;
}

namespace {
// The editor control's classes of characters for whole words.
enum class CharClass : unsigned char { Space, NewLine, Word, Punctuation };

// The control's rule for whole words, to judge matches against a text it
// does not hold yet: ASCII by the control's own character sets (a lexer may
// change them), other characters by their Unicode category as the control
// groups them.
class WordRule {
public:
    explicit WordRule(const QsciScintilla& e) {
        classes_.fill(CharClass::NewLine);
        take(e, B::SCI_GETWHITESPACECHARS, CharClass::Space);
        take(e, B::SCI_GETWORDCHARS, CharClass::Word);
        take(e, B::SCI_GETPUNCTUATIONCHARS, CharClass::Punctuation);
    }

    // The class of the character that starts at `at`, and its width.
    CharClass After(QByteArrayView text, qsizetype at, int* width = nullptr) const {
        int w = 1;
        const char32_t c = decode(text, at, &w);
        if (width)
            *width = w;
        return classOf(c);
    }
    // The class of the character that ends at `at` (> 0).
    CharClass Before(QByteArrayView text, qsizetype at) const {
        qsizetype lead = at - 1;
        while (lead > 0 && at - lead < 4 && (uchar(text[lead]) & 0xC0) == 0x80)
            --lead;
        int w = 1;
        const char32_t c = decode(text, lead, &w);
        return lead + w == at ? classOf(c) : classOf(0xFFFD);
    }

private:
    void take(const QsciScintilla& e, unsigned int msg, CharClass cls) {
        char chars[257] = {};
        const long n = e.SendScintilla(msg, 0UL, static_cast<void*>(chars));
        for (long i = 0; i < n && i < 256; ++i)
            if (uchar(chars[i]) < 0x80)
                classes_[uchar(chars[i])] = cls;
    }
    CharClass classOf(char32_t c) const {
        if (c < 0x80)
            return classes_[c];
        switch (QChar::category(c)) {
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return CharClass::NewLine;
        case QChar::Separator_Space:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned: return CharClass::Space;
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing: return CharClass::Word;
        default: return CharClass::Punctuation;
        }
    }
    // One UTF-8 character; a byte that starts none is U+FFFD of width 1.
    static char32_t decode(QByteArrayView text, qsizetype at, int* width) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        char32_t c = 0xFFFD;
        const int n = TextCodec::utf8SequenceLength(p + at, p + text.size(), &c);
        *width = n > 0 ? n : 1;
        return n > 0 ? c : 0xFFFD;
    }

    std::array<CharClass, 128> classes_{};
};

bool wordOrPunctuation(CharClass c) { return c == CharClass::Word || c == CharClass::Punctuation; }

// The first match at or after a position, as the control's search would
// find it in the text as it stands.
class Finder {
public:
    Finder(QsciScintilla& e, QByteArrayView text, const QByteArray& find, bool matchCase)
        : e_(e), text_(text), find_(find), matchCase_(matchCase) {
        asciiFind_ = std::all_of(find.begin(), find.end(), [](char c) { return uchar(c) < 0x80; });
        folded_ = find.toLower();
        // Without match case, the control's own case folding decides what
        // matches; with it, the bytes do.
        e_.SendScintilla(B::SCI_SETSEARCHFLAGS, matchCase ? B::SCFIND_MATCHCASE : 0);
    }

    TEditForm::Range Next(long pos) {
        if (matchCase_) {
            const long at = long(text_.indexOf(find_, pos));
            return {at, at + long(find_.size())};
        }
        if (!asciiFind_)
            return control(pos, long(text_.size()));
        return asciiNoCase(pos);
    }

private:
    // The control's search in [from, to).
    TEditForm::Range control(long from, long to) {
        e_.SendScintilla(B::SCI_SETTARGETRANGE, from, to);
        const long at = e_.SendScintilla(B::SCI_SEARCHINTARGET, uintptr_t(find_.size()), find_.constData());
        return {at, at < 0 ? -1 : e_.SendScintilla(B::SCI_GETTARGETEND)};
    }

    // A character that a case folding might turn into ASCII letters, as
    // Unicode's does with a few Latin letters, ligatures and letterlike
    // symbols (U+017F to s, U+212A to k, U+FB01 to fi): everything from
    // U+0080 to U+2FFF and from U+F000 to U+FFFF, and bytes that start no
    // character. Kana, kanji, Hangul and the planes beyond have no case.
    static bool mayFoldToAscii(uchar lead) { return lead >= 0xC0 && (lead <= 0xE2 || lead == 0xEF || lead >= 0xF5); }

    // An ASCII find text without match case: compared byte by byte with
    // ASCII case folding, which is what the control's folding does to ASCII
    // and to kana and kanji; the control itself judges the text around any
    // character that might fold to ASCII.
    TEditForm::Range asciiNoCase(long pos) {
        const auto* p = reinterpret_cast<const uchar*>(text_.data());
        const long length = long(text_.size());
        const long n = long(folded_.size());
        const uchar first = uchar(folded_[0]);
        while (pos < length) {
            long i = pos;
            for (; i < length; ++i) {
                const uchar c = p[i];
                if (c >= 0x80) {
                    if (mayFoldToAscii(c))
                        break;
                    continue;
                }
                if (fold(c) != first || i + n > length)
                    continue;
                long k = 1;
                while (k < n && p[i + k] < 0x80 && fold(p[i + k]) == uchar(folded_[qsizetype(k)]))
                    ++k;
                if (k == n)
                    return {i, i + n}; // all ASCII, before any doubtful character
            }
            if (i >= length)
                break;
            // A match that holds the doubtful character at i starts at most
            // n - 1 bytes before it and takes at most 4 bytes per folded byte.
            const long from = std::max(pos, i - n + 1);
            const TEditForm::Range m = control(from, std::min(length, i + 4 * n + 4));
            if (m.start >= 0 && m.start <= i)
                return m;
            char32_t c = 0;
            pos = i + std::max(1, TextCodec::utf8SequenceLength(p + i, p + length, &c));
        }
        return {-1, -1};
    }

    static uchar fold(uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c + ('a' - 'A')) : c; }

    QsciScintilla& e_;
    QByteArrayView text_;
    const QByteArray& find_;
    QByteArray folded_;
    bool matchCase_;
    bool asciiFind_ = false;
};
} // namespace

// Finds every match that replacing one match after the other from the start
// of the selection would replace, in the text as it stands: each search
// starts after the previous match, and a whole word's start is judged
// against the text before it as already replaced.
static std::vector<TEditForm::Range> replaceAllMatches(TEditForm& form, const SearchOptions& options,
                                                       const QByteArray& find, const QByteArray& replace) {
    QsciScintilla* e = form.Editor;
    const QByteArrayView text = form.EditorBytes();
    const long length = long(text.size());
    std::optional<WordRule> words;
    if (options.wholeWord)
        words.emplace(*e);
    // The class of the last character of the replacement text, and of the
    // character before the last match in the replaced text (none at its
    // start).
    std::optional<CharClass> replaceEnd, beforeLastEnd;
    if (words && !replace.isEmpty())
        replaceEnd = words->Before(replace, replace.size());
    Finder finder(*e, text, find, options.matchCase);
    std::vector<TEditForm::Range> matches;
    long pos = e->SendScintilla(B::SCI_GETSELECTIONSTART);
    while (pos < length) {
        const TEditForm::Range m = finder.Next(pos);
        if (m.start < 0)
            break;
        if (words) {
            std::optional<CharClass> before;
            if (!matches.empty() && matches.back().end == m.start)
                before = beforeLastEnd;
            else if (m.start > 0)
                before = words->Before(text, m.start);
            int width = 1;
            const CharClass first = words->After(text, m.start, &width);
            const CharClass last = words->Before(text, m.end);
            const bool startsWord = !before || (wordOrPunctuation(first) && first != *before);
            const bool endsWord =
                m.end >= length || (wordOrPunctuation(last) && last != words->After(text, m.end));
            if (!startsWord || !endsWord) {
                pos = m.start + width;
                continue;
            }
            beforeLastEnd = replace.isEmpty() ? before : replaceEnd;
        }
        matches.push_back(m);
        pos = m.end;
    }
    return matches;
}

long ReplaceAll(TEditForm& form, const SearchOptions& options) {
    QsciScintilla* e = form.Editor;
    const QByteArray find = options.findText.toUtf8();
    const QByteArray replace = options.replaceText.toUtf8();
    if (find.isEmpty())
        return 0;
    // The new text is built in one pass and handed to the control as one
    // change: replacing match by match moves the control's text and line
    // index, notifies and restyles once per match.
    const std::vector<TEditForm::Range> matches = replaceAllMatches(form, options, find, replace);
    if (matches.empty())
        return 0;
    const long after = form.ReplaceRanges(matches, replace);
    e->SendScintilla(B::SCI_GOTOPOS, after);
    e->SendScintilla(B::SCI_SCROLLCARET);
    form.ShowCaretPos();
    return long(matches.size());
}

} // namespace FindReplace

TReplaceDialog::TReplaceDialog(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("置換"));
    setModal(false);
    auto* grid = new QGridLayout;
    auto* findLabel = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    auto* replaceLabel = new QLabel(QStringLiteral("置換後の文字列(&P):"), this);
    EditFind = new QLineEdit(this);
    EditReplace = new QLineEdit(this);
    for (QLineEdit* edit : {EditFind, EditReplace}) {
        edit->setMaxLength(kMaxTextLength);
        edit->setMinimumWidth(220);
    }
    findLabel->setBuddy(EditFind);
    replaceLabel->setBuddy(EditReplace);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(EditFind, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(EditReplace, 1, 1);
    CheckWholeWord = new QCheckBox(QStringLiteral("単語単位で探す(&W)"), this);
    CheckMatchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    grid->addWidget(CheckWholeWord, 2, 0, 1, 2);
    grid->addWidget(CheckMatchCase, 3, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    ButtonFind = new QPushButton(QStringLiteral("次を検索(&F)"), this);
    ButtonReplace = new QPushButton(QStringLiteral("置換(&R)"), this);
    ButtonReplaceAll = new QPushButton(QStringLiteral("すべて置換(&A)"), this);
    ButtonCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    for (QPushButton* b : {ButtonFind, ButtonReplace, ButtonReplaceAll, ButtonCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    ButtonFind->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(ButtonFind, &QPushButton::clicked, this, &TReplaceDialog::ReplaceDialogFind);
    connect(ButtonReplace, &QPushButton::clicked, this, [this] { ReplaceDialogReplace(false); });
    connect(ButtonReplaceAll, &QPushButton::clicked, this, [this] { ReplaceDialogReplace(true); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(EditFind, &QLineEdit::textChanged, this, &TReplaceDialog::updateButtons);
    updateButtons();
    EditFind->setFocus();
}

void TReplaceDialog::updateButtons() {
    const bool any = !EditFind->text().isEmpty();
    ButtonFind->setEnabled(any);
    ButtonReplace->setEnabled(any);
    ButtonReplaceAll->setEnabled(any);
}

SearchOptions TReplaceDialog::Options() const {
    return {EditFind->text(), EditReplace->text(), CheckWholeWord->isChecked(), CheckMatchCase->isChecked()};
}

void TReplaceDialog::ReplaceDialogFind() {
    if (!EditForm)
        return;
    if (!FindReplace::FindNext(*EditForm, Options()))
        ui_.ShowMessage(this, kNotFoundMessage);
}

void TReplaceDialog::ReplaceDialogReplace(bool all) {
    if (!EditForm)
        return;
    if (all) {
        FindReplace::ReplaceAll(*EditForm, Options());
        ui_.ShowMessage(this, kReplaceAllDoneMessage);
    } else if (!FindReplace::ReplaceOnce(*EditForm, Options())) {
        ui_.ShowMessage(this, kNotFoundMessage);
    }
}

} // namespace larkspur
