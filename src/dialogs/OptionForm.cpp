/*
 * Builds the settings dialog for the frame form: five tabs of controls laid out in fixed pixel
 * rectangles, filled from the frame's fields in the constructor. The font and colours are copied
 * into private members, which the preview reads, while every other setting lives only in its
 * control until OK is pressed. The file and folder buttons fill their edits through shared
 * helpers, and the file picker remembers the last name chosen across all of them. ButtonOKClick
 * copies every control and member back into the frame and rebuilds its browser menu, so Cancel
 * leaves the frame as it was.
 */
#include "dialogs/OptionForm.h"

#include "app/FrameForm.h"
#include "browser/BrowserLink.h"
#include "insert/Markup.h"
#include "platform/Application.h"
#include "platform/FontFit.h"
#include "platform/Fonts.h"
#include "platform/FormatDateTime.h"
#include "platform/ListKeys.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QValidator>

namespace larkspur {

// Null whenever no settings dialog exists, since QPointer clears itself on deletion.
QPointer<TOptionForm> OptionForm;

namespace {
// A settings file line cannot hold a line break: pasted ones become blanks at
// once, so what the edit shows is what comes back after a restart.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Edits the input in place and never rejects it: "a\r\nb" becomes "a  b", with two blanks.
    State validate(QString& input, int&) const override {
        for (QChar& c : input)
            if (c == u'\r' || c == u'\n')
                c = u' ';
        return Acceptable;
    }
};

// Caption and pattern joined by '|', the same form as the other filters passed to the file dialog.
const QString kIniFilter = QStringLiteral("設定ﾌｧｲﾙ|*.ini");
// Executables have no extension of their own here: the dialog lists the
// files the user may run.
const QString kExecutableFilter = QStringLiteral("実行ファイル|*");
} // namespace

// Tabs appear in the order this is called.
QWidget* TOptionForm::addPage(const QString& caption) {
    auto* page = new QWidget(PageControl1);
    PageControl1->addTab(page, caption);
    return page;
}

QGroupBox* TOptionForm::addGroup(QWidget* page, const QString& caption, const QRect& geometry) {
    auto* group = new QGroupBox(caption, page);
    group->setGeometry(geometry);
    return group;
}

// Cursor at 0 so the start of a long path is what shows.
QLineEdit* TOptionForm::addPathEdit(QWidget* parent, const QRect& geometry, const QString& text) {
    // Replaced through its button only; it can still be read, selected and copied.
    auto* edit = new QLineEdit(text, parent);
    edit->setGeometry(geometry);
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    return edit;
}

QCheckBox* TOptionForm::addCheckBox(QWidget* parent, const QString& caption, const QString& name,
                                    const QRect& geometry) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// Auto-default is off so that Enter still goes to OK and not to whichever of these buttons has
// focus; clicks run the member function through RunHandler.
QPushButton* TOptionForm::addButton(QWidget* parent, const QString& caption, const QRect& geometry,
                                    void (TOptionForm::*click)()) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, click] { RunHandler([this, click] { (this->*click)(); }); });
    return button;
}

TOptionForm::TOptionForm(TFrameForm& frame) : QDialog(&frame), frame_(frame) {
    setObjectName(QStringLiteral("OptionForm"));
    setWindowTitle(QStringLiteral("設定"));
    // Closed only with its two buttons (and Escape, as Cancel).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Every geometry below is in fixed pixels inside this size, before FitToFont adjusts the
    // dialog at the end.
    setFixedSize(427, 343);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 419, 304);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setGeometry(258, 314, 78, 24);
    ButtonOK->setDefault(true);
    // OK goes through RunHandler like the other buttons; Cancel at the line below is connected
    // straight to its handler.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { RunHandler([this] { ButtonOKClick(); }); });
    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel->setGeometry(342, 314, 78, 24);
    ButtonCancel->setAutoDefault(false);
    connect(ButtonCancel, &QPushButton::clicked, this, &TOptionForm::ButtonCancelClick);

    // ---- Font配色
    QWidget* page = addPage(QStringLiteral("Font配色"));
    QGroupBox* group = addGroup(page, QStringLiteral("エディタのフォント"), QRect(8, 6, 395, 112));
    DisplayPanel = new QLabel(QStringLiteral("本文です"), group);
    DisplayPanel->setObjectName(QStringLiteral("DisplayPanel"));
    DisplayPanel->setGeometry(10, 22, 250, 80);
    DisplayPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    DisplayPanel->setAlignment(Qt::AlignCenter);
    // Needed so the label paints its palette's Window colour, the background colour being
    // previewed.
    DisplayPanel->setAutoFillBackground(true);
    FtButton = addButton(group, QStringLiteral("&FONT..."), QRect(270, 22, 114, 24), &TOptionForm::FtButtonClick);
    ButtonSt = addButton(group, QStringLiteral("文字色(&S)..."), QRect(270, 50, 114, 24), &TOptionForm::ButtonStClick);
    ButtonBg = addButton(group, QStringLiteral("背景色(&B)..."), QRect(270, 78, 114, 24), &TOptionForm::ButtonBgClick);
    group = addGroup(page, QStringLiteral("IMEの色"), QRect(8, 124, 395, 58));
    // Starts white; showDisplayPanel sets the real IME colour before the dialog shows.
    IMEbgPanel = MakeSwatch(group, QRect(10, 24, 60, 22), Qt::white);
    IMEbgPanel->setObjectName(QStringLiteral("IMEbgPanel"));
    ButtonIme =
        addButton(group, QStringLiteral("&IME背景色..."), QRect(270, 22, 114, 24), &TOptionForm::ButtonImeClick);

    // ---- Editor設定
    page = addPage(QStringLiteral("Editor設定"));
    group = addGroup(page, QStringLiteral("小文字について"), QRect(8, 4, 395, 46));
    CheckBoxSmall = new QCheckBox(QStringLiteral("HTMLタグとRGB16進数コードは小文字を使用する(&M)"), group);
    CheckBoxSmall->setGeometry(10, 20, 375, 20);
    // The three radio buttons stand over this frame but belong to the page:
    // one group, in which at most one is checked.
    RadioGroup2 = addGroup(page, QStringLiteral("拡張子の自動変更"), QRect(8, 52, 395, 46));
    // The coordinates are page coordinates, so y 72 falls inside the frame that spans y 52 to 98.
    RadioButtonHtml = new QRadioButton(QStringLiteral(".htmlにする(&L)"), page);
    RadioButtonHtml->setGeometry(18, 72, 120, 20);
    RadioButtonHtm = new QRadioButton(QStringLiteral(".htmにする(&D)"), page);
    RadioButtonHtm->setGeometry(146, 72, 120, 20);
    RadioButtonDefaultExt = new QRadioButton(QStringLiteral("拡張子を変えない(&N)"), page);
    RadioButtonDefaultExt->setGeometry(264, 72, 136, 20);
    group = addGroup(page, QStringLiteral("折り返し表示"), QRect(8, 100, 395, 68));
    CheckBoxWrap = new QCheckBox(QStringLiteral("エディタで折り返し表示をする(&W)"), group);
    CheckBoxWrap->setGeometry(10, 20, 220, 20);
    CheckBoxHighlight = addCheckBox(group, QStringLiteral("色分け表示をする(&H)"), QStringLiteral("CheckBoxHighlight"),
                                    QRect(236, 20, 150, 20));
    CheckBoxLineNumbers = addCheckBox(group, QStringLiteral("行番号を表示する(&G)"),
                                      QStringLiteral("CheckBoxLineNumbers"), QRect(10, 42, 220, 20));
    group = addGroup(page, QStringLiteral("ファイルを開く時に指定する初期のフォルダ"), QRect(8, 170, 395, 54));
    auto* label = new QLabel(QStringLiteral("パス"), group);
    label->setGeometry(10, 24, 30, 18);
    // Unlike the path edits this one can be typed in, so the validator keeps it to one line.
    EditFolderPath = new QLineEdit(frame.InitialFolder, group);
    EditFolderPath->setObjectName(QStringLiteral("EditFolderPath"));
    EditFolderPath->setGeometry(42, 22, 250, 22);
    EditFolderPath->setValidator(new SingleLineValidator(EditFolderPath));
    label->setBuddy(EditFolderPath);
    ButtonFolder =
        addButton(group, QStringLiteral("指定(&F)..."), QRect(300, 21, 86, 24), &TOptionForm::ButtonFolderClick);
    CheckBoxSession = addCheckBox(page, QStringLiteral("前回のファイルを開く(&S)"), QStringLiteral("CheckBoxSession"),
                                  QRect(18, 228, 300, 20));
    CheckBoxFolding = addCheckBox(page, QStringLiteral("折りたたみを使う(&K)"), QStringLiteral("CheckBoxFolding"),
                                  QRect(18, 250, 180, 20));
    CheckBoxCloseTags = addCheckBox(page, QStringLiteral("終了タグを自動で入れる(&E)"),
                                    QStringLiteral("CheckBoxCloseTags"), QRect(200, 250, 200, 20));
    CheckBoxCheckWhileTyping = addCheckBox(page, QStringLiteral("入力中に検査する(&Y)"),
                                           QStringLiteral("CheckBoxCheckWhileTyping"), QRect(18, 272, 300, 20));

    // ---- ブラウザ
    page = addPage(QStringLiteral("ブラウザ"));
    group = addGroup(page, QStringLiteral("ブラウザの管理"), QRect(8, 4, 395, 114));
    BrowserListBox = new QListWidget(group);
    BrowserListBox->setObjectName(QStringLiteral("BrowserListBox"));
    BrowserListBox->setGeometry(10, 20, 280, 86);
    BrowserListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    SelectOnFirstMove(BrowserListBox);
    ButtonAdd = addButton(group, QStringLiteral("追加(&A)..."), QRect(298, 18, 88, 22), &TOptionForm::ButtonAddClick);
    ButtonDel = addButton(group, QStringLiteral("削除(&R)"), QRect(298, 42, 88, 22), &TOptionForm::ButtonDelClick);
    ButtonUp = addButton(group, QStringLiteral("↑&Up"), QRect(298, 66, 88, 22), &TOptionForm::ButtonUpClick);
    ButtonDown = addButton(group, QStringLiteral("↓&Down"), QRect(298, 90, 88, 22), &TOptionForm::ButtonDownClick);
    // The two link slots: a Chromium-family browser and Firefox, each with
    // the loopback port the link talks to it on.
    group = addGroup(page, QStringLiteral("DDE対応ブラウザ"), QRect(8, 120, 395, 84));
    // group is captured by reference, so each row goes into the group assigned just before the
    // calls; port numbers are limited to 1 to 65535.
    auto slotRow = [&](int y, const QString& caption, QLineEdit*& edit, const QString& path, QPushButton*& button,
                       const QString& buttonCaption, void (TOptionForm::*click)(), QSpinBox*& port, int value) {
        auto* name = new QLabel(caption, group);
        name->setGeometry(10, y + 2, 64, 18);
        edit = addPathEdit(group, QRect(76, y, 134, 22), path);
        name->setBuddy(edit);
        button = addButton(group, buttonCaption, QRect(214, y - 1, 80, 24), click);
        auto* portLabel = new QLabel(QStringLiteral("ポート"), group);
        portLabel->setGeometry(300, y + 2, 34, 18);
        port = new QSpinBox(group);
        port->setGeometry(334, y, 54, 22);
        port->setRange(1, 65535);
        port->setButtonSymbols(QAbstractSpinBox::NoButtons);
        port->setValue(value);
        portLabel->setBuddy(port);
    };
    slotRow(22, QStringLiteral("C&hromium"), EditIEPath, frame.IEPath, ButtonIEPaht, QStringLiteral("参照(&S)..."),
            &TOptionForm::ButtonIEPahtClick, EditIEPort, frame.IEPort);
    slotRow(52, QStringLiteral("&Firefox"), EditNNPath, frame.NNPath, ButtonNNPath, QStringLiteral("参照(&E)..."),
            &TOptionForm::ButtonNNPathClick, EditNNPort, frame.NNPort);
    CheckBoxLivePreview = addCheckBox(page, QStringLiteral("ライブプレビュー(&L)"),
                                      QStringLiteral("CheckBoxLivePreview"), QRect(18, 212, 200, 20));
    // Named here because slotRow gives no object names.
    EditIEPath->setObjectName(QStringLiteral("EditIEPath"));
    EditNNPath->setObjectName(QStringLiteral("EditNNPath"));

    // ---- パレット
    page = addPage(QStringLiteral("パレット"));
    // Groups stack 50 px apart, so index 3 sits at y 154; the group is returned for callers that
    // add to it, as the first one does with its label.
    auto pathGroup = [&](int index, const QString& caption, QLineEdit*& edit, const QString& path, QPushButton*& button,
                         const QString& buttonCaption, void (TOptionForm::*click)()) {
        QGroupBox* g = addGroup(page, caption, QRect(8, 4 + index * 50, 395, 48));
        edit = addPathEdit(g, QRect(42, 20, 250, 22), path);
        button = addButton(g, buttonCaption, QRect(300, 19, 86, 24), click);
        return g;
    };
    group = pathGroup(0, QStringLiteral("短文記録ファイル"), PathTextFile, frame.TextPath, TextPathButton,
                      QStringLiteral("参照(&S)..."), &TOptionForm::TextPathButtonClick);
    // Placed left of the edit, which starts at x 42.
    label = new QLabel(QStringLiteral("パス"), group);
    label->setGeometry(10, 22, 30, 18);
    label->setBuddy(PathTextFile);
    pathGroup(1, QStringLiteral("インスペクタ用HTMLタグ記録ファイル"), PathInsFile, frame.InsPath, InsPathButton,
              QStringLiteral("参照(&I)..."), &TOptionForm::InsPathButtonClick);
    pathGroup(2, QStringLiteral("プラグイン用HTMLタグ記録ファイル"), EditPlugin, frame.PluginPath, ButtonPlugin,
              QStringLiteral("参照(&P)..."), &TOptionForm::ButtonPluginClick);
    pathGroup(3, QStringLiteral("RGBパレット"), EditRGB, frame.RGBPath, Button1, QStringLiteral("参照(&R)..."),
              &TOptionForm::Button1Click);

    // ---- その他
    page = addPage(QStringLiteral("その他"));
    // A new page, so indexing restarts at 0 at the top.
    pathGroup(0, QStringLiteral("URLファイルフォルダ"), EditURL, frame.URLPath, ButtonURL,
              QStringLiteral("参照(&U)..."), &TOptionForm::ButtonURLClick);
    pathGroup(1, QStringLiteral("テンプレートファイル"), EditTemplete, frame.TempletePath, Button3,
              QStringLiteral("参照(&T)..."), &TOptionForm::Button3Click);
    // Sits below the two path groups, which end at y 102.
    group = addGroup(page, QStringLiteral("日付や時間の書式指定"), QRect(8, 104, 395, 70));
    label = new QLabel(QStringLiteral("書式(&F)"), group);
    label->setGeometry(10, 22, 50, 18);
    EditDate = new QLineEdit(frame.DateFormat, group);
    EditDate->setObjectName(QStringLiteral("EditDate"));
    EditDate->setGeometry(62, 20, 324, 22);
    EditDate->setValidator(new SingleLineValidator(EditDate));
    label->setBuddy(EditDate);
    // What the format gives now, as the date command would insert it.
    DateSample = new QLabel(group);
    DateSample->setObjectName(QStringLiteral("DateSample"));
    DateSample->setGeometry(62, 46, 324, 18);
    DateSample->setTextFormat(Qt::PlainText);
    // The sample follows every change to the format as it is typed.
    connect(EditDate, &QLineEdit::textChanged, this, &TOptionForm::showDateSample);

    // Members into controls.
    fontName_ = frame.FontName;
    fontSize_ = frame.FontSize;
    fontColor_ = frame.FontColor;
    bgColor_ = frame.BgColor;
    imeBgColor_ = frame.ImeBgColor;
    showDisplayPanel();
    CheckBoxSmall->setChecked(frame.UseSmall);
    // Checking one radio button unchecks the others: with several flags set
    // the last of them in this order shows, with none no button does.
    if (frame.ExtHtml)
        RadioButtonHtml->setChecked(true);
    if (frame.ExtHtm)
        RadioButtonHtm->setChecked(true);
    if (frame.ExtDefault)
        RadioButtonDefaultExt->setChecked(true);
    CheckBoxWrap->setChecked(frame.Wrap);
    CheckBoxHighlight->setChecked(frame.Highlight);
    CheckBoxLineNumbers->setChecked(frame.LineNumbers);
    // The session flag lives in the frame's file history, not in a field of its own.
    CheckBoxSession->setChecked(frame.FileHistory.openLastSession);
    CheckBoxFolding->setChecked(frame.Folding);
    CheckBoxCloseTags->setChecked(frame.CloseTags);
    CheckBoxCheckWhileTyping->setChecked(frame.CheckWhileTyping);
    CheckBoxLivePreview->setChecked(frame.LivePreview);
    BrowserListBox->addItems(frame.BrowserList);
    // Called directly because the edit got its text before textChanged was connected.
    showDateSample();
    PageControl1->setCurrentIndex(0);
    // Run last, once every control exists.
    FitToFont(this);
}

void TOptionForm::showDisplayPanel() {
    QFont font = DisplayPanel->font();
    font.setFamily(fontName_);
    // A size of 0 or less keeps the label's own point size.
    if (fontSize_ > 0)
        font.setPointSize(fontSize_);
    DisplayPanel->setFont(font);
    QPalette pal = DisplayPanel->palette();
    // Only the low 24 bits of each stored value are used: 0x01FF0000 shows as 0xFF0000.
    pal.setColor(QPalette::WindowText, ColorFromValue(fontColor_ & 0xFFFFFF));
    pal.setColor(QPalette::Window, ColorFromValue(bgColor_ & 0xFFFFFF));
    DisplayPanel->setPalette(pal);
    SetSwatchColor(IMEbgPanel, ColorFromValue(imeBgColor_ & 0xFFFFFF));
}

void TOptionForm::showDateSample() {
    // Formats with the frame's current time and date settings; the sample is cut to 200
    // characters.
    DateSample->setText(QStringLiteral("例：") +
                        FormatDateTime(EditDate->text(), frame_.Now(), frame_.DateSettings()).left(200));
}

void TOptionForm::FtButtonClick() {
    // The dialog starts at 11 points when no positive size is stored.
    if (auto font = frame_.GetUi().FontDialog(this, DialogFont(fontName_, fontSize_ > 0 ? fontSize_ : 11))) {
        fontName_ = RealFamily(*font);
        // A font picked in pixels reports a point size of -1, so the old size is kept.
        if (font->pointSize() > 0)
            fontSize_ = font->pointSize();
        showDisplayPanel();
    }
}

void TOptionForm::ButtonStClick() {
    // One colorDialog_ object serves all three colour buttons; a cancelled dialog changes nothing.
    if (auto color = colorDialog_.Run(frame_.GetUi(), this)) {
        fontColor_ = TColor(ColorValue(*color));
        showDisplayPanel();
    }
}

void TOptionForm::ButtonBgClick() {
    if (auto color = colorDialog_.Run(frame_.GetUi(), this)) {
        bgColor_ = TColor(ColorValue(*color));
        showDisplayPanel();
    }
}

void TOptionForm::ButtonImeClick() {
    if (auto color = colorDialog_.Run(frame_.GetUi(), this)) {
        imeBgColor_ = TColor(ColorValue(*color));
        showDisplayPanel();
    }
}

// Starts in the folder the edit names; a cancelled dialog leaves the edit as it was.
void TOptionForm::chooseFolderInto(QLineEdit* edit, const QString& title) {
    if (auto folder = frame_.GetUi().FolderDialog(this, title, edit->text()))
        edit->setText(*folder);
}

void TOptionForm::ButtonFolderClick() { chooseFolderInto(EditFolderPath, QStringLiteral("HTMLフォルダの選択")); }

void TOptionForm::ButtonURLClick() { chooseFolderInto(EditURL, QStringLiteral("URLファイルフォルダの選択")); }

std::optional<QString> TOptionForm::chooseFile(const QString& filter, const QString& current, bool executables,
                                               bool emptyName) {
    FileDialogRequest request;
    request.filters = {filter};
    request.executablesOnly = executables;
    // The dialog keeps the file chosen in it last; before the first choice
    // it starts from the path the control holds.
    const QString name = openDialogName_.isEmpty() ? current : openDialogName_;
    // emptyName leaves no file name filled in but still starts in the remembered folder.
    request.fileName = emptyName ? QString() : name;
    request.initialDir = ExtractFilePath(name);
    // With no folder known, executables are looked for in /usr/bin.
    if (request.initialDir.isEmpty() && executables)
        request.initialDir = QStringLiteral("/usr/bin");
    auto chosen = frame_.GetUi().OpenFileDialog(this, request);
    if (!chosen)
        return std::nullopt;
    // Only a completed choice is remembered; a cancel keeps the previous name.
    openDialogName_ = chosen->fileName;
    return chosen->fileName;
}

void TOptionForm::chooseFileInto(QLineEdit* edit, const QString& filter, bool executables) {
    if (auto path = chooseFile(filter, edit->text(), executables)) {
        edit->setText(*path);
        edit->setCursorPosition(0);
    }
}

void TOptionForm::TextPathButtonClick() { chooseFileInto(PathTextFile, kIniFilter); }
void TOptionForm::InsPathButtonClick() { chooseFileInto(PathInsFile, kIniFilter); }
void TOptionForm::ButtonPluginClick() { chooseFileInto(EditPlugin, kIniFilter); }
void TOptionForm::Button1Click() { chooseFileInto(EditRGB, kIniFilter); }
void TOptionForm::Button3Click() { chooseFileInto(EditTemplete, QStringLiteral("HTMLファイル|*.htm;*.html")); }
void TOptionForm::ButtonIEPahtClick() { chooseFileInto(EditIEPath, kExecutableFilter, true); }
void TOptionForm::ButtonNNPathClick() { chooseFileInto(EditNNPath, kExecutableFilter, true); }

// The current item counts only while it is also selected; otherwise this returns -1.
int TOptionForm::selectedBrowser() const {
    QListWidgetItem* item = BrowserListBox->currentItem();
    return item && item->isSelected() ? BrowserListBox->row(item) : -1;
}

void TOptionForm::ButtonAddClick() {
    auto path = chooseFile(kExecutableFilter, QString(), true, true);
    if (!path)
        return;
    const int row = selectedBrowser();
    // Before the selected entry, or at the end; the selection stays on the
    // entry it was on.
    BrowserListBox->insertItem(row < 0 ? BrowserListBox->count() : row, *path);
}

void TOptionForm::ButtonDelClick() {
    const int row = selectedBrowser();
    // takeItem hands back ownership, so the item is deleted here; with nothing selected nothing
    // happens.
    if (row >= 0)
        delete BrowserListBox->takeItem(row);
}

void TOptionForm::moveBrowser(int from, int to) {
    QListWidgetItem* item = BrowserListBox->takeItem(from);
    // The item is taken out and put back, then selected again so that repeated Up or Down presses
    // keep moving the same entry.
    BrowserListBox->insertItem(to, item);
    BrowserListBox->setCurrentItem(item);
    item->setSelected(true);
}

void TOptionForm::ButtonUpClick() {
    const int row = selectedBrowser();
    // Row 0 cannot move up.
    if (row >= 1)
        moveBrowser(row, row - 1);
}

void TOptionForm::ButtonDownClick() {
    const int row = selectedBrowser();
    // The last row cannot move down.
    if (row >= 0 && row < BrowserListBox->count() - 1)
        moveBrowser(row, row + 1);
}

void TOptionForm::ButtonOKClick() {
    TFrameForm& f = frame_;
    f.FontName = fontName_;
    f.FontSize = fontSize_;
    f.FontColor = fontColor_;
    f.BgColor = bgColor_;
    f.ImeBgColor = imeBgColor_;
    f.UseSmall = CheckBoxSmall->isChecked();
    f.ExtHtml = RadioButtonHtml->isChecked();
    f.ExtHtm = RadioButtonHtm->isChecked();
    // With no radio button checked, all three flags are stored as false.
    f.ExtDefault = RadioButtonDefaultExt->isChecked();
    f.Wrap = CheckBoxWrap->isChecked();
    f.Highlight = CheckBoxHighlight->isChecked();
    f.LineNumbers = CheckBoxLineNumbers->isChecked();
    f.FileHistory.openLastSession = CheckBoxSession->isChecked();
    f.Folding = CheckBoxFolding->isChecked();
    f.CloseTags = CheckBoxCloseTags->isChecked();
    f.CheckWhileTyping = CheckBoxCheckWhileTyping->isChecked();
    f.InitialFolder = EditFolderPath->text();
    f.TextPath = PathTextFile->text();
    f.InsPath = PathInsFile->text();
    f.PluginPath = EditPlugin->text();
    f.RGBPath = EditRGB->text();
    f.URLPath = EditURL->text();
    f.TempletePath = EditTemplete->text();
    f.DateFormat = EditDate->text();
    f.IEPath = EditIEPath->text();
    f.NNPath = EditNNPath->text();
    f.IEPort = EditIEPort->value();
    f.NNPort = EditNNPort->value();
    f.LivePreview = CheckBoxLivePreview->isChecked();
    // The list is rebuilt in the list box's order before the menu is cleared and built again, so
    // the menu shows the new list.
    f.BrowserList.clear();
    for (int i = 0; i < BrowserListBox->count(); ++i)
        f.BrowserList << BrowserListBox->item(i)->text();
    f.Browser->ClearBrowserMenu();
    f.Browser->BuildBrowserMenu();
    // accept runs last, after every value has reached the frame.
    accept();
}

// Nothing is written back: all edits lived only in this dialog's controls and members.
void TOptionForm::ButtonCancelClick() { reject(); }

} // namespace larkspur
