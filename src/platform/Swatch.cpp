/*
 * Builds swatches and recolours them through the Window role of their own palette, which
 * autoFillBackground paints, and keeps a colour dialog's last pick between runs.
 */
#include "platform/Swatch.h"

#include <QFrame>

namespace larkspur {

QFrame* MakeSwatch(QWidget* parent, const QRect& geometry, const QColor& color) {
    auto* swatch = new QFrame(parent);
    swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    swatch->setLineWidth(1);
    swatch->setGeometry(geometry);
    swatch->setAutoFillBackground(true);
    // Setting the colour through the palette gives a swatch one way of being read back,
    // SwatchColor.
    SetSwatchColor(swatch, color);
    return swatch;
}

void SetSwatchColor(QFrame* swatch, const QColor& color) {
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, color);
    swatch->setPalette(pal);
}

QColor SwatchColor(const QFrame* swatch) { return swatch->palette().color(QPalette::Window); }

std::optional<QColor> RememberingColorDialog::Run(Ui& ui, QWidget* owner) {
    auto color = ui.ColorDialog(owner, last_);
    // A cancelled dialog keeps the previous colour for the next run.
    if (color)
        last_ = *color;
    return color;
}

} // namespace larkspur
