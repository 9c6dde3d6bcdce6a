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
} // namespace

BackgroundStyler::BackgroundStyler(QsciScintilla& editor) : QObject(&editor), editor_(editor) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &BackgroundStyler::step);
}

long BackgroundStyler::send(unsigned int msg, unsigned long wParam, long lParam) const {
    return editor_.SendScintilla(msg, wParam, lParam);
}

long BackgroundStyler::length() const { return send(B::SCI_GETLENGTH); }

long BackgroundStyler::lineStart(long position) const {
    return send(B::SCI_POSITIONFROMLINE, send(B::SCI_LINEFROMPOSITION, position));
}

long BackgroundStyler::nextLineStart(long position) const {
    const long line = send(B::SCI_LINEFROMPOSITION, position) + 1;
    return line < send(B::SCI_GETLINECOUNT) ? send(B::SCI_POSITIONFROMLINE, line) : length();
}

void BackgroundStyler::Reset() {
    active_ = send(B::SCI_GETLEXER) != B::SCLEX_NULL && length() >= Threshold;
    trusted_ = previous_ = dirtyEnd_ = 0;
    editFloor_ = LONG_MAX;
    guessedFrom_ = guessedTo_ = -1;
    if (!active_) {
        timer_.stop();
        return;
    }
    holdBack();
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
        if (editFloor_ != LONG_MAX && styled > trusted_) {
            const long from = lineStart(std::min(editFloor_, len));
            if (from <= trusted_)
                dirtyEnd_ = std::max(dirtyEnd_, styled);
            else
                previous_ = std::max(trusted_, std::min(previous_, from));
        }
        send(B::SCI_STARTSTYLING, len);
    }
    editFloor_ = LONG_MAX;
}

void BackgroundStyler::BeforeModify(long position, long inserted, long deleted) {
    if (!active_)
        return;
    holdBack();
    editFloor_ = position;
    guessedFrom_ = guessedTo_ = -1;
    // Where a position lands after the change.
    auto shift = [&](long x) {
        if (x <= position)
            return x;
        return x >= position + deleted ? x + inserted - deleted : position;
    };
    if (position < trusted_) {
        // The ordered part ends at the edited line; what followed stays as
        // it was lexed, to compare with.
        previous_ = std::max(shift(previous_), shift(trusted_));
        trusted_ = lineStart(position);
        dirtyEnd_ = std::max(shift(dirtyEnd_), position + inserted);
    } else {
        previous_ = shift(previous_);
        dirtyEnd_ = std::max(shift(dirtyEnd_), position < previous_ ? position + inserted : 0L);
    }
    if (!timer_.isActive())
        timer_.start();
}

void BackgroundStyler::lex(long start, long end) {
    send(B::SCI_COLOURISE, start, end);
    send(B::SCI_STARTSTYLING, length());
}

void BackgroundStyler::step() {
    holdBack();
    const long len = length();
    if (!active_ || trusted_ >= len) {
        timer_.stop();
        return;
    }
    const long end = nextLineStart(std::min(len, trusted_ + SliceBytes));
    // Past the edits and inside what was lexed in order before them, an
    // unchanged state at a line start means unchanged styles up to
    // previous_.
    const bool compare = end < previous_ && end > dirtyEnd_ && end < len;
    long style = 0, state = 0;
    if (compare) {
        style = send(B::SCI_GETSTYLEAT, end - 1);
        state = send(B::SCI_GETLINESTATE, send(B::SCI_LINEFROMPOSITION, end) - 1);
    }
    lex(trusted_, end);
    trusted_ = end;
    if (compare && style == send(B::SCI_GETSTYLEAT, end - 1) &&
        state == send(B::SCI_GETLINESTATE, send(B::SCI_LINEFROMPOSITION, end) - 1))
        trusted_ = previous_;
    if (trusted_ >= len)
        timer_.stop();
}

void BackgroundStyler::BeforePaint() {
    if (!active_)
        return;
    holdBack();
    const long len = length();
    const long first = send(B::SCI_DOCLINEFROMVISIBLE, send(B::SCI_GETFIRSTVISIBLELINE));
    const long last = send(B::SCI_DOCLINEFROMVISIBLE, send(B::SCI_GETFIRSTVISIBLELINE) + send(B::SCI_LINESONSCREEN));
    const long viewStart = send(B::SCI_POSITIONFROMLINE, first);
    const long viewEnd = nextLineStart(send(B::SCI_POSITIONFROMLINE, last));
    if (viewEnd <= trusted_)
        return;
    if (viewStart - trusted_ <= kInOrderBytes) {
        lex(trusted_, viewEnd);
        trusted_ = viewEnd;
        return;
    }
    if (viewStart >= guessedFrom_ && viewEnd <= guessedTo_)
        return;
    const long from = send(B::SCI_POSITIONFROMLINE, std::max(0L, first - kLinesAboveView));
    // A guess inside what the pass would compare with spoils the comparison
    // from there on.
    previous_ = std::max(trusted_, std::min(previous_, from));
    lex(from, std::min(viewEnd, len));
    guessedFrom_ = from;
    guessedTo_ = viewEnd;
}

} // namespace larkspur
