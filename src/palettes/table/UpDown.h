// TUpDown: a pair of arrow buttons that move a position by one within a
// range, without wrapping. Holding a button or the Up/Down key repeats; at a
// limit the position stays. Not attached to any edit: `onClick` runs after
// each step (also at a limit) so that its owner can show the position.
#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace larkspur {

class TUpDown : public QWidget {
public:
    TUpDown(int min, int max, int position, QWidget* parent = nullptr);

    int Position() const { return position_; }
    void SetPosition(int position);
    void Step(int delta);
    std::function<void()> onClick;

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int min_, max_, position_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace larkspur
