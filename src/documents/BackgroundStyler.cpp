#include "documents/BackgroundStyler.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <climits>

namespace larkspur {

using B = QsciScintillaBase;

namespace {
// Lines lexed above the view when it lies beyond the ordered pass.
constexpr long kLinesAboveView = 50;
// A view this close to the ordered pass is reached by lexing in order.
constexpr long kInOrderBytes = 1L << 20;
// Runs of CSS coloured in one idle slice at most.
constexpr long kCssSliceRuns = 1500;
} // namespace

BackgroundStyler::BackgroundStyler(QsciScintilla& editor) : QObject(&editor), editor_(editor), css_(editor) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &BackgroundStyler::step);
}

long BackgroundStyler::send(unsigned int msg, unsigned long wParam, long lParam) const {
    return editor_.SendScintilla(msg, wParam, lParam);
}

long BackgroundStyler::length() const { return send(B::SCI_GETLENGTH); }

void BackgroundStyler::Reset() {
    // The HTML lexer is set for pages highlighted as HTML (not for plain
    // text, nor for pages shown cut at display breaks).
    css_.Reset(send(B::SCI_GETLEXER) == B::SCLEX_HTML);
    active_ = send(B::SCI_GETLEXER) != B::SCLEX_NULL && length() >= Threshold;
    lexed_ = {};
    editFloor_ = LONG_MAX;
    guessedFrom_ = guessedTo_ = -1;
    holdBack();
    if (Done())
        timer_.stop();
    else
        timer_.start();
}

void BackgroundStyler::holdBack() {
    if (!active_)
        return;
    const long len = length();
    const long styled = send(B::SCI_GETENDSTYLED);
    if (styled < len) {
        // Since the last look the control lexed [line of the first edit,
        // styled) itself: in order if that line was in the ordered part,
        // from a guessed state otherwise.
        if (editFloor_ != LONG_MAX && styled > lexed_.done) {
            const long from = LineStartOf(editor_, std::min(editFloor_, len));
            if (from <= lexed_.done)
                lexed_.dirtyEnd = std::max(lexed_.dirtyEnd, styled);
            else
                lexed_.Spoiled(from);
        }
        send(B::SCI_STARTSTYLING, len);
    }
    editFloor_ = LONG_MAX;
}

void BackgroundStyler::BeforeModify(long position, long inserted, long deleted) {
    css_.BeforeModify(position, inserted, deleted);
    if (active_) {
        holdBack();
        editFloor_ = position;
        guessedFrom_ = guessedTo_ = -1;
        lexed_.Edit(position, inserted, deleted, LineStartOf(editor_, position));
    }
    if (!Done() && !timer_.isActive())
        timer_.start();
}

void BackgroundStyler::lex(long start, long end) {
    send(B::SCI_COLOURISE, start, end);
    send(B::SCI_STARTSTYLING, length());
}

void BackgroundStyler::step() {
    holdBack();
    const long len = length();
    if (Done()) {
        timer_.stop();
        return;
    }
    if (active_ && lexed_.done < len) {
        const long end = NextLineStartOf(editor_, std::min(len, lexed_.done + SliceBytes));
        // Past the edits and inside what was lexed in order before them, an
        // unchanged state at a line start means unchanged styles up to
        // lexed_.previous.
        const bool compare = end < lexed_.previous && end > lexed_.dirtyEnd && end < len;
        long style = 0, state = 0;
        if (compare) {
            style = send(B::SCI_GETSTYLEAT, end - 1);
            state = send(B::SCI_GETLINESTATE, send(B::SCI_LINEFROMPOSITION, end) - 1);
        }
        lex(lexed_.done, end);
        lexed_.done = end;
        if (compare && style == send(B::SCI_GETSTYLEAT, end - 1) &&
            state == send(B::SCI_GETLINESTATE, send(B::SCI_LINEFROMPOSITION, end) - 1))
            lexed_.done = lexed_.previous;
    }
    // The CSS is coloured in slices of its own, as many bytes at most (the
    // scan is some twenty times as fast as the lexer) or as many runs as take
    // about 1.5 ms to colour.
    css_.ColourTo(css_.DoneTo() + SliceBytes, kCssSliceRuns);
    if (Done())
        timer_.stop();
}

void BackgroundStyler::BeforePaint() {
    if (!active_ && !css_.On())
        return;
    holdBack();
    const long len = length();
    const long first = send(B::SCI_DOCLINEFROMVISIBLE, send(B::SCI_GETFIRSTVISIBLELINE));
    // The screen may reach past the last line (with neither folds nor wrap
    // the control answers a line number beyond it).
    const long last =
        std::min(send(B::SCI_DOCLINEFROMVISIBLE, send(B::SCI_GETFIRSTVISIBLELINE) + send(B::SCI_LINESONSCREEN)),
                 send(B::SCI_GETLINECOUNT) - 1);
    const long viewStart = send(B::SCI_POSITIONFROMLINE, first);
    const long viewEnd = NextLineStartOf(editor_, send(B::SCI_POSITIONFROMLINE, last));
    const long from = send(B::SCI_POSITIONFROMLINE, std::max(0L, first - kLinesAboveView));
    css_.ColourView(viewStart, viewEnd, from, kInOrderBytes);
    if (!active_ || viewEnd <= lexed_.done)
        return;
    if (viewStart - lexed_.done <= kInOrderBytes) {
        lex(lexed_.done, viewEnd);
        lexed_.done = viewEnd;
        return;
    }
    if (viewStart >= guessedFrom_ && viewEnd <= guessedTo_)
        return;
    // A guess inside what the pass would compare with spoils the comparison
    // from there on.
    lexed_.Spoiled(from);
    lex(from, std::min(viewEnd, len));
    guessedFrom_ = from;
    guessedTo_ = viewEnd;
}

} // namespace larkspur
