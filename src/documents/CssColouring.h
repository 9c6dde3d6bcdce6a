// The colours of the CSS inside an HTML page (documents/CssScanner.h), drawn
// over the HTML lexer's styles.
//
// The editor control has one lexer per document, and the HTML lexer leaves
// the text of style elements as plain text and style attribute values as one
// string. The CSS in them is coloured with an indicator that draws text in
// the colour it carries as its value (INDIC_TEXTFORE), set from a scan of the
// text. Indicators move with the text and the lexer never touches them, so
// the two never undo each other's work.
//
// Colouring goes in order from the page's start, like a lexer: [0, done) is
// coloured. The scanner's state is kept at line starts every few kilobytes
// (marks), so that after an edit colouring goes back only to the edited line
// and stops, as soon as it meets a mark from before the edit with the same
// state, where it was before the edit. A page without CSS only gets scanned
// and never gets an indicator.
#pragma once

#include "documents/CssScanner.h"
#include "documents/Highlighting.h"

#include <Qsci/qsciscintillabase.h>
#include <vector>

class QsciScintilla;

namespace larkspur {

// The start of the line of `position` in the editor's text, and of the line
// after it (the text's length after the last line).
long LineStartOf(const QsciScintilla& editor, long position);
long NextLineStartOf(const QsciScintilla& editor, long position);

// A pass over a document in order from its start, and what edits leave of
// it: [0, done) is up to date; [done, previous) was before the edits, and
// from a point past `dirtyEnd` where the pass comes out in the state it had
// before, it holds again up to `previous`.
struct OrderedPass {
    long done = 0;
    long previous = 0;
    long dirtyEnd = 0;

    // Before `deleted` bytes at `position` are removed or `inserted` bytes
    // are put there; `lineStart` is the start of the line of `position`, where
    // the pass goes back to when the edit is inside what it has done.
    void Edit(long position, long inserted, long deleted, long lineStart);
    // What was done from `from` on was changed outside the pass: nothing
    // from there on is left to compare with.
    void Spoiled(long from);
};

class CssColouring {
public:
    // The indicator that carries the colours (INDIC_CONTAINER + 1 and + 2
    // are the display breaks and the end tags put in after a start tag).
    static constexpr int kIndicator = QsciScintillaBase::INDIC_CONTAINER + 3;

    explicit CssColouring(QsciScintilla& editor);

    // After new text or a new lexer: takes every colour away, and colours
    // from now on when `on` (a page highlighted as HTML), in the colours of
    // the editor's background.
    void Reset(bool on);
    bool On() const { return on_; }
    bool Done() const { return !on_ || pass_.done >= length(); }
    long DoneTo() const { return pass_.done; }

    void BeforeModify(long position, long inserted, long deleted);
    // Colours in order up to `end` at least, or (when `maxRuns` is given) up
    // to a line start past which that many runs have been coloured.
    void ColourTo(long end, long maxRuns = -1);
    // Before the view is painted: colours [viewStart, viewEnd), the text in
    // view, in order when that is near (within `inOrderBytes` of the ordered
    // colouring), otherwise from `guessFrom` (a line start above the view) as
    // if no CSS were open there, a guess the ordered colouring confirms or
    // corrects when it arrives.
    void ColourView(long viewStart, long viewEnd, long guessFrom, long inOrderBytes);

private:
    struct Mark {
        long position;
        CssScanner::State state;
    };
    // Colours [from, to) (to a line start or the end) from `state`; returns
    // the state at `to`.
    CssScanner::State colour(long from, long to, CssScanner::State state);
    // Whether [from, to) has the colours of runs_ already.
    bool coloured(long from, long to) const;
    // The indicator value of a run's colour.
    long valueOf(const CssScanner::Run& run) const;
    void colourView(long viewStart, long viewEnd, long guessFrom, long inOrderBytes);
    CssScanner::State stateAt(long position);
    // The first mark after `position`.
    std::vector<Mark>::iterator firstAfter(long position);
    void setMark(long position, const CssScanner::State& state);
    long length() const;
    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;

    QsciScintilla& editor_;
    bool on_ = false;
    long viewStart_ = -1; // inside ColourView: the view's start
    bool muted_ = false;  // the view's updates were turned off for it
    OrderedPass pass_;
    // Ascending; those up to pass_.done are states of the ordered colouring,
    // those after it (before pass_.previous) states from before the edits.
    std::vector<Mark> marks_;
    long guessedFrom_ = -1;
    long guessedTo_ = -1;
    TColor plain_ = 0;
    bool dark_ = false;
    std::vector<CssScanner::Run> runs_;
};

} // namespace larkspur
