// Where the windows inside the main window go: pure geometry over the size
// of the MDI area, testable without a window.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace larkspur {

// The top-left corner that keeps `window` inside an area of size `room`: a
// window larger than the area keeps its top-left corner in it.
QPoint KeepInside(const QRect& window, const QSize& room);

// A palette's first place: against the right edge of the area, at the top,
// or below the palettes (`others`) that already stand along that edge;
// at the top when the edge is full.
QPoint AlongRightEdge(const QSize& palette, const QSize& room, const QList<QRect>& others);

// The places of `count` document windows cascaded from the top-left corner,
// each `step` pixels right of and below the one before, all of one size that
// leaves room for the steps; the cascade starts again at the corner where a
// window would leave the area.
QList<QRect> CascadePlaces(int count, const QSize& room, int step);

} // namespace larkspur
