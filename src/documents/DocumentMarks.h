// Marks over a document's text that tell what a check found there: a
// squiggle under each range (red for errors, amber for warnings, grey dots
// for information), a mark in the symbol margin of its first line, and the
// message in a tip while the mouse rests on it. The ranges move with the
// text as it is edited, until the next set of marks replaces them.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QsciScintilla;

namespace larkspur {

enum class MarkKind { Error, Warning, Info };

struct DocumentMark {
    long start = 0;
    long end = 0;
    MarkKind kind = MarkKind::Error;
    QString message;
};

// The pure part: ranges kept in step with edits.
class MarkRanges {
public:
    void Set(std::vector<DocumentMark> marks);
    const std::vector<DocumentMark>& Marks() const { return marks_; }
    // Before `deleted` bytes at `position` are removed, or `inserted` bytes
    // put there.
    void BeforeModify(long position, long inserted, long deleted);
    // The first mark that starts after `position` (forward), or the last
    // that starts before it; around the end of the text to the other end.
    // -1 when there are none.
    int Next(long position, bool forward) const;
    // The messages of the marks that cover `position`, one per line.
    QString MessagesAt(long position) const;

private:
    std::vector<DocumentMark> marks_; // by start
};

// A child of the editor it marks.
class DocumentMarks : public QObject {
public:
    explicit DocumentMarks(QsciScintilla& editor);
    void Set(std::vector<DocumentMark> marks);
    const std::vector<DocumentMark>& Marks() const { return ranges_.Marks(); }
    int Next(long position, bool forward) const { return ranges_.Next(position, forward); }
    void BeforeModify(long position, long inserted, long deleted) {
        ranges_.BeforeModify(position, inserted, deleted);
    }

private:
    void draw();
    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;

    QsciScintilla& editor_;
    MarkRanges ranges_;
    bool tipShown_ = false;
};

} // namespace larkspur
