// Forms placed by hand, fitted to the font they are drawn with.
//
// The palettes and dialogs give their controls' places in design pixels: the
// pixels of a screen where a line of text is 14 pixels high and a full-width
// character 12 wide (a 9-point font at 96 dpi). The Japanese fonts of a Linux
// desktop draw taller lines than that (Japanese glyphs come from a fallback
// font with a larger ascent), and at 120 dpi everything is larger again, so
// each form scales its design once it is built: every place by the ratio of
// the real text line to the design's, every width by the ratio of the real
// full-width character to the design's.
#pragma once

#include <QRect>
#include <QSize>

class QFont;
class QWidget;

namespace larkspur {

// The height of a line of text in `font` that mixes Latin and Japanese
// letters: the fallback font that draws the Japanese ones counts too.
int TextLineHeight(const QFont& font);

struct DesignScale {
    double x = 1.0;
    double y = 1.0;
    QRect Map(const QRect& design) const;
    QSize Map(const QSize& design) const;
    int MapY(int design) const;
};

// The scale from design pixels to the pixels of `font` (never below 1).
DesignScale ScaleFor(const QFont& font);

// Scales the places of every control below `root` that is placed by hand
// (children of plain widgets and group boxes that no layout manages), and
// every fixed size among them and of `root` itself. Call once, after the
// form is built.
void FitToFont(QWidget* root);

} // namespace larkspur
