/*
 * Builds the about dialog from fixed pixel rectangles inside a 285 by 154 window: the icon, the
 * name and version, a notice, a link label, an OK button and a read-only memo of palette versions.
 * The link label has no click signal of its own, so the dialog filters its events and opens the
 * page on a mouse release. After FitToFont runs, the memo's height is cut down to a whole number
 * of text lines. AboutBox is a guarded pointer to the dialog.
 */
#include "dialogs/AboutBox.h"

#include "app/Icons.h"
#include "platform/FontFit.h"
#include "platform/Shell.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace larkspur {

// QPointer turns null when the dialog is deleted, so a holder can test whether a box still exists.
QPointer<TAboutBox> AboutBox;

TAboutBox::TAboutBox(QWidget* owner, Shell& shell, const QUrl& page) : QDialog(owner), shell_(shell), page_(page) {
    setWindowTitle(QStringLiteral("Larkspur情報"));
    // Only a title and a close button: no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(285, 154);
    ProgramIcon = new QLabel(this);
    ProgramIcon->setGeometry(6, 6, 109, 81);
    ProgramIcon->setPixmap(larkspur::ProgramIcon().pixmap(64, 64));
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProductName = new QLabel(QStringLiteral("Larkspur Ver:2.43"), this);
    ProductName->setGeometry(122, 8, 158, 18);
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    Notice = new QLabel(QStringLiteral("© 2026 Larkspur の開発者"), this);
    Notice->setGeometry(122, 30, 158, 18);
    UrlLabel = new QLabel(this);
    UrlLabel->setGeometry(122, 52, 158, 18);
    // Plain text, so characters in the URL are never read as markup.
    UrlLabel->setTextFormat(Qt::PlainText);
    // Shows only the file name when the URL's path has one, so a page ending in index.html shows
    // just index.html; the tooltip always holds the full URL.
    UrlLabel->setText(page_.fileName().isEmpty() ? page_.toString() : page_.fileName());
    UrlLabel->setToolTip(page_.toString());
    QFont link = UrlLabel->font();
    link.setUnderline(true);
    UrlLabel->setFont(link);
    QPalette blue = UrlLabel->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    UrlLabel->setPalette(blue);
    UrlLabel->setCursor(Qt::PointingHandCursor);
    // The filter below turns a release on this label into opening the page.
    UrlLabel->installEventFilter(this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setGeometry(200, 72, 80, 24);
    // Default, so Enter closes the box wherever the focus is.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    MemoVer = new QPlainTextEdit(this);
    MemoVer->setGeometry(6, 100, 273, 48);
    MemoVer->setReadOnly(true);
    MemoVer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoVer->setPlainText(QStringLiteral("　　パレットヴァージョン\n"
                                         "タグインスペクタ…Ver2.43\n"
                                         "短文パレット…Ver2.40\n"
                                         "リンクパレット…Ver2.43\n"
                                         "画像パレット…Ver2.43\n"
                                         "RGBパレット…Ver2.42\n"
                                         "FONTパレット…Ver2.40\n"
                                         "表パレット…Ver2.40\n"
                                         "CSSパレット…Ver2.40\n"
                                         "プラグインパレット…Ver2.43\n"
                                         "　　ページ検査\n"
                                         "Nu Html Checker（vnu.jar）\n"
                                         "MIT ライセンス、Java で動きます"));
    FitToFont(this);
    // The memo shows whole lines, so that none is cut in half at its end:
    // its frame, the margin above the first line, then the lines.
    const int line = TextLineHeight(MemoVer->font());
    // Measured after FitToFont, so the sizes come from the fonts that call left in place.
    const int chrome = 2 * MemoVer->frameWidth() + int(MemoVer->document()->documentMargin());
    // Example: with a frame width of 1, a margin of 4 and 15 px lines, chrome is 6, and a height
    // of 48 gives (42 / 15) = 2 lines, so 36; max keeps at least one line even when the chrome is
    // taller than the memo.
    MemoVer->setFixedHeight(std::max(1, (MemoVer->height() - chrome) / line) * line + chrome);
    OKButton->setFocus();
}

// The result of OpenUrl is not checked.
void TAboutBox::UrlLabelClick() { shell_.OpenUrl(page_); } // nothing is said when it fails

void TAboutBox::OKButtonClick() { accept(); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse button counts, on release only; returning true keeps the label from handling the
    // event itself.
    if (watched == UrlLabel && event->type() == QEvent::MouseButtonRelease) {
        UrlLabelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace larkspur
