/*
 * Builds the short-sentence palette: a category combo box, an OK button and a list of sentences.
 * FormCreate opens the sentence file, fills the combo box from GroupDef and selects the first
 * category. Each choice reloads the list from the section named "Group" followed by the category's
 * index. OK or a double click inserts the selected sentence as plain text through the host.
 * FormClose frees the file, and ComboBox1Change must only run while it exists.
 */
#include "palettes/text/TextForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "palettes/PaletteHost.h"
#include "platform/FontFit.h"
#include "platform/IniFile.h"
#include "platform/ListKeys.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace larkspur {

QPointer<TTextForm> TextForm;

void TTextForm::Open(TFrameForm& frame) {
    ShowPalette<TTextForm>(TextForm, frame, [&frame] { return new TTextForm(frame); });
}

// The client size is fixed at 376 by 138.
TTextForm::TTextForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("短文パレット"), QStringLiteral("ParetteSentence"), QSize(376, 138)) {
    setObjectName(QStringLiteral("TextForm"));
    QWidget* c = Client();
    Label1 = new QLabel(QStringLiteral("カテゴリ(&C)"), c);
    Label1->setGeometry(4, 8, 80, 16);
    ComboBox1 = new QComboBox(c);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(86, 5, 206, 22);
    ComboBox1->setMaxVisibleItems(20);
    Label1->setBuddy(ComboBox1);
    Button1 = new QPushButton(QStringLiteral("&OK"), c);
    Button1->setGeometry(298, 4, 74, 24);
    // The button does not become the default button while it has focus, so Enter is not taken from
    // the list.
    Button1->setAutoDefault(false);
    // One column as wide as the list; more sentences than fit continue in
    // further columns, reached by scrolling sideways.
    ListBox1 = new QListWidget(c);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(4, 32, 368, 102);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setTextElideMode(Qt::ElideRight);
    SelectOnFirstMove(ListBox1);
    // activated fires only on a user's choice, not when code sets the index, so FormCreate calls
    // ComboBox1Change itself. Choosing the same category again reloads it.
    connect(ComboBox1, &QComboBox::activated, this, &TTextForm::ComboBox1Change);
    ConnectClick(Button1, [this] { Button1Click(); });
    // A double click inserts, as OK does.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
    SetTabChain({ComboBox1, ListBox1, Button1});
    // The font is fitted before the grid size below is computed, so the column width and line
    // height match the fitted font. With a width of 368 and a frame width of 1, a column is 364
    // pixels wide.
    FitToFont(Client());
    // The palette's size is fixed, so is the width of a column; a row is a
    // line of text, Japanese glyphs included.
    ListBox1->setGridSize(
        QSize(ListBox1->width() - 2 * ListBox1->frameWidth() - 2, TextLineHeight(ListBox1->font()) + 2));
    FormCreate();
}

TTextForm::~TTextForm() = default;

void TTextForm::FormCreate() {
    TextIni = std::make_unique<IniFile>(Host().Settings().TextPath);
    ComboBox1->addItems(TextIni->ReadList(QStringLiteral("GroupDef")));
    ListBox1->clear();
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    // Focus goes to the combo box only when there is a category; with none, ComboBox1Change
    // focuses the list.
    ComboBox1Change();
    if (ComboBox1->currentIndex() >= 0)
        ComboBox1->setFocus();
}

void TTextForm::ComboBox1Change() {
    ListBox1->clear();
    // The category at position 2 reads section [Group2].
    const int n = ComboBox1->currentIndex();
    if (n < 0) {
        ListBox1->setFocus();
        return;
    }
    // Read from the file each time: edits on disk show at the next choice.
    ListBox1->addItems(TextIni->ReadList(QStringLiteral("Group") + QString::number(n)));
    // Nothing is selected after a reload, so OK reports an error until the user picks a sentence.
    ListBox1->setCurrentRow(-1);
}

void TTextForm::Button1Click() {
    // A current item can exist without being selected, so both conditions are checked.
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected()) {
        Host().GetUi().ShowMessage(this, QStringLiteral("何も選択されていません"));
        ListBox1->setFocus();
        return;
    }
    Host().InsertText(item->text());
}

void TTextForm::FormClose() {
    TextIni.reset();
    TextForm = nullptr;
}

} // namespace larkspur
