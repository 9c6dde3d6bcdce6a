// Highlighting of large documents without walking them on the user's time.
//
// Left alone, the editor control styles a document lazily but always in
// order: the first time anything near the end of a 100 MB page is laid out
// (Ctrl+End, a drag of the scroll bar, a search hit), the lexer runs over
// the whole document first, seconds long. For documents above `Threshold`
// this class styles them itself instead:
//  - the control is told the whole document is styled, so it never lexes on
//    its own beyond the line it is editing;
//  - a timer lexes in order from the start in short slices while the program
//    is idle ("trusted" up to `lexed_.done`);
//  - what comes into view beyond that is lexed at once from a line start a
//    little above the view (a guess of the state there that the ordered
//    pass confirms or corrects when it arrives);
//  - an edit sends the ordered pass back to the edited line, and the pass
//    stops early where the lexer's state comes out as it was before the edit
//    (the styles after that point cannot have changed).
//
// It also drives the colours of the CSS inside HTML pages of any size
// (documents/CssColouring.h) the same way: in order in the idle slices, and
// what comes into view at once.
#pragma once

#include "documents/CssColouring.h"

#include <QObject>
#include <QTimer>

class QsciScintilla;

namespace larkspur {

class BackgroundStyler : public QObject {
public:
    // Documents of at least this many bytes are styled in the background.
    static inline long Threshold = 8L << 20;
    // Bytes lexed in one idle slice (a few milliseconds for HTML).
    static inline long SliceBytes = 64L << 10;

    explicit BackgroundStyler(QsciScintilla& editor);

    // After new text or a new lexer: starts over from the document's start
    // (or leaves the lexing to the control for small documents and plain
    // text).
    void Reset();
    bool Active() const { return active_; }
    // True once every byte has been lexed (unless the control lexes) and its
    // CSS coloured in order since the last change.
    bool Done() const { return (!active_ || lexed_.done >= length()) && css_.Done(); }

    // Before `deleted` bytes at `position` are removed or `inserted` bytes
    // are put there.
    void BeforeModify(long position, long inserted, long deleted);
    // Before the view is painted: lexes (and colours) what comes into view.
    void BeforePaint();
    // Before a key is handled: keeps the control from lexing on its own up to
    // wherever the key takes the caret.
    void BeforeKey() { holdBack(); }

private:
    void step();
    void holdBack();
    void lex(long start, long end);
    long length() const;
    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;

    QsciScintilla& editor_;
    QTimer timer_;
    bool active_ = false;
    // [0, lexed_.done) lexed in order since the last change, [lexed_.done,
    // lexed_.previous) before an edit.
    OrderedPass lexed_;
    long editFloor_ = 0;
    // The range last lexed from a guessed state for the view, until an edit.
    long guessedFrom_ = -1;
    long guessedTo_ = -1;
    CssColouring css_;
};

} // namespace larkspur
