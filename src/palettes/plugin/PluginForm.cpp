/*
 * Builds the plug-in palette: a type combo filled from the definition file, a source path with a
 * browse button, and ten parameter rows in a scroll box. Choosing a type reloads the dialog filter
 * and the row names, and it clears the path and every row. Insert gathers all rows and hands the
 * composed EMBED tag, with an empty rear, to the host to wrap the selection. FormCreate makes the
 * definitions object and FormClose releases it.
 */
#include "palettes/plugin/PluginForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "insert/LinkPath.h"
#include "palettes/PaletteHost.h"
#include "platform/FontFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace larkspur {

QPointer<TPluginForm> PluginForm;

void TPluginForm::Open(TFrameForm& frame) {
    ShowPalette<TPluginForm>(PluginForm, frame, [&frame] { return new TPluginForm(frame); });
}

TPluginForm::TPluginForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("プラグインパレット"), QStringLiteral("ParettePlugin"), QSize(359, 163)) {
    setObjectName(QStringLiteral("PluginForm"));
    QWidget* c = Client();
    Label2 = new QLabel(QStringLiteral("↓ファイルの種類(&G)"), c);
    Label2->setGeometry(4, 4, 130, 16);
    ComboGroup = new QComboBox(c);
    ComboGroup->setObjectName(QStringLiteral("ComboGroup"));
    ComboGroup->setGeometry(4, 21, 128, 22);
    Label2->setBuddy(ComboGroup);
    Label1 = new QLabel(QStringLiteral("↓&SRC"), c);
    Label1->setGeometry(4, 48, 128, 16);
    EditPath = new QLineEdit(c);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setGeometry(4, 65, 128, 21);
    Label1->setBuddy(EditPath);
    CheckBoxRelative = new QCheckBox(QStringLiteral("相対(&R)"), c);
    CheckBoxRelative->setGeometry(4, 91, 64, 20);
    ButtonPath = new QPushButton(QStringLiteral("参照(&C)..."), c);
    ButtonPath->setGeometry(68, 90, 64, 22);
    InsButton = new QPushButton(QStringLiteral("挿入(&I)"), c);
    InsButton->setObjectName(QStringLiteral("InsButton"));
    InsButton->setGeometry(4, 134, 128, 25);
    for (QPushButton* b : {ButtonPath, InsButton})
        b->setAutoDefault(false);

    // The inner area is 200 × 200: ten rows at 20 pixels each.
    QWidget* rows = AddRowScrollBox(ScrollBox, QRect(136, 5, 220, 153), QSize(200, 20 * kRows));
    for (int k = 0; k < kRows; ++k) {
        CheckBoxParam[k] = new QCheckBox(rows);
        CheckBoxParam[k]->setGeometry(0, 20 * k, 120, 20);
        EditParam[k] = new QLineEdit(rows);
        EditParam[k]->setGeometry(120, 20 * k, 80, 20);
    }

    // activated is emitted only by the user's choice, so FormCreate calls ComboGroupChange itself
    // for the first type.
    connect(ComboGroup, &QComboBox::activated, this, &TPluginForm::ComboGroupChange);
    ConnectClick(ButtonPath, [this] { ButtonPathClick(); });
    ConnectClick(InsButton, [this] { InsButtonClick(); });
    FitToFont(Client());
    // Must run after the rows exist, because ComboGroupChange writes into every row.
    FormCreate();
    ComboGroup->setFocus();
}

TPluginForm::~TPluginForm() = default;

void TPluginForm::FormCreate() {
    // The definition file's path is read from the settings each time a palette is made.
    PluginIni = std::make_unique<PluginDefinitions>(Host().Settings().PluginPath);
    ComboGroup->clear();
    ComboGroup->addItems(PluginIni->Types());
    // The first type is selected when there is one. With an empty list the index stays -1, and the
    // filter and rows are loaded for that index.
    ComboGroup->setCurrentIndex(ComboGroup->count() > 0 ? 0 : -1);
    ComboGroupChange();
}

void TPluginForm::ComboGroupChange() {
    const int n = ComboGroup->currentIndex();
    // With no type the name is empty, so the filter is "|" followed by whatever the section for -1
    // gives.
    filter_ = PluginIni->Filter(n, n >= 0 ? ComboGroup->currentText() : QString());
    EditPath->clear();
    // The names are kept as read, for the tag. Only the captions get "&" doubled, so that "A&B"
    // shows as A&B rather than as a mnemonic.
    names_ = PluginIni->Params(n);
    const auto& params = names_;
    for (int k = 0; k < kRows; ++k) {
        CheckBoxParam[k]->setText(QString(params[k]).replace(u'&', QStringLiteral("&&")));
        CheckBoxParam[k]->setChecked(false);
        EditParam[k]->clear();
        // A row without a name is unticked and disabled, so the user can never tick it into the
        // tag.
        const bool used = !params[k].isEmpty();
        CheckBoxParam[k]->setEnabled(used);
        EditParam[k]->setEnabled(used);
    }
    // Scrolls back to the first row after a type change.
    ScrollBox->ensureVisible(0, 0);
}

void TPluginForm::ButtonPathClick() {
    auto chosen = OpenDialogPath.Run(Host().GetUi(), this, {filter_}, Host().DocumentFileName());
    if (chosen)
        EditPath->setText(ChosenFilePath(CheckBoxRelative->isChecked(), Host().DocumentFileName(), chosen->fileName));
}

void TPluginForm::InsButtonClick() {
    std::vector<PluginParam> params;
    for (int k = 0; k < kRows; ++k)
        params.push_back({names_[k], CheckBoxParam[k]->isChecked(), EditParam[k]->text()});
    Host().SetTagPair(ComposeEmbed(EditPath->text(), params, Host().Settings().UseSmall), QString());
    Host().WrapSelection();
}

void TPluginForm::FormClose() {
    // Releases the definitions and clears the global, so the next Open builds a fresh palette that
    // rereads the file.
    PluginIni.reset();
    PluginForm = nullptr;
}

} // namespace larkspur
