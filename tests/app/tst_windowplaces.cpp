// Where windows go inside the main window: kept inside, palettes along the
// right edge, documents cascaded.
#include "app/WindowPlaces.h"

#include <QtTest>

using namespace larkspur;

// Each *_data slot adds named columns and rows; the slot with the same name fetches those columns
// by name and runs once per row.
class TestWindowPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepInside_data();
    void keepInside();
    void alongRightEdge_data();
    void alongRightEdge();
    void cascade_data();
    void cascade();
};

// The area is 800×600, as keepInside passes it. A 100-wide window at x 900 moves to 800 - 100 =
// 700. One at y 580 with height 50 moves to 600 - 50 = 550. One larger than the area in both
// directions goes to the corner (0, 0).
void TestWindowPlaces::keepInside_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("inside stays") << QRect(10, 20, 100, 50) << QPoint(10, 20);
    QTest::newRow("beyond the right") << QRect(900, 20, 100, 50) << QPoint(700, 20);
    QTest::newRow("above the top") << QRect(10, -30, 100, 50) << QPoint(10, 0);
    QTest::newRow("below the bottom") << QRect(10, 580, 100, 50) << QPoint(10, 550);
    QTest::newRow("larger than the area") << QRect(50, 50, 1000, 700) << QPoint(0, 0);
}

void TestWindowPlaces::keepInside() {
    QFETCH(QRect, window);
    QFETCH(QPoint, place);
    // Only the new top-left point is compared; the window keeps its size.
    QCOMPARE(KeepInside(window, QSize(800, 600)), place);
}

// A 200×100 palette in an 800×600 area lines up at x 800 - 200 = 600. Each row lists the palettes
// already placed, in no particular order. In "below two" the lower one ends at 100 + 120 = 220. In
// "into a gap" the 150 rows between 50 and 200 hold 100, so the palette takes y 50. In "edge full"
// 300 + 250 = 550 leaves 50 rows, fewer than 100, so the palette goes back to the top.
void TestWindowPlaces::alongRightEdge_data() {
    QTest::addColumn<QList<QRect>>("others");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("first") << QList<QRect>{} << QPoint(600, 0);
    QTest::newRow("below one") << QList<QRect>{QRect(600, 0, 200, 100)} << QPoint(600, 100);
    QTest::newRow("below two") << QList<QRect>{QRect(650, 100, 150, 120), QRect(600, 0, 200, 100)} << QPoint(600, 220);
    QTest::newRow("into a gap") << QList<QRect>{QRect(600, 0, 200, 50), QRect(600, 200, 200, 100)} << QPoint(600, 50);
    QTest::newRow("elsewhere does not count") << QList<QRect>{QRect(0, 0, 300, 300)} << QPoint(600, 0);
    QTest::newRow("edge full: the top") << QList<QRect>{QRect(600, 0, 200, 300), QRect(600, 300, 200, 250)}
                                        << QPoint(600, 0);
}

void TestWindowPlaces::alongRightEdge() {
    QFETCH(QList<QRect>, others);
    QFETCH(QPoint, place);
    // Every row places the same 200×100 window in the same 800×600 area.
    QCOMPARE(AlongRightEdge(QSize(200, 100), QSize(800, 600), others), place);
}

// The step is 20, as cascade passes it. With three windows each one is 800 - 2·20 = 760 by 600 -
// 2·20 = 560 and moves 20 further than the one before. A single window gets the whole area, and no
// windows give an empty list.
void TestWindowPlaces::cascade_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QRect>>("places");
    QTest::newRow("none") << 0 << QList<QRect>{};
    QTest::newRow("one fills the area") << 1 << QList<QRect>{QRect(0, 0, 800, 600)};
    QTest::newRow("three") << 3
                           << QList<QRect>{QRect(0, 0, 760, 560), QRect(20, 20, 760, 560), QRect(40, 40, 760, 560)};
    // 600 / 3 / 20 + 1 = 11 steps fit; the twelfth starts at the corner again.
    QTest::newRow("twelve") << 12 << [] {
        QList<QRect> r;
        for (int i = 0; i < 12; ++i)
            r << QRect(20 * (i % 11), 20 * (i % 11), 600, 400);
        return r;
    }();
}

void TestWindowPlaces::cascade() {
    QFETCH(int, count);
    QFETCH(QList<QRect>, places);
    const QList<QRect> got = CascadePlaces(count, QSize(800, 600), 20);
    QCOMPARE(got, places);
    // Besides matching the rows, every returned rectangle must lie within the area.
    // QRect::contains counts the edges, so a rectangle equal to the area passes.
    for (const QRect& r : got)
        QVERIFY(QRect(0, 0, 800, 600).contains(r));
}

// Only geometry is tested, so no application object is created.
QTEST_APPLESS_MAIN(TestWindowPlaces)
#include "tst_windowplaces.moc"
