// The named colours as list items, drawn as the RGB palette and its list
// editor show them: an 8 x 8 swatch with a one-pixel highlight border, the
// name after it, in rows 16 pixels high.
#pragma once

#include "palettes/rgb/ColorMix.h"

#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemModel;

namespace larkspur {

constexpr int kColorRole = Qt::UserRole; // the entry's colour value

class ColorItemDelegate : public QStyledItemDelegate {
public:
    // `drawnSelected` runs with the colour of every entry drawn in the
    // selected state (the palette follows it; the editor passes nothing).
    explicit ColorItemDelegate(QObject* parent, std::function<void(quint32)> drawnSelected = {});

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<void(quint32)> drawnSelected_;
};

// The entries of a model holding named colours (its first column), and a
// model's entries replaced by a list.
QList<NamedColor> ColorItems(const QAbstractItemModel& model);
void SetColorItems(QAbstractItemModel& model, const QList<NamedColor>& list);

} // namespace larkspur

#include <QComboBox>

namespace larkspur {

// A drop-down list of named colours whose closed box draws its current entry
// the way the list does (swatch and name, selected while it has the focus).
class ColorComboBox : public QComboBox {
public:
    explicit ColorComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace larkspur
