/*
 * Builds the image palette. Browsing puts the chosen file's path into SRC, relative to the
 * document when that box is ticked. When both size boxes are ticked, it also reads the image's
 * pixel size with ImgSize into WIDTH and HEIGHT. OK composes an IMG tag from the fields and hands
 * it to the host as a pair with an empty rear, then wraps the selection. ImgForm points at the
 * open palette, and FormClose clears it.
 */
#include "palettes/img/ImgForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "insert/LinkPath.h"
#include "palettes/PaletteHost.h"
#include "palettes/img/ImgComposition.h"
#include "palettes/img/ImgSize.h"
#include "platform/AppError.h"
#include "platform/FontFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace larkspur {

QPointer<TImgForm> ImgForm;

// A description, a bar, then semicolon-separated patterns; the extensions are the ones
// ImageFormatOf recognises.
const QString TImgForm::kImageFilter =
    QStringLiteral("WWW画像ファイル|*.gif;*.xbm;*.jpeg;*.jpg;*.jpe;*.jfif;*.png;*.webp;*.svg;*.avif");

void TImgForm::Open(TFrameForm& frame) {
    ShowPalette<TImgForm>(ImgForm, frame, [&frame] { return new TImgForm(frame); });
}

TImgForm::TImgForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("画像パレット"), QStringLiteral("ParetteImg"), QSize(206, 162)) {
    setObjectName(QStringLiteral("ImgForm"));
    QWidget* c = Client();
    Label3 = new QLabel(QStringLiteral("&SRC"), c);
    Label3->setGeometry(4, 7, 30, 16);
    SRCEdit = new QLineEdit(c);
    SRCEdit->setObjectName(QStringLiteral("SRCEdit"));
    SRCEdit->setGeometry(34, 5, 112, 20);
    Label3->setBuddy(SRCEdit);
    ButtonFile = new QPushButton(QStringLiteral("参照(&C)"), c);
    ButtonFile->setGeometry(150, 4, 52, 22);
    CheckBoxRelativePath = new QCheckBox(QStringLiteral("↑相対パスを使う(&R)"), c);
    CheckBoxRelativePath->setGeometry(34, 27, 168, 20);

    GroupBox2 = new QGroupBox(QStringLiteral("画像サイズ"), c);
    GroupBox2->setGeometry(4, 48, 198, 66);
    SizeCheckBox = new QCheckBox(QStringLiteral("指定(&D)"), GroupBox2);
    SizeCheckBox->setGeometry(6, 18, 76, 20);
    SizeCheckBox->setChecked(true);
    AutoSizeCheckBox = new QCheckBox(QStringLiteral("参照時に自動(&I)"), GroupBox2);
    AutoSizeCheckBox->setGeometry(84, 18, 110, 20);
    // Both boxes start ticked, so browsing fills the size fields until one of them is cleared.
    AutoSizeCheckBox->setChecked(true);
    Label4 = new QLabel(QStringLiteral("&WIDTH"), GroupBox2);
    Label4->setGeometry(6, 43, 44, 16);
    // WIDTH and HEIGHT are free text and go into the tag exactly as typed; each holds "0" until a
    // size is read or typed.
    Width = new QLineEdit(QStringLiteral("0"), GroupBox2);
    Width->setObjectName(QStringLiteral("Width"));
    Width->setGeometry(50, 41, 44, 20);
    Label4->setBuddy(Width);
    Label5 = new QLabel(QStringLiteral("&HEIGHT"), GroupBox2);
    Label5->setGeometry(100, 43, 48, 16);
    Height = new QLineEdit(QStringLiteral("0"), GroupBox2);
    Height->setObjectName(QStringLiteral("Height"));
    Height->setGeometry(148, 41, 44, 20);
    Label5->setBuddy(Height);

    Label6 = new QLabel(QStringLiteral("付加オプション↓(&A)"), c);
    Label6->setGeometry(4, 118, 198, 16);
    OptionEdit = new QLineEdit(c);
    OptionEdit->setObjectName(QStringLiteral("OptionEdit"));
    OptionEdit->setGeometry(4, 137, 142, 21);
    Label6->setBuddy(OptionEdit);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), c);
    ButtonOK->setGeometry(150, 136, 52, 24);
    for (QPushButton* b : {ButtonFile, ButtonOK})
        b->setAutoDefault(false);

    ConnectClick(ButtonFile, [this] { ButtonFileClick(); });
    ConnectClick(ButtonOK, [this] { ButtonOKClick(); });
    SetTabChain({SRCEdit, ButtonFile, CheckBoxRelativePath, SizeCheckBox, AutoSizeCheckBox, Width, Height, OptionEdit,
                 ButtonOK});
    FitToFont(Client());
    SRCEdit->setFocus();
}

void TImgForm::ButtonFileClick() {
    ImgSize reader;
    // The document's file name is passed to the dialog and, below, to ChosenFilePath; a cancelled
    // dialog leaves every field as it was.
    auto chosen = OpenDialogImg.Run(Host().GetUi(), this, {kImageFilter}, Host().DocumentFileName());
    if (!chosen)
        return;
    // SRC is set before the size is read, so the path stays even when reading fails.
    SRCEdit->setText(ChosenFilePath(CheckBoxRelativePath->isChecked(), Host().DocumentFileName(), chosen->fileName));
    // "参照時に自動" lets the user keep sizes typed by hand while browsing.
    if (SizeCheckBox->isChecked() && AutoSizeCheckBox->isChecked()) {
        // A size that cannot be read is said in the status bar; the fields
        // keep what they held instead of a size of 0 × 0.
        bool read = true;
        try {
            reader.ReadSize(chosen->fileName);
        } catch (const AppError&) {
            read = false;
        }
        // A thrown AppError and a width or height of 0 or less are both treated as unreadable.
        if (!read || reader.GetWidth() <= 0 || reader.GetHeight() <= 0) {
            Host().ShowStatusMessage(QStringLiteral("%1 の大きさを読み取れませんでした").arg(chosen->fileName));
            return;
        }
        Width->setText(QString::number(reader.GetWidth()));
        Height->setText(QString::number(reader.GetHeight()));
    }
}

void TImgForm::ButtonOKClick() {
    ImgOptions options;
    options.src = SRCEdit->text();
    options.size = SizeCheckBox->isChecked();
    options.width = Width->text();
    options.height = Height->text();
    options.option = OptionEdit->text();
    options.useSmall = Host().Settings().UseSmall;
    // IMG has no end tag, so the rear of the pair is empty and the whole tag goes in as the front.
    Host().SetTagPair(ComposeImg(options), QString());
    Host().WrapSelection();
}

// Clearing the global lets the next Open build a new palette.
void TImgForm::FormClose() { ImgForm = nullptr; }

} // namespace larkspur
