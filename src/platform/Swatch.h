// Colour swatches and the colour dialog of forms that change colours: pieces
// that palettes and dialogs share.
#pragma once

#include "platform/Ui.h"

#include <QColor>
#include <QRect>
#include <optional>

class QFrame;
class QWidget;

namespace larkspur {

// A colour swatch: a panel with a lowered bevel filled with one colour.
QFrame* MakeSwatch(QWidget* parent, const QRect& geometry, const QColor& color);
void SetSwatchColor(QFrame* swatch, const QColor& color);
QColor SwatchColor(const QFrame* swatch);

// A colour dialog that is not preset with the colour being changed: it opens
// on the colour chosen in it last while its form lives (black at first).
class RememberingColorDialog {
public:
    std::optional<QColor> Run(Ui& ui, QWidget* owner);
    QColor Last() const { return last_; }

private:
    QColor last_ = Qt::black;
};

} // namespace larkspur
