/*
 * The table palette window: four radio buttons choose the kind, two counters set the row and
 * column spans, and OK wraps the host's selection. The counters hold the positions, and their
 * read-only edits only show them, updated from each counter's onClick. Button1Click reads the
 * edits' text, not the counters.
 */
#include "palettes/table/TableForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "palettes/PaletteHost.h"
#include "palettes/table/TableComposition.h"
#include "palettes/table/UpDown.h"
#include "platform/FontFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace larkspur {

QPointer<TTableForm> TableForm;

void TTableForm::Open(TFrameForm& frame) {
    ShowPalette<TTableForm>(TableForm, frame, [&frame] { return new TTableForm(frame); });
}

TTableForm::TTableForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("表定義"), QStringLiteral("ParetteTable"), QSize(208, 104)) {
    setObjectName(QStringLiteral("TableForm"));
    QWidget* c = Client();
    // The frame and the four buttons are siblings: the buttons belong to the
    // form and form one exclusive group.
    RadioGroup1 = new QGroupBox(QStringLiteral("内容"), c);
    RadioGroup1->setGeometry(4, 2, 88, 98);
    RadioButton1 = new QRadioButton(QStringLiteral("T&D"), c);
    RadioButton1->setGeometry(12, 20, 76, 18);
    RadioButton2 = new QRadioButton(QStringLiteral("T&H"), c);
    RadioButton2->setGeometry(12, 40, 76, 18);
    RadioButton3 = new QRadioButton(QStringLiteral("T&R"), c);
    RadioButton3->setGeometry(12, 60, 76, 18);
    RadioButton4 = new QRadioButton(QStringLiteral("&TABLE"), c);
    RadioButton4->setGeometry(12, 80, 76, 18);
    RadioButton1->setChecked(true);

    GroupBox1 = new QGroupBox(QStringLiteral("ｾﾙの大きさ"), c);
    GroupBox1->setGeometry(96, 2, 108, 66);
    // Builds one span row: a caption, a read-only edit, and a counter from 1 to 9999 that starts
    // at 1, matching the edit's "1".
    auto row = [&](QLabel*& label, const QString& caption, QLineEdit*& edit, TUpDown*& updown, int y) {
        label = new QLabel(caption, GroupBox1);
        label->setGeometry(8, y + 2, 18, 16);
        edit = new QLineEdit(QStringLiteral("1"), GroupBox1);
        edit->setGeometry(28, y, 52, 20);
        // The edit is read-only, so a span can change only through its counter, and the text stays
        // a number in range.
        edit->setReadOnly(true);
        updown = new TUpDown(1, 9999, 1, GroupBox1);
        updown->setGeometry(82, y, 18, 20);
    };
    row(Label1, QStringLiteral("縦"), Edit1, UpDown1, 18);
    row(Label2, QStringLiteral("横"), Edit2, UpDown2, 42);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    UpDown1->onClick = [this] { UpDown1Click(); };
    UpDown2->onClick = [this] { UpDown2Click(); };

    Button1 = new QPushButton(QStringLiteral("&OK"), c);
    Button1->setGeometry(96, 74, 108, 26);
    Button1->setAutoDefault(false);
    ConnectClick(Button1, [this] { Button1Click(); });
    SetTabChain({RadioButton1, UpDown1, UpDown2, Button1});
    FitToFont(Client());
    RadioButton1->setFocus();
}

void TTableForm::UpDown1Click() { Edit1->setText(QString::number(UpDown1->Position())); }
void TTableForm::UpDown2Click() { Edit2->setText(QString::number(UpDown2->Position())); }

void TTableForm::Button1Click() {
    // TD is the fallback when no other button is checked, which matches RadioButton1 being checked
    // at the start.
    TableKind kind = TableKind::Td;
    if (RadioButton2->isChecked())
        kind = TableKind::Th;
    else if (RadioButton3->isChecked())
        kind = TableKind::Tr;
    else if (RadioButton4->isChecked())
        kind = TableKind::Table;
    // The span texts are passed for every kind; ComposeTableTag writes them only for TD and TH.
    const TagPair pair = ComposeTableTag(kind, Edit1->text(), Edit2->text(), Host().Settings().UseSmall);
    Host().SetTagPair(pair.front, pair.rear);
    // The pair is set on the host first, and WrapSelection then puts it around the selection.
    Host().WrapSelection();
}

// Clears the switch's pointer so that the next Open creates a new palette.
void TTableForm::FormClose() { TableForm = nullptr; }

} // namespace larkspur
