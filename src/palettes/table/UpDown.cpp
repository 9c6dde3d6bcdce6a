/*
 * A two-button counter: each click, held repeat or Up/Down key calls Step, which clamps the
 * position and then calls onClick.
 */
#include "palettes/table/UpDown.h"

#include <QKeyEvent>
#include <QToolButton>

namespace larkspur {

TUpDown::TUpDown(int min, int max, int position, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), position_(position) {
    setFocusPolicy(Qt::StrongFocus);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // The arrows never take the focus, so key handling stays with this widget.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

// Clamping here calls no onClick; only Step notifies the owner.
void TUpDown::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void TUpDown::Step(int delta) {
    SetPosition(position_ + delta);
    if (onClick)
        onClick();
}

void TUpDown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        Step(1);
    else if (event->key() == Qt::Key_Down)
        Step(-1);
    else
        QWidget::keyPressEvent(event);
}

void TUpDown::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The down button takes the odd pixel: at a height of 21, up gets 10 and down gets 11.
    down_->setGeometry(0, half, width(), height() - half);
}

} // namespace larkspur
