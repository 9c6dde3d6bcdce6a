/*
 * Keeps the marks a check found over a document and draws them in its editor control. MarkRanges
 * holds them sorted by start and moves their offsets as text is inserted or deleted. DocumentMarks
 * wraps it: it defines the indicators and margin markers once in its constructor, redraws
 * everything on Set, and shows the messages under a resting mouse in a call tip. Edits move the
 * stored ranges without a redraw.
 */
#include "documents/DocumentMarks.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace larkspur {
namespace {
using B = QsciScintillaBase;

// Indicators of the three kinds (the control's container range; lower ones
// mark display breaks and automatic end tags), and margin markers.
constexpr int kIndicator[3] = {B::INDIC_CONTAINER + 8, B::INDIC_CONTAINER + 9, B::INDIC_CONTAINER + 10};
// Marker numbers for the three kinds; the margin's mask, set in the constructor, shows only these.
constexpr int kMarker[3] = {20, 21, 22};
constexpr int kMarkMargin = 1;
// Colours as the control takes them (0x00BBGGRR).
constexpr long kColour[3] = {0x0000D0, 0x0090F0, 0x909090};
} // namespace

void MarkRanges::Set(std::vector<DocumentMark> marks) {
    // Stable, so marks that start together keep the order the check gave them, which is also the
    // order of their messages in a tip.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const DocumentMark& a, const DocumentMark& b) { return a.start < b.start; });
    marks_ = std::move(marks);
}

// A mark [10, 20) becomes [13, 23) when 3 bytes are inserted at 10, and stays [10, 20) when they
// are inserted at 20. Deleting 5 bytes at 8 turns it into [8, 15): a start inside the deleted text
// moves to where the deletion began.
void MarkRanges::BeforeModify(long position, long inserted, long deleted) {
    auto move = [&](long& at, bool isEnd) {
        if (inserted > 0) {
            // Text put in at a mark's start pushes it on; at its end it stays outside.
            if (at > position || (at == position && !isEnd))
                at += inserted;
        } else if (deleted > 0) {
            if (at >= position + deleted)
                at -= deleted;
            else if (at > position)
                at = position;
        }
    };
    for (DocumentMark& m : marks_) {
        move(m.start, false);
        move(m.end, true);
        // A deletion that swallows a whole mark leaves it empty, never inverted.
        m.end = std::max(m.end, m.start);
    }
}

int MarkRanges::Next(long position, bool forward) const {
    if (marks_.empty())
        return -1;
    const int n = int(marks_.size());
    if (forward) {
        for (int i = 0; i < n; ++i)
            if (marks_[size_t(i)].start > position)
                return i;
        // No mark starts after `position`: the forward search wraps to the first.
        return 0;
    }
    for (int i = n - 1; i >= 0; --i)
        if (marks_[size_t(i)].start < position)
            return i;
    // No mark starts before `position`: the backward search wraps to the last.
    return n - 1;
}

QString MarkRanges::MessagesAt(long position) const {
    QStringList messages;
    for (const DocumentMark& m : marks_) {
        if (m.start > position)
            break;
        // A non-empty mark covers [start, end); an empty one covers only its own position. The
        // sort by start lets the loop stop at the first mark that starts after `position`.
        if (position < m.end || (m.start == m.end && position == m.start))
            messages << m.message;
    }
    messages.removeDuplicates();
    return messages.join(u'\n');
}

DocumentMarks::DocumentMarks(QsciScintilla& editor) : QObject(&editor), editor_(editor) {
    for (int k = 0; k < 3; ++k) {
        send(B::SCI_INDICSETSTYLE, kIndicator[k], k == 2 ? B::INDIC_DOTS : B::INDIC_SQUIGGLE);
        send(B::SCI_INDICSETFORE, kIndicator[k], kColour[k]);
        send(B::SCI_INDICSETUNDER, kIndicator[k], 1);
        send(B::SCI_MARKERDEFINE, kMarker[k], B::SC_MARK_CIRCLE);
        send(B::SCI_MARKERSETFORE, kMarker[k], kColour[k]);
        send(B::SCI_MARKERSETBACK, kMarker[k], kColour[k]);
    }
    send(B::SCI_SETMARGINTYPEN, kMarkMargin, B::SC_MARGIN_SYMBOL);
    send(B::SCI_SETMARGINMASKN, kMarkMargin, (1 << kMarker[0]) | (1 << kMarker[1]) | (1 << kMarker[2]));
    // The margin stays hidden until draw finds marks.
    send(B::SCI_SETMARGINWIDTHN, kMarkMargin, 0);
    send(B::SCI_SETMOUSEDWELLTIME, 500);
    connect(&editor_, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int, int) {
        // A negative position means the mouse rests on no character.
        if (position < 0)
            return;
        const QString text = ranges_.MessagesAt(position);
        if (text.isEmpty())
            return;
        const QByteArray utf8 = text.toUtf8();
        editor_.SendScintilla(B::SCI_CALLTIPSHOW, uintptr_t(position), utf8.constData());
        tipShown_ = true;
    });
    connect(&editor_, &QsciScintillaBase::SCN_DWELLEND, this, [this](int, int, int) {
        if (tipShown_)
            send(B::SCI_CALLTIPCANCEL);
        tipShown_ = false;
    });
}

long DocumentMarks::send(unsigned int msg, unsigned long wParam, long lParam) const {
    return editor_.SendScintilla(msg, wParam, lParam);
}

void DocumentMarks::Set(std::vector<DocumentMark> marks) {
    ranges_.Set(std::move(marks));
    draw();
}

void DocumentMarks::draw() {
    // All three kinds are cleared over the whole text first, so nothing from the previous Set
    // remains.
    const long length = send(B::SCI_GETLENGTH);
    for (int k = 0; k < 3; ++k) {
        send(B::SCI_SETINDICATORCURRENT, kIndicator[k]);
        send(B::SCI_INDICATORCLEARRANGE, 0, length);
        send(B::SCI_MARKERDELETEALL, kMarker[k]);
    }
    for (const DocumentMark& m : ranges_.Marks()) {
        const int k = int(m.kind);
        // Offsets are clamped into the text. With a length of 100, a mark [98, 98] fills [98, 99).
        // A mark [100, 100] fills nothing but still gets its margin marker on the last line.
        const long start = std::clamp(m.start, 0L, length);
        // An empty range shows under the character it stands before.
        const long end = std::clamp(std::max(m.end, start + 1), 0L, length);
        send(B::SCI_SETINDICATORCURRENT, kIndicator[k]);
        if (end > start)
            send(B::SCI_INDICATORFILLRANGE, start, end - start);
        send(B::SCI_MARKERADD, send(B::SCI_LINEFROMPOSITION, start), kMarker[k]);
    }
    // The width follows the font: a text height over 16 pixels gets a 14-pixel margin, any other
    // height 11.
    const long width = ranges_.Marks().empty() ? 0 : (send(B::SCI_TEXTHEIGHT, 0) > 16 ? 14 : 11);
    send(B::SCI_SETMARGINWIDTHN, kMarkMargin, width);
}

} // namespace larkspur
