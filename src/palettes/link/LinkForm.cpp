/*
 * Builds the link palette and wires its controls. The radio pair picks link or anchor mode, and
 * applyMode enables the fields of that mode. The two browse buttons fill in the path. Insert reads
 * every field into LinkOptions, composes the tag with ComposeLink, sets it on the host and asks
 * the host to wrap the selection. The global LinkForm holds the one open palette, and FormClose
 * clears it.
 */
#include "palettes/link/LinkForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "insert/LinkPath.h"
#include "palettes/PaletteHost.h"
#include "palettes/link/LinkComposition.h"
#include "platform/FontFit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace larkspur {

// Null while no link palette is open; Open passes it to ShowPalette together with a factory for a
// new palette.
QPointer<TLinkForm> LinkForm;

void TLinkForm::Open(TFrameForm& frame) {
    ShowPalette<TLinkForm>(LinkForm, frame, [&frame] { return new TLinkForm(frame); });
}

TLinkForm::TLinkForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("リンクパレット"), QStringLiteral("ParetteLink"), QSize(282, 103)) {
    setObjectName(QStringLiteral("LinkForm"));
    QWidget* c = Client();
    RadioButtonHREF = new QRadioButton(QStringLiteral("&HREF"), c);
    RadioButtonHREF->setGeometry(4, 4, 62, 20);
    Label1 = new QLabel(QStringLiteral("&PATH"), c);
    Label1->setGeometry(68, 6, 36, 16);
    EditPath = new QLineEdit(c);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setGeometry(106, 4, 172, 20);
    Label1->setBuddy(EditPath);
    CheckBoxRelativePath = new QCheckBox(QStringLiteral("相対パスで指定する(&R)↑"), c);
    CheckBoxRelativePath->setGeometry(4, 27, 192, 20);
    ButtonPath = new QPushButton(QStringLiteral("参照(&C)..."), c);
    ButtonPath->setGeometry(200, 26, 78, 22);

    RadioButtonName = new QRadioButton(QStringLiteral("&NAME"), c);
    RadioButtonName->setGeometry(4, 53, 62, 20);
    Label2 = new QLabel(QStringLiteral("&Jump先"), c);
    Label2->setGeometry(68, 55, 44, 16);
    EditJump = new QLineEdit(c);
    EditJump->setObjectName(QStringLiteral("EditJump"));
    EditJump->setGeometry(114, 53, 82, 20);
    Label2->setBuddy(EditJump);
    ButtonURL = new QPushButton(QStringLiteral("&URL"), c);
    ButtonURL->setGeometry(200, 52, 78, 22);

    Label3 = new QLabel(QStringLiteral("他の&Option"), c);
    Label3->setGeometry(4, 81, 66, 16);
    EditOption = new QLineEdit(c);
    EditOption->setObjectName(QStringLiteral("EditOption"));
    EditOption->setGeometry(72, 79, 124, 20);
    Label3->setBuddy(EditOption);
    ButtonInsert = new QPushButton(QStringLiteral("挿入(&I)"), c);
    ButtonInsert->setGeometry(200, 77, 78, 24);
    // None of the three buttons becomes the default button when it takes focus.
    for (QPushButton* b : {ButtonPath, ButtonURL, ButtonInsert})
        b->setAutoDefault(false);

    // HREF starts checked, so the applyMode call below enables the path field and both buttons and
    // disables the jump field.
    RadioButtonHREF->setChecked(true);
    // clicked is emitted only by the user, not by setChecked, which is why the constructor calls
    // applyMode itself after wiring.
    connect(RadioButtonHREF, &QRadioButton::clicked, this, &TLinkForm::RadioButtonHREFClick);
    connect(RadioButtonName, &QRadioButton::clicked, this, &TLinkForm::RadioButtonNameClick);
    ConnectClick(ButtonPath, [this] { ButtonPathClick(); });
    ConnectClick(ButtonURL, [this] { ButtonURLClick(); });
    ConnectClick(ButtonInsert, [this] { ButtonInsertClick(); });
    SetTabChain({RadioButtonHREF, EditPath, CheckBoxRelativePath, ButtonPath, RadioButtonName, EditJump, ButtonURL,
                 EditOption, ButtonInsert});
    applyMode();
    FitToFont(Client());
    EditPath->setFocus();
}

// EditOption and ButtonInsert are left enabled in both modes. Only the path side and the jump
// field change.
void TLinkForm::applyMode() {
    const bool href = RadioButtonHREF->isChecked();
    ButtonPath->setEnabled(href);
    ButtonURL->setEnabled(href);
    EditPath->setEnabled(href);
    EditJump->setEnabled(RadioButtonName->isChecked());
}

void TLinkForm::RadioButtonHREFClick() { applyMode(); }
void TLinkForm::RadioButtonNameClick() { applyMode(); }

// The dialog starts from the document's file name. The relative check box is read at the moment a
// file is chosen, so ticking it afterwards does not change a path already filled in.
void TLinkForm::ButtonPathClick() {
    auto chosen =
        OpenDialogPath.Run(Host().GetUi(), this, {QStringLiteral("全てのファイル|*.*")}, Host().DocumentFileName());
    if (chosen)
        EditPath->setText(
            ChosenFilePath(CheckBoxRelativePath->isChecked(), Host().DocumentFileName(), chosen->fileName));
}

// The path is taken from the chosen shortcut file. An empty result leaves the path as it was, so a
// file that yields no address changes nothing.
void TLinkForm::ButtonURLClick() {
    auto chosen = OpenDialogPath.Run(Host().GetUi(), this, {QStringLiteral("URLファイル(URLインポート)|*.url")},
                                     Host().DocumentFileName());
    if (!chosen)
        return;
    const QString url = ReadShortcutUrl(chosen->fileName);
    if (!url.isEmpty())
        EditPath->setText(url);
}

// Both text fields go into the options whatever the mode; ComposeLink uses only the one the mode
// picks. The pair is set on the host before WrapSelection is called.
void TLinkForm::ButtonInsertClick() {
    LinkOptions options;
    options.mode = RadioButtonName->isChecked() ? LinkMode::Name : LinkMode::Href;
    options.path = EditPath->text();
    options.jump = EditJump->text();
    options.option = EditOption->text();
    options.useSmall = Host().Settings().UseSmall;
    const TagPair pair = ComposeLink(options);
    Host().SetTagPair(pair.front, pair.rear);
    Host().WrapSelection();
}

// Clears the global, so the next Open makes a new palette instead of reaching this one.
void TLinkForm::FormClose() { LinkForm = nullptr; }

} // namespace larkspur
