/*
 * Paints each colour entry as a swatch and its name, for list views and for ColorComboBox, and
 * converts between a model's rows and a QList<NamedColor>. Each entry keeps its name in the
 * display role and its colour value in kColorRole. The delegate can report, through a callback,
 * the value of each entry it draws as selected.
 */
#include "palettes/rgb/ColorListItems.h"

#include "platform/FontFit.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStylePainter>
#include <algorithm>

namespace larkspur {

// drawnSelected may be empty; paint then skips the call.
ColorItemDelegate::ColorItemDelegate(QObject* parent, std::function<void(quint32)> drawnSelected)
    : QStyledItemDelegate(parent), drawnSelected_(std::move(drawnSelected)) {}

void ColorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    const int h = r.height();
    // An entry without a kColorRole value reads as 0.
    const quint32 value = index.data(kColorRole).toUInt();
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // The swatch: (left + 4, top + 4) to (left + h - 4, bottom - 4) in the
    // highlight colour, one pixel inside it the entry's colour.
    const QRect square(r.left() + 4, r.top() + 4, h - 8, h - 8);
    // With h = 16, the highlight square is 8 × 8 and the colour inside it is 6 × 6.
    painter->fillRect(square, pal.color(QPalette::Highlight));
    painter->fillRect(square.adjusted(1, 1, -1, -1), ColorFromValue(value));
    // Runs on every repaint of a selected item, not once for each change of selection.
    if (selected && drawnSelected_)
        drawnSelected_(value);
    // The name at (left + h, top + 2) on an opaque background.
    const QString name = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(option.font);
    // The box is the name's width plus 2 pixels; its background fill is cut to the item's
    // rectangle.
    const QRect text(r.left() + h, r.top() + 2, metrics.horizontalAdvance(name) + 2, TextLineHeight(option.font));
    painter->fillRect(text.intersected(r), pal.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setFont(option.font);
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Clipping to the item keeps a long name from drawing past it.
    painter->setClipRect(r);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    // A one-pixel frame in the window colour around the item.
    painter->setPen(pal.color(QPalette::Base));
    painter->setBrush(Qt::NoBrush);
    // Shrunk by one pixel, so that the frame's right and bottom edges fall inside r.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->restore();
}

QSize ColorItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString name = index.data(Qt::DisplayRole).toString();
    // 16 pixels, or the text's line and two pixels above and below it when
    // the font draws taller lines.
    const int h = std::max(16, TextLineHeight(option.font) + 4);
    return {h + QFontMetrics(option.font).horizontalAdvance(name) + 4, h};
}

QList<NamedColor> ColorItems(const QAbstractItemModel& model) {
    QList<NamedColor> list;
    list.reserve(model.rowCount());
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex index = model.index(i, 0);
        list.append({index.data(Qt::DisplayRole).toString(), index.data(kColorRole).toUInt()});
    }
    return list;
}

void SetColorItems(QAbstractItemModel& model, const QList<NamedColor>& list) {
    // Clears the model first, so the list replaces the rows rather than adding to them.
    model.removeRows(0, model.rowCount());
    model.insertRows(0, int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        const QModelIndex index = model.index(i, 0);
        model.setData(index, list[i].name, Qt::DisplayRole);
        model.setData(index, list[i].value, kColorRole);
    }
}

// Draws the combo's frame with its text and icon cleared, then has the item delegate paint the
// current entry into a 16-pixel strip centred in the edit field.
void ColorComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox box;
    initStyleOption(&box);
    box.currentText.clear();
    box.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, box);
    // With no current entry, only the empty frame is drawn.
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, this);
    QStyleOptionViewItem item;
    item.initFrom(this);
    // An edit field 20 pixels high puts the strip at its top + 2.
    item.rect = QRect(field.left(), field.top() + (field.height() - 16) / 2, field.width(), 16);
    item.font = font();
    item.state = QStyle::State_Enabled;
    // A focused box draws its entry as selected.
    if (hasFocus())
        item.state |= QStyle::State_Selected;
    itemDelegate()->paint(&painter, item, model()->index(currentIndex(), modelColumn()));
}

} // namespace larkspur
