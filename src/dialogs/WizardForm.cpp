/*
 * Builds the template wizard and turns its rows into the text of a new page. The constructor lays
 * out the title edit, five colour rows (tick box, swatch, change button) and the background-image
 * group. Row buttons recolour their swatch, and the seek button fills in the image file name. On
 * OK, Choice() reads the controls, BodyAttributes turns them into BODY attribute text, and
 * FillTemplate puts that and the title into the template read from the main window's TempletePath.
 * The result goes into a new editor window before the dialog accepts.
 */
#include "dialogs/WizardForm.h"

#include "app/FrameForm.h"
#include "documents/EditForm.h"
#include "insert/Markup.h"
#include "platform/Application.h"
#include "platform/FontFit.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace larkspur {

namespace {
// The index is the row: it is shared by these names, kRowColors, the Check, Panel and Button
// arrays and BodyChoice, so all of them must keep this order.
const char* const kRowNames[5] = {"TEXT", "LINK", "ALINK", "VLINK", "BGCOLOR"};
const QColor kRowColors[5] = {QColor(0, 0, 0), QColor(0, 0, 255), QColor(255, 0, 0), QColor(128, 0, 128),
                              QColor(192, 192, 192)};

// Every line ended by CR LF; a line break is CR LF, LF or a lone CR, and a
// last line without one gets one.
QByteArray joinLinesCrLf(QByteArrayView text) {
    QByteArray out;
    // The capacity is only an estimate: the text, one byte per 32 for added CRs, and two bytes for
    // a final CR LF.
    out.reserve(text.size() + text.size() / 32 + 2);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        // For "a\r\nb" at i = 1, "a\r\n" is written, i steps over the LF to 2 and start becomes 3;
        // after the loop "b\r\n" is added, giving "a\r\nb\r\n".
        out.append(text.sliced(start, i - start)).append("\r\n");
        // Without this skip a CR LF pair would count as two breaks and add an empty line.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Empty input gives an empty result, and a text ending in a break gets no extra line.
    if (start < n)
        out.append(text.sliced(start)).append("\r\n");
    return out;
}

// The first `placeholder` in `text` replaced by `value`; the lines are then
// joined again, in case the value brought a line break of its own.
QByteArray replaceFirst(QByteArray text, QByteArrayView placeholder, const QByteArray& value) {
    // Only the first occurrence is replaced; when the placeholder is missing, the text comes back
    // unchanged.
    const qsizetype at = text.indexOf(placeholder);
    if (at < 0)
        return text;
    text.replace(at, placeholder.size(), value);
    // The text is already normalised, so the whole text is joined again only when the value brings
    // its own CR or LF.
    if (value.contains('\r') || value.contains('\n'))
        return joinLinesCrLf(text);
    return text;
}
} // namespace

QString BodyAttributes(const BodyChoice& choice, bool useSmall) {
    QString text;
    for (int row = 0; row < 5; ++row)
        if (choice.colorTicked[row])
            text +=
                QStringLiteral(" %1=\"%2\"").arg(QLatin1String(kRowNames[row]), HtmlColor(choice.colors[row], false));
    // The opening quote is added before lower-casing, but the file name is added after it, so the
    // name keeps its case.
    if (choice.backgroundTicked)
        text += QStringLiteral(" BACKGROUND=\"");
    // This lowers both the attribute names and the colour text, e.g. ` TEXT="…"` becomes `
    // text="…"`.
    if (useSmall)
        text = AsciiLower(text);
    if (choice.backgroundTicked)
        text += choice.backgroundFile + u'"';
    return text;
}

QByteArray FillTemplate(QByteArrayView templateText, const QString& body, const QString& title) {
    QByteArray text = joinLinesCrLf(templateText);
    // "$TITLE" is searched only after the body is in, so a "$TITLE" inside the background file
    // name would be replaced if it comes before the template's own.
    text = replaceFirst(std::move(text), "$BODY", body.toUtf8());
    return replaceFirst(std::move(text), "$TITLE", title.toUtf8());
}

TWizardForm::TWizardForm(TFrameForm& frame) : QDialog(&frame), frame_(frame) {
    setObjectName(QStringLiteral("WizardForm"));
    setWindowTitle(QStringLiteral("新規作成ｳｨｻﾞｰﾄﾞ"));
    // A fixed border and no buttons in the title bar: OK and Cancel close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(184, 264);

    Label1 = new QLabel(QStringLiteral("ﾀｲﾄﾙ(&H)"), this);
    Label1->setGeometry(8, 10, 52, 18);
    TitleEdit = new QLineEdit(this);
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    TitleEdit->setGeometry(62, 8, 114, 22);
    Label1->setBuddy(TitleEdit);

    GroupBox1 = new QGroupBox(QStringLiteral("色指定"), this);
    GroupBox1->setGeometry(6, 34, 172, 134);
    for (int row = 0; row < 5; ++row) {
        // Rows are 22 pixels apart, so row 2 (ALINK) sits at y = 64; the swatch and button are
        // offset from y to line up with the tick box.
        const int y = 20 + row * 22;
        Check[row] = new QCheckBox(u'&' + QLatin1String(kRowNames[row]), GroupBox1);
        Check[row]->setGeometry(8, y, 84, 20);
        Panel[row] = MakeSwatch(GroupBox1, QRect(94, y + 1, 18, 18), kRowColors[row]);
        Button[row] = new QPushButton(QStringLiteral("変更(&%1)").arg(row + 1), GroupBox1);
        Button[row]->setGeometry(116, y - 1, 50, 22);
        Button[row]->setAutoDefault(false);
        // `row` is captured by value, so each button recolours its own swatch.
        connect(Button[row], &QPushButton::clicked, this, [this, row] { RunHandler([&] { ButtonClick(row); }); });
    }

    GroupBox2 = new QGroupBox(QStringLiteral("背景画像"), this);
    GroupBox2->setGeometry(6, 170, 172, 66);
    BGImage = new QCheckBox(QStringLiteral("指定する(&I)"), GroupBox2);
    BGImage->setGeometry(8, 20, 92, 18);
    SeekButton = new QPushButton(QStringLiteral("参照(&S)"), GroupBox2);
    SeekButton->setGeometry(104, 18, 62, 22);
    SeekButton->setAutoDefault(false);
    Label2 = new QLabel(QStringLiteral("ﾌｧｲﾙ名(&N)"), GroupBox2);
    Label2->setGeometry(8, 43, 62, 18);
    WizFileName = new QLineEdit(GroupBox2);
    WizFileName->setObjectName(QStringLiteral("WizFileName"));
    WizFileName->setGeometry(72, 42, 94, 20);
    Label2->setBuddy(WizFileName);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setGeometry(14, 240, 74, 22);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setGeometry(96, 240, 74, 22);
    CancelButton->setAutoDefault(false);

    connect(SeekButton, &QPushButton::clicked, this, [this] { RunHandler([this] { SeekButtonClick(); }); });
    connect(OKButton, &QPushButton::clicked, this, [this] { RunHandler([this] { OKButtonClick(); }); });
    // Cancel only rejects, so it is connected without RunHandler.
    connect(CancelButton, &QPushButton::clicked, this, &TWizardForm::CancelButtonClick);

    // Tab order: the title, each row's tick box and then its button, then the background controls,
    // OK and Cancel; the swatches are left out of it.
    setTabOrder(TitleEdit, Check[0]);
    QWidget* previous = Check[0];
    for (int row = 0; row < 5; ++row) {
        for (QWidget* w : {static_cast<QWidget*>(Check[row]), static_cast<QWidget*>(Button[row])}) {
            // This skips the first step, which would otherwise chain Check[0] to itself.
            if (w != previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
    for (QWidget* w :
         {static_cast<QWidget*>(BGImage), static_cast<QWidget*>(SeekButton), static_cast<QWidget*>(WizFileName),
          static_cast<QWidget*>(OKButton), static_cast<QWidget*>(CancelButton)}) {
        setTabOrder(previous, w);
        previous = w;
    }
    FitToFont(this);
    TitleEdit->setFocus();
}

// The controls are read each time it is called, so the result shows the rows at that moment.
BodyChoice TWizardForm::Choice() const {
    BodyChoice choice;
    for (int row = 0; row < 5; ++row) {
        choice.colorTicked[row] = Check[row]->isChecked();
        choice.colors[row] = SwatchColor(Panel[row]);
    }
    choice.backgroundTicked = BGImage->isChecked();
    choice.backgroundFile = WizFileName->text();
    return choice;
}

void TWizardForm::ButtonClick(int row) {
    // When the colour dialog gives no colour, the swatch stays as it was.
    if (auto color = colorDialog_.Run(frame_.GetUi(), this))
        SetSwatchColor(Panel[row], *color);
}

void TWizardForm::SeekButtonClick() {
    FileDialogRequest request;
    request.filters = {QStringLiteral("WWW画像ファイル|*.gif;*.xbm;*.jpeg;*.jpg;*.jpe;*.jfif")};
    request.initialDir = frame_.OpenDialogFolder;
    if (auto chosen = frame_.GetUi().OpenFileDialog(this, request))
        WizFileName->setText(ExtractFileName(chosen->fileName));
}

void TWizardForm::OKButtonClick() {
    const QString path = frame_.TempletePath;
    if (!FileExists(path))
        return; // only Cancel closes the wizard then
    // The template is read as a document, and its UTF-8 text is what the placeholders are filled
    // in.
    DecodedText page = TEditForm::ReadDocumentFile(path);
    page.utf8 = FillTemplate(page.utf8, BodyAttributes(Choice(), frame_.UseSmall), TitleEdit->text());
    // A new page: the template's ambiguous characters need not come back as
    // the template wrote them.
    page.origins = {};
    TEditForm* form = frame_.NewEditForm();
    form->setWindowTitle(TEditForm::kNoname);
    form->SetDocumentText(std::move(page), path);
    // The dialog closes only after the new window holds the filled page.
    accept();
}

void TWizardForm::CancelButtonClick() { reject(); }

} // namespace larkspur
