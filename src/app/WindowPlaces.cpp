/*
 * Computes window positions inside the MDI area from plain rectangles and sizes, with no window
 * and no shared state involved.
 */
#include "app/WindowPlaces.h"

#include <algorithm>

namespace larkspur {

QPoint KeepInside(const QRect& window, const QSize& room) {
    // Example: left 700 and width 200 in a room 800 wide gives min(700, 600) = 600; a window wider
    // than the room gets a negative limit, which is clamped to 0.
    const int x = std::max(0, std::min(window.left(), room.width() - window.width()));
    const int y = std::max(0, std::min(window.top(), room.height() - window.height()));
    return {x, y};
}

QPoint AlongRightEdge(const QSize& palette, const QSize& room, const QList<QRect>& others) {
    const int x = std::max(0, room.width() - palette.width());
    QList<int> tops{0};
    for (const QRect& r : others)
        tops << r.bottom() + 1;
    std::sort(tops.begin(), tops.end());
    for (int top : tops) {
        const QRect place(QPoint(x, top), palette);
        if (top > 0 && place.bottom() >= room.height())
            break;
        if (std::none_of(others.cbegin(), others.cend(), [&](const QRect& r) { return r.intersects(place); }))
            return place.topLeft();
    }
    return {x, 0};
}

QList<QRect> CascadePlaces(int count, const QSize& room, int step) {
    QList<QRect> places;
    if (count <= 0)
        return places;
    // As many steps as fit while a window keeps two thirds of the area.
    const int fits = std::max(1, std::min(room.width(), room.height()) / 3 / std::max(1, step) + 1);
    const int steps = std::min(count, fits);
    // Example: 10 windows in a 600 by 450 room with step 30 give fits = 450 / 3 / 30 + 1 = 6, so
    // steps = 6, each window is 450 by 300, and window 7 starts over at (0, 0).
    const QSize size(std::max(1, room.width() - (steps - 1) * step), std::max(1, room.height() - (steps - 1) * step));
    for (int i = 0; i < count; ++i) {
        const int k = i % steps;
        places << QRect(QPoint(k * step, k * step), size);
    }
    return places;
}

} // namespace larkspur
