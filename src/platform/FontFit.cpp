/*
 * Scales forms laid out for a design font (12-pixel full-width characters, 14-pixel lines) to the
 * widget's actual font. ScaleFor derives horizontal and vertical factors, each at least 1.
 * FitToFont resizes a fixed-size root and walks its children recursively, moving those that a
 * hand-placing parent positions outside any layout; children of fixed size keep a fixed, scaled
 * size.
 */
#include "platform/FontFit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace larkspur {

namespace {
constexpr double kDesignLine = 14.0;
constexpr double kDesignFullWidth = 12.0;

int scaled(int value, double factor) { return int(std::lround(value * factor)); }

// Widgets whose children the form itself places: plain widgets (the
// client area, tab pages, the rows of a scroll box) and group boxes.
bool placesChildrenByHand(const QWidget* w) {
    // The exact QWidget class is required, so subclasses such as QFrame are left out; dialogs and
    // group boxes count.
    return w->metaObject() == &QWidget::staticMetaObject || qobject_cast<const QGroupBox*>(w) || w->inherits("QDialog");
}

void scaleChildren(QWidget* parent, const DesignScale& scale) {
    const bool byHand = placesChildrenByHand(parent);
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        // A child in the parent's layout is placed by that layout, so only the others are moved;
        // every child is still descended into.
        const bool managed = parent->layout() && parent->layout()->indexOf(child) >= 0;
        if (byHand && !managed) {
            const QRect place = scale.Map(child->geometry());
            if (child->minimumSize() == child->maximumSize())
                child->setFixedSize(place.size());
            child->setGeometry(place);
        }
        scaleChildren(child, scale);
    }
}
} // namespace

int TextLineHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    // The sample with Latin, kanji and kana catches fallback glyphs taller than the main font's
    // own height.
    return std::max(metrics.height(), metrics.size(0, QStringLiteral("Ag漢あ")).height());
}

QRect DesignScale::Map(const QRect& design) const {
    const int left = scaled(design.left(), x);
    const int top = scaled(design.top(), y);
    // Edges are scaled, not sizes, so that neighbours stay neighbours.
    return QRect(QPoint(left, top), QPoint(scaled(design.right() + 1, x) - 1, scaled(design.bottom() + 1, y) - 1));
}

QSize DesignScale::Map(const QSize& design) const {
    return QSize(scaled(design.width(), x), scaled(design.height(), y));
}

int DesignScale::MapY(int design) const { return scaled(design, y); }

DesignScale ScaleFor(const QFont& font) {
    const QFontMetrics metrics(font);
    DesignScale scale;
    // U+3042 is a full-width kana; an advance of 18 px gives x = 1.5.
    scale.x = std::max(1.0, metrics.horizontalAdvance(QChar(0x3042)) / kDesignFullWidth);
    scale.y = std::max(1.0, TextLineHeight(font) / kDesignLine);
    return scale;
}

void FitToFont(QWidget* root) {
    const DesignScale scale = ScaleFor(root->font());
    // Only a fixed-size root is resized; a resizable one keeps its size.
    if (root->minimumSize() == root->maximumSize())
        root->setFixedSize(scale.Map(root->minimumSize()));
    scaleChildren(root, scale);
}

} // namespace larkspur
