// The marks of a check: ranges that move with the text as it is edited, the
// next and previous mark from the caret, the messages under the mouse.
#include "documents/DocumentMarks.h"

#include <QtTest>

using namespace larkspur;

// Each test builds its own MarkRanges and touches no shared state, so rows and tests cannot affect
// one another.
class TestDocumentMarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editsMoveTheMarks_data();
    void editsMoveTheMarks();
    void nextAndPrevious_data();
    void nextAndPrevious();
    void messagesUnderTheMouse();
};

// Renders the marks in the order Marks() returns them as space-separated start-end pairs, so a
// single string comparison checks both positions and order; an empty set gives an empty string.
static QString describe(const MarkRanges& r) {
    QStringList out;
    for (const DocumentMark& m : r.Marks())
        out << QStringLiteral("%1-%2").arg(m.start).arg(m.end);
    return out.join(' ');
}

void TestDocumentMarks::editsMoveTheMarks_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("after"); // of the marks 10-20 and 30-30
    QTest::newRow("typing before moves both") << 2 << 3 << 0 << "13-23 33-33";
    // Inserting exactly at a mark's start shifts the whole mark instead of widening it, while
    // inserting at its end (next row) leaves the mark as it was.
    QTest::newRow("typing at a start pushes the mark on") << 10 << 1 << 0 << "11-21 31-31";
    QTest::newRow("typing at an end stays outside") << 20 << 1 << 0 << "10-20 31-31";
    QTest::newRow("typing inside widens") << 15 << 4 << 0 << "10-24 34-34";
    QTest::newRow("typing after moves nothing") << 40 << 5 << 0 << "10-20 30-30";
    QTest::newRow("deleting before") << 0 << 0 << 5 << "5-15 25-25";
    QTest::newRow("deleting inside narrows") << 12 << 0 << 3 << "10-17 27-27";
    // Deleting 5..15 removes the start at 10: the mark now starts at the deletion point 5, its end
    // 20 drops by 10 to 10, and the empty mark at 30 drops to 20.
    QTest::newRow("deleting across the start") << 5 << 0 << 10 << "5-10 20-20";
    // Deleting 8..22 covers all of 10-20, so both of its ends collapse to 8; the mark at 30 drops
    // by 14 to 16.
    QTest::newRow("deleting the whole mark leaves it empty") << 8 << 0 << 14 << "8-8 16-16";
}

void TestDocumentMarks::editsMoveTheMarks() {
    QFETCH(int, position);
    QFETCH(int, inserted);
    QFETCH(int, deleted);
    QFETCH(QString, after);
    MarkRanges r;
    r.Set({{30, 30, MarkKind::Warning, "b"}, {10, 20, MarkKind::Error, "a"}}); // sorted by start
    // Only BeforeModify is called, with the position and the inserted and deleted lengths; there
    // is no text, so the marks alone take the edit.
    r.BeforeModify(position, inserted, deleted);
    QCOMPARE(describe(r), after);
}

void TestDocumentMarks::nextAndPrevious_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("index");
    QTest::newRow("forward from the start") << 0 << true << 0;
    // A caret exactly at a mark's start counts as being on that mark, so going forward skips to
    // the following one.
    QTest::newRow("forward from a mark's start: the next") << 10 << true << 1;
    QTest::newRow("forward past the last: round to the first") << 35 << true << 0;
    QTest::newRow("back from inside the second") << 31 << false << 1;
    QTest::newRow("back from the first's start: round to the last") << 10 << false << 1;
}

void TestDocumentMarks::nextAndPrevious() {
    QFETCH(int, caret);
    QFETCH(bool, forward);
    QFETCH(int, index);
    MarkRanges r;
    // With no marks set, Next gives -1.
    QCOMPARE(r.Next(0, true), -1);
    r.Set({{10, 20, MarkKind::Error, "a"}, {30, 32, MarkKind::Info, "b"}});
    QCOMPARE(r.Next(caret, forward), index);
}

void TestDocumentMarks::messagesUnderTheMouse() {
    MarkRanges r;
    r.Set({{10, 20, MarkKind::Error, "一つ目"}, {15, 25, MarkKind::Warning, "二つ目"}, {15, 25, MarkKind::Error, "二つ目"},
           {40, 40, MarkKind::Info, "空"}});
    QCOMPARE(r.MessagesAt(9), QString());
    QCOMPARE(r.MessagesAt(12), QString("一つ目"));
    // At 16 all three marks cover the caret, but the two identical 二つ目 messages appear once, after
    // 一つ目, joined by a newline.
    QCOMPARE(r.MessagesAt(16), QString("一つ目\n二つ目"));
    // Position 20 is the end of 10-20 and no longer brings up its message, while 15-25 still
    // covers it.
    QCOMPARE(r.MessagesAt(20), QString("二つ目"));
    QCOMPARE(r.MessagesAt(40), QString("空"));
}

QTEST_GUILESS_MAIN(TestDocumentMarks)
#include "tst_documentmarks.moc"
