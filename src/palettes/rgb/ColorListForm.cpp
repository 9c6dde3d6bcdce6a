/*
 * Shows the RGB palette's named colours in a list painted by ColorItemDelegate. The user can move
 * the selected entry up or down or delete it. The list is filled from the palette's ColorList when
 * the dialog is built. Edits stay in the list widget until OK, which writes the list back through
 * SetColorList; Cancel rejects without writing anything.
 */
#include "palettes/rgb/ColorListForm.h"

#include "palettes/rgb/ColorListItems.h"
#include "palettes/rgb/RgbForm.h"
#include "platform/FontFit.h"
#include "platform/ListKeys.h"

#include <QListWidget>
#include <QPushButton>

namespace larkspur {

TFormColorList::TFormColorList(TForm16& palette) : QDialog(&palette), palette_(palette) {
    setWindowTitle(QStringLiteral("色リスト"));
    // Only a title is shown, with no close or other title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Wider than the classic 154 pixels, so that Japanese colour names show
    // whole beside their swatches.
    setFixedSize(214, 207);
    ListBoxColor = new QListWidget(this);
    ListBoxColor->setObjectName(QStringLiteral("ListBoxColor"));
    ListBoxColor->setGeometry(4, 4, 148, 199);
    ListBoxColor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxColor->setItemDelegate(new ColorItemDelegate(ListBoxColor));
    ListBoxColor->setUniformItemSizes(true);
    SelectOnFirstMove(ListBoxColor);
    ButtonUp = new QPushButton(QStringLiteral("↑&Up"), this);
    ButtonUp->setGeometry(156, 4, 54, 24);
    ButtonDown = new QPushButton(QStringLiteral("↓&Down"), this);
    ButtonDown->setGeometry(156, 32, 54, 24);
    ButtonDel = new QPushButton(QStringLiteral("削除(&R)"), this);
    ButtonDel->setGeometry(156, 60, 54, 24);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setGeometry(156, 151, 54, 24);
    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel->setGeometry(156, 179, 54, 24);
    // No button becomes the default when it takes focus.
    for (QPushButton* b : {ButtonUp, ButtonDown, ButtonDel, ButtonOK, ButtonCancel})
        b->setAutoDefault(false);
    connect(ButtonUp, &QPushButton::clicked, this, &TFormColorList::ButtonUpClick);
    connect(ButtonDown, &QPushButton::clicked, this, &TFormColorList::ButtonDownClick);
    connect(ButtonDel, &QPushButton::clicked, this, &TFormColorList::ButtonDelClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormColorList::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormColorList::ButtonCancelClick);
    FitToFont(this);
    FormCreate();
    ListBoxColor->setFocus();
}

void TFormColorList::FormCreate() { SetColorItems(*ListBoxColor->model(), palette_.ColorList()); }

// Takes the later row out and inserts it at the earlier index, which is a swap only for
// neighbours. For example, swap(3, 2) moves row 3 to 2, and the old row 2 becomes row 3.
void TFormColorList::swap(int a, int b) {
    QListWidgetItem* upper = ListBoxColor->takeItem(std::max(a, b));
    ListBoxColor->insertItem(std::min(a, b), upper);
}

void TFormColorList::ButtonUpClick() {
    const int i = ListBoxColor->currentRow();
    // Acts only on a current row that is also selected. Row 0 cannot go up, and the test on i
    // comes first, so currentItem is not null when it is used.
    if (i <= 0 || !ListBoxColor->currentItem()->isSelected())
        return;
    swap(i, i - 1);
    ListBoxColor->setCurrentRow(i - 1);
}

void TFormColorList::ButtonDownClick() {
    // The last row, count - 1, cannot move down. The check i < 0 also covers an empty list.
    const int i = ListBoxColor->currentRow();
    if (i < 0 || i >= ListBoxColor->count() - 1 || !ListBoxColor->currentItem()->isSelected())
        return;
    swap(i, i + 1);
    ListBoxColor->setCurrentRow(i + 1);
}

void TFormColorList::ButtonDelClick() {
    const int i = ListBoxColor->currentRow();
    if (i < 0 || !ListBoxColor->currentItem()->isSelected())
        return;
    // takeItem hands ownership of the item to the caller, so it is deleted here.
    delete ListBoxColor->takeItem(i);
    // Nothing stays selected after a deletion.
    ListBoxColor->setCurrentRow(-1);
}

void TFormColorList::ButtonOKClick() {
    // Names and values are read back in the list's current order.
    palette_.SetColorList(ColorItems(*ListBoxColor->model()));
    accept();
}

void TFormColorList::ButtonCancelClick() { reject(); }

} // namespace larkspur
