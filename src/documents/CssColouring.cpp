#include "documents/CssColouring.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace larkspur {

using B = QsciScintillaBase;

namespace {
// Marks are kept at line starts about this far apart (and where colouring
// stopped): the most that is scanned again to learn the state at a line.
constexpr long kMarkBytes = 4096;
} // namespace

long LineStartOf(const QsciScintilla& editor, long position) {
    return editor.SendScintilla(B::SCI_POSITIONFROMLINE, editor.SendScintilla(B::SCI_LINEFROMPOSITION, position));
}

long NextLineStartOf(const QsciScintilla& editor, long position) {
    const long line = editor.SendScintilla(B::SCI_LINEFROMPOSITION, position) + 1;
    return line < editor.SendScintilla(B::SCI_GETLINECOUNT) ? editor.SendScintilla(B::SCI_POSITIONFROMLINE, line)
                                                            : editor.SendScintilla(B::SCI_GETLENGTH);
}

void OrderedPass::Edit(long position, long inserted, long deleted, long lineStart) {
    // Where a position lands after the change.
    auto shift = [&](long x) {
        if (x <= position)
            return x;
        return x >= position + deleted ? x + inserted - deleted : position;
    };
    if (position < done) {
        // The pass goes back to the edited line; what followed stays as it
        // was, to compare with.
        previous = std::max(shift(previous), shift(done));
        done = lineStart;
        dirtyEnd = std::max(shift(dirtyEnd), position + inserted);
    } else {
        previous = shift(previous);
        dirtyEnd = std::max(shift(dirtyEnd), position < previous ? position + inserted : 0L);
    }
}

void OrderedPass::Spoiled(long from) { previous = std::max(done, std::min(previous, from)); }

CssColouring::CssColouring(QsciScintilla& editor) : editor_(editor) {}

long CssColouring::send(unsigned int msg, unsigned long wParam, long lParam) const {
    return editor_.SendScintilla(msg, wParam, lParam);
}

long CssColouring::length() const { return send(B::SCI_GETLENGTH); }

void CssColouring::Reset(bool on) {
    const long len = length();
    send(B::SCI_SETINDICATORCURRENT, kIndicator);
    const long end = send(B::SCI_INDICATOREND, kIndicator, 0);
    if (send(B::SCI_INDICATORVALUEAT, kIndicator, 0) != 0 || (end > 0 && end < len))
        send(B::SCI_INDICATORCLEARRANGE, 0, len);
    on_ = on;
    pass_ = {};
    marks_.assign(1, Mark{0, {}});
    guessedFrom_ = guessedTo_ = -1;
    if (!on_)
        return;
    // The indicator's value is the colour it draws the text in (the flag is
    // Scintilla's SC_INDICFLAG_VALUEFORE, as the control's header spells it).
    send(B::SCI_INDICSETSTYLE, kIndicator, B::INDIC_TEXTFORE);
    send(B::SCI_INDICSETFLAGS, kIndicator, B::SC_INDICFLAG_VALUEBEFORE);
    plain_ = TColor(send(B::SCI_STYLEGETFORE, B::STYLE_DEFAULT));
    dark_ = IsDarkBackground(TColor(send(B::SCI_STYLEGETBACK, B::STYLE_DEFAULT)));
}

void CssColouring::BeforeModify(long position, long inserted, long deleted) {
    if (!on_)
        return;
    // Colouring that came to the end of a last line without a line end goes
    // back to that line's start: what is typed there may continue a tag or a
    // name that the scan saw cut off.
    const long doneLine = LineStartOf(editor_, pass_.done);
    if (doneLine < pass_.done) {
        marks_.erase(firstAfter(doneLine), firstAfter(pass_.done));
        pass_.done = doneLine;
    }
    pass_.Edit(position, inserted, deleted, LineStartOf(editor_, position));
    guessedFrom_ = guessedTo_ = -1;
    // Marks in the deleted text go; those after it move with their text.
    // Beyond the ordered colouring only those that can still be compared
    // with stay.
    for (auto m = marks_.erase(firstAfter(position), firstAfter(position + deleted)); m != marks_.end(); ++m)
        m->position += inserted - deleted;
    marks_.erase(firstAfter(std::max(pass_.done, pass_.previous)), marks_.end());
}

std::vector<CssColouring::Mark>::iterator CssColouring::firstAfter(long position) {
    return std::partition_point(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.position <= position; });
}

CssScanner::State CssColouring::stateAt(long position) {
    auto mark = firstAfter(position) - 1; // the first mark is at 0
    if (mark->position == position)
        return mark->state;
    const long from = mark->position;
    const auto* text = reinterpret_cast<const char*>(send(B::SCI_GETRANGEPOINTER, from, position - from));
    return CssScanner::Scan(QByteArrayView(text, position - from), mark->state, nullptr);
}

void CssColouring::setMark(long position, const CssScanner::State& state) {
    auto at = std::partition_point(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.position < position; });
    if (at != marks_.end() && at->position == position)
        at->state = state;
    else
        marks_.insert(at, Mark{position, state});
}

CssScanner::State CssColouring::colour(long from, long to, CssScanner::State state) {
    const long len = to - from;
    const auto* text = reinterpret_cast<const char*>(send(B::SCI_GETRANGEPOINTER, from, len));
    runs_.clear();
    const CssScanner::State after = CssScanner::Scan(QByteArrayView(text, len), state, &runs_);
    send(B::SCI_SETINDICATORCURRENT, kIndicator);
    // Text that keeps its colours (a page without CSS, most of what a
    // keystroke makes coloured again) is left alone: every change of an
    // indicator has the control repaint its text.
    if (coloured(from, to))
        return after;
    // What the range had goes, unless it had nothing.
    const long end = send(B::SCI_INDICATOREND, kIndicator, from);
    const bool clear = send(B::SCI_INDICATORVALUEAT, kIndicator, from) != 0 || (end > from && end < to);
    if ((clear || !runs_.empty()) && from < viewStart_ && !muted_ && editor_.viewport()->updatesEnabled()) {
        // Inside a paint every change of an indicator that the control
        // reports becomes an update posted as an event of its own, and those
        // above the view too (a line of the view's top): some hundred
        // thousand for a megabyte of CSS. The view is updated once
        // afterwards instead.
        editor_.viewport()->setUpdatesEnabled(false);
        muted_ = true;
    }
    if (clear)
        send(B::SCI_INDICATORCLEARRANGE, from, len);
    for (const CssScanner::Run& run : runs_) {
        send(B::SCI_SETINDICATORVALUE, valueOf(run));
        send(B::SCI_INDICATORFILLRANGE, from + long(run.start), long(run.end - run.start));
    }
    return after;
}

long CssColouring::valueOf(const CssScanner::Run& run) const {
    return B::SC_INDICVALUEBIT | ((run.role ? RoleColor(*run.role, dark_) : plain_) & 0xFFFFFF);
}

bool CssColouring::coloured(long from, long to) const {
    auto run = runs_.begin();
    for (long at = from; at < to;) {
        long end = send(B::SCI_INDICATOREND, kIndicator, at);
        end = end <= at ? to : std::min(end, to);
        const long value = send(B::SCI_INDICATORVALUEAT, kIndicator, at);
        // The runs found over [at, end) must all have this value (and the
        // gaps between them 0).
        while (at < end) {
            while (run != runs_.end() && from + long(run->end) <= at)
                ++run;
            const bool inside = run != runs_.end() && from + long(run->start) <= at;
            if ((inside ? valueOf(*run) : 0) != value)
                return false;
            at = inside ? from + long(run->end) : (run != runs_.end() ? from + long(run->start) : to);
        }
        at = end;
    }
    return true;
}

void CssColouring::ColourTo(long end, long maxRuns) {
    if (!on_)
        return;
    const long len = length();
    end = std::min(end, len);
    if (pass_.done >= end)
        return;
    long position = pass_.done;
    CssScanner::State state = stateAt(position);
    long runs = 0;
    while (position < end && (maxRuns < 0 || runs < maxRuns)) {
        long to = NextLineStartOf(editor_, std::min(len, position + kMarkBytes));
        // A mark from before the edits ahead: colouring stops there to
        // compare.
        const auto old = firstAfter(position);
        const bool compare = old != marks_.end() && old->position <= to && old->position >= pass_.dirtyEnd &&
                             old->position <= pass_.previous;
        if (old != marks_.end() && old->position <= to)
            to = old->position;
        state = colour(position, to, state);
        runs += long(runs_.size());
        position = pass_.done = to;
        if (compare && old->state == state && pass_.previous > position) {
            // The rest up to where the colouring had come is as it was.
            position = pass_.done = pass_.previous;
            state = stateAt(position);
        }
        setMark(position, state);
    }
}

void CssColouring::ColourView(long viewStart, long viewEnd, long guessFrom, long inOrderBytes) {
    if (!on_ || viewEnd <= pass_.done)
        return;
    viewStart_ = viewStart;
    colourView(viewStart, viewEnd, guessFrom, inOrderBytes);
    viewStart_ = -1;
    if (muted_) {
        muted_ = false;
        editor_.viewport()->setUpdatesEnabled(true); // updates the whole view
    }
}

void CssColouring::colourView(long viewStart, long viewEnd, long guessFrom, long inOrderBytes) {
    if (viewStart - pass_.done <= inOrderBytes) {
        ColourTo(viewEnd);
        return;
    }
    if (viewStart >= guessedFrom_ && viewEnd <= guessedTo_)
        return;
    guessFrom = std::max(guessFrom, pass_.done);
    // A guess inside what the ordered colouring would compare with spoils
    // the comparison from there on.
    pass_.Spoiled(guessFrom);
    marks_.erase(firstAfter(std::max(pass_.done, pass_.previous)), marks_.end());
    colour(guessFrom, std::min(viewEnd, length()), CssScanner::State());
    guessedFrom_ = guessFrom;
    guessedTo_ = viewEnd;
}

} // namespace larkspur
