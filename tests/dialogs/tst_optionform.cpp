// The options dialog on a real main window: members into controls, the
// choosers, the browser list, OK and Cancel, and what a restart keeps.
#include "browser/BrowserLink.h"
#include "dialogs/OptionForm.h"
#include "documents/EditForm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;

namespace {
// Every member the dialog can change, for comparing before and after.
QStringList dump(const FrameSettings& s) {
    // The order is fixed and bools print as 0 or 1, so two dumps compare member by member.
    // BrowserList is joined into one entry, so a reordered list also shows up as a difference.
    return {s.FontName,
            QString::number(s.FontSize),
            QString::number(s.FontColor),
            QString::number(s.BgColor),
            QString::number(s.ImeBgColor),
            QString::number(s.UseSmall),
            QString::number(s.ExtHtml),
            QString::number(s.ExtHtm),
            QString::number(s.ExtDefault),
            QString::number(s.Wrap),
            QString::number(s.Highlight),
            QString::number(s.LineNumbers),
            QString::number(s.FileHistory.openLastSession),
            QString::number(s.Folding),
            QString::number(s.CloseTags),
            QString::number(s.CheckWhileTyping),
            s.InitialFolder,
            s.TextPath,
            s.InsPath,
            s.PluginPath,
            s.RGBPath,
            s.URLPath,
            s.TempletePath,
            s.DateFormat,
            s.IEPath,
            s.NNPath,
            QString::number(s.IEPort),
            QString::number(s.NNPort),
            QString::number(s.LivePreview),
            s.BrowserList.join(u'|')};
}

QStringList menuCaptions(TFrameForm& frame) {
    QStringList captions;
    // The first four actions of the Browser menu are skipped. okStoresEveryTab compares the rest
    // to BrowserList, so what remains are the entries built from the list.
    for (QAction* a : frame.BrowserParent->actions().mid(4))
        captions << a->text();
    return captions;
}

QStringList entries(const QListWidget* list) {
    QStringList e;
    for (int i = 0; i < list->count(); ++i)
        e << list->item(i)->text();
    return e;
}

// Sets both the current row and the selection, so a button works on the row whichever of the two
// it reads.
void select(QListWidget* list, int row) {
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
}
} // namespace

class TestOptionForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void captionsAndLayout();
    void membersIntoControls();
    void extensionRadioButtons_data();
    void extensionRadioButtons();
    void cancelAfterChangingEveryTab();
    void okWithoutChangeRebuildsTheSameMenu();
    void okStoresEveryTab();
    void browserListEditing();
    void choosers();
    void newFontOnlyForWindowsOpenedAfterwards();
    void sentenceFileEnablesItsSwitch();
    void valuesSurviveARestart();
    void mnemonics();

private:
    // Opens the dialog from the Help menu; `act` works it.
    void runOptions(const std::function<void(TOptionForm&)>& act);
    // Changes something on every tab through the dialog's own controls.
    void changeEveryTab(TOptionForm& o);
    // A fresh fixture and main window for each test function, made in init and dropped in cleanup.
    std::unique_ptr<FrameFixture> f;
    // Real executable files, because the browser choosers ask for executables only.
    QString exe1, exe2;
};

void TestOptionForm::init() {
    f = std::make_unique<FrameFixture>();
    TFrameForm& frame = f->Start();
    exe1 = f->Path("browser-one");
    exe2 = f->Path("browser-two");
    for (const QString& e : {exe1, exe2}) {
        // A bare shebang script; the permissions below add the owner's execute bit.
        WriteFileBytes(e, "#!/bin/sh\n");
        QFile::setPermissions(e, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Known values, so tests can compare the controls with them and see changes after OK or
    // Cancel.
    frame.BrowserList = {"/usr/bin/a", "/usr/bin/b", "/usr/bin/c"};
    frame.IEPath = "/usr/bin/chromium";
    frame.NNPath = "/usr/bin/firefox-esr";
    frame.TextPath = "/data/sentences.ini";
    frame.InsPath = "/data/tagdefs.ini";
    frame.PluginPath = "/data/plugins.ini";
    frame.RGBPath = "/data/colors.ini";
    frame.URLPath = "/home/u/urls";
    frame.TempletePath = "/data/template.html";
    frame.InitialFolder = "/home/u/www";
    // The menu is rebuilt from the list just set, so menuCaptions starts from these three entries.
    frame.Browser->ClearBrowserMenu();
    frame.Browser->BuildBrowserMenu();
}

void TestOptionForm::cleanup() { f.reset(); }

void TestOptionForm::runOptions(const std::function<void(TOptionForm&)>& act) {
    bool ran = false;
    // The callback takes the place of the modal loop, and what it returns is the dialog's result.
    f->ui.AnswerModal([&](QDialog& d) -> int {
        ran = true;
        auto& o = static_cast<TOptionForm&>(d);
        // QCOMPARE returns on failure, which cannot compile in a callback that returns int, so it
        // runs inside a void lambda called at once.
        [&] { QCOMPARE(OptionForm.data(), &o); }();
        act(o);
        // act clicks OK or Cancel itself; passing on o.result() hands that outcome to the caller
        // of the modal loop.
        return o.result();
    });
    // The Option action has to be enabled before trigger() can open the dialog.
    f->frame->UpdateActions();
    f->frame->Action("Option")->trigger();
    // ran stays false if the action opened no dialog, for example when it was disabled.
    QVERIFY(ran);
    // The global pointer must be released once the modal loop has ended.
    QVERIFY(OptionForm.isNull()); // released when the modal loop ends
}

void TestOptionForm::changeEveryTab(TOptionForm& o) {
    ScriptedUi& ui = f->ui;
    QFont font("DejaVu Serif");
    font.setPointSize(15);
    // Each answer is queued before the click that opens its dialog, so the answers must come in
    // the same order as the clicks.
    ui.AnswerFont(font);
    o.FtButton->click();
    // okStoresEveryTab expects QColor(1, 2, 3) to be stored as 0x030201.
    ui.AnswerColor(QColor(1, 2, 3));
    o.ButtonSt->click();
    ui.AnswerColor(QColor(4, 5, 6));
    o.ButtonBg->click();
    ui.AnswerColor(QColor(7, 8, 9));
    o.ButtonIme->click();
    // Toggles flip whatever value init left. okStoresEveryTab then expects UseSmall and Wrap to be
    // true, and session, folding, closing tags, checking while typing and live preview to be
    // false.
    o.CheckBoxSmall->toggle();
    o.RadioButtonDefaultExt->setChecked(true);
    o.CheckBoxWrap->toggle();
    o.CheckBoxHighlight->toggle();
    o.CheckBoxLineNumbers->toggle();
    o.CheckBoxSession->toggle();
    o.CheckBoxFolding->toggle();
    o.CheckBoxCloseTags->toggle();
    o.CheckBoxCheckWhileTyping->toggle();
    o.CheckBoxLivePreview->toggle();
    // The folder chooser's answer is queued as a plain QString.
    ui.answers.emplace_back(QString("/srv/www"));
    o.ButtonFolder->click();
    ui.AnswerFile(exe1);
    // Nothing is selected yet, so exe1 is appended.
    o.ButtonAdd->click();
    select(o.BrowserListBox, 0);
    // Deleting row 0 removes "/usr/bin/a", leaving b, c and exe1, the list okStoresEveryTab
    // expects.
    o.ButtonDel->click();
    ui.AnswerFile(exe2);
    o.ButtonIEPaht->click();
    ui.AnswerFile(exe1);
    o.ButtonNNPath->click();
    o.EditIEPort->setValue(9300);
    o.EditNNPort->setValue(9301);
    ui.AnswerFile("/new/sentences.ini");
    o.TextPathButton->click();
    ui.AnswerFile("/new/tagdefs.ini");
    o.InsPathButton->click();
    ui.AnswerFile("/new/plugins.ini");
    o.ButtonPlugin->click();
    ui.AnswerFile("/new/colors.ini");
    o.Button1->click();
    ui.answers.emplace_back(QString("/new/urls"));
    o.ButtonURL->click();
    ui.AnswerFile("/new/template.htm");
    o.Button3->click();
    o.EditDate->setText("yyyy/mm/dd");
    // Any dialog opened without a queued answer would be listed in unexpected.
    QVERIFY(ui.unexpected.isEmpty());
}

void TestOptionForm::captionsAndLayout() {
    runOptions([](TOptionForm& o) {
        QCOMPARE(o.windowTitle(), QString("設定"));
        QCOMPARE(o.size(), Designed(&o, QSize(427, 343)));
        // The dialog has no close button in its title bar, only OK and Cancel.
        QVERIFY(!(o.windowFlags() & Qt::WindowCloseButtonHint));
        QStringList tabs;
        for (int i = 0; i < o.PageControl1->count(); ++i)
            tabs << o.PageControl1->tabText(i);
        QCOMPARE(tabs, QStringList({"Font配色", "Editor設定", "ブラウザ", "パレット", "その他"}));
        QCOMPARE(o.PageControl1->currentIndex(), 0);
        // The groups of each tab, in order.
        const QList<QStringList> groups = {
            {"エディタのフォント", "IMEの色"},
            {"小文字について", "拡張子の自動変更", "折り返し表示", "ファイルを開く時に指定する初期のフォルダ"},
            {"ブラウザの管理", "DDE対応ブラウザ"},
            {"短文記録ファイル", "インスペクタ用HTMLタグ記録ファイル", "プラグイン用HTMLタグ記録ファイル",
             "RGBパレット"},
            {"URLファイルフォルダ", "テンプレートファイル", "日付や時間の書式指定"}};
        for (int i = 0; i < 5; ++i) {
            QStringList titles;
            // Only group boxes placed directly on the tab count, in child order.
            for (auto* g : o.PageControl1->widget(i)->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
                titles << g->title();
            QCOMPARE(titles, groups[i]);
        }
        const QList<std::pair<QAbstractButton*, QString>> buttons = {
            {o.ButtonOK, "&OK"},
            {o.ButtonCancel, "&Cancel"},
            {o.FtButton, "&FONT..."},
            {o.ButtonSt, "文字色(&S)..."},
            {o.ButtonBg, "背景色(&B)..."},
            {o.ButtonIme, "&IME背景色..."},
            {o.CheckBoxSmall, "HTMLタグとRGB16進数コードは小文字を使用する(&M)"},
            {o.RadioButtonHtml, ".htmlにする(&L)"},
            {o.RadioButtonHtm, ".htmにする(&D)"},
            {o.RadioButtonDefaultExt, "拡張子を変えない(&N)"},
            {o.CheckBoxWrap, "エディタで折り返し表示をする(&W)"},
            {o.CheckBoxHighlight, "色分け表示をする(&H)"},
            {o.CheckBoxLineNumbers, "行番号を表示する(&G)"},
            {o.CheckBoxSession, "前回のファイルを開く(&S)"},
            {o.CheckBoxFolding, "折りたたみを使う(&K)"},
            {o.CheckBoxCloseTags, "終了タグを自動で入れる(&E)"},
            {o.CheckBoxCheckWhileTyping, "入力中に検査する(&Y)"},
            {o.CheckBoxLivePreview, "ライブプレビュー(&L)"},
            {o.ButtonFolder, "指定(&F)..."},
            {o.ButtonAdd, "追加(&A)..."},
            {o.ButtonDel, "削除(&R)"},
            {o.ButtonUp, "↑&Up"},
            {o.ButtonDown, "↓&Down"},
            {o.ButtonIEPaht, "参照(&S)..."},
            {o.ButtonNNPath, "参照(&E)..."},
            {o.TextPathButton, "参照(&S)..."},
            {o.InsPathButton, "参照(&I)..."},
            {o.ButtonPlugin, "参照(&P)..."},
            {o.Button1, "参照(&R)..."},
            {o.ButtonURL, "参照(&U)..."},
            {o.Button3, "参照(&T)..."}};
        for (const auto& [button, caption] : buttons)
            QCOMPARE(button->text(), caption);
        QCOMPARE(o.DisplayPanel->text(), QString("本文です"));
        // Labels with a mnemonic lead to their control.
        QMap<QString, QWidget*> buddies;
        // Labels are keyed by their text. value() gives a null pointer for a label that has no
        // buddy, so those comparisons fail.
        for (QLabel* l : o.findChildren<QLabel*>())
            if (l->buddy())
                buddies[l->text()] = l->buddy();
        QCOMPARE(buddies.value("C&hromium"), o.EditIEPath);
        QCOMPARE(buddies.value("&Firefox"), o.EditNNPath);
        QCOMPARE(buddies.value("書式(&F)"), o.EditDate);
        // The paths of the chooser buttons cannot be typed.
        for (QLineEdit* e : {o.EditIEPath, o.EditNNPath, o.PathTextFile, o.PathInsFile, o.EditPlugin, o.EditRGB,
                             o.EditURL, o.EditTemplete})
            QVERIFY(e->isReadOnly());
        // Only the initial folder and the date format can be typed.
        QVERIFY(!o.EditFolderPath->isReadOnly() && !o.EditDate->isReadOnly());
        o.ButtonCancelClick();
    });
}

void TestOptionForm::membersIntoControls() {
    TFrameForm& frame = *f->frame;
    frame.FontName = "ＭＳ 明朝";
    frame.FontSize = 14;
    // Colours are stored as 0x00BBGGRR: 0x0000FF puts 255 in the red byte, and 0xFF0000 in the
    // blue one.
    frame.FontColor = 0x0000FF; // red
    frame.BgColor = 0xFF0000;   // blue
    frame.ImeBgColor = 0x00FF00;
    frame.UseSmall = true;
    frame.Wrap = true;
    frame.DateFormat = "yyyy'年'";
    runOptions([&](TOptionForm& o) {
        QCOMPARE(o.DisplayFontName(), QString("ＭＳ 明朝"));
        QCOMPARE(o.DisplayPanel->font().family(), QString("ＭＳ 明朝"));
        QCOMPARE(o.DisplayPanel->font().pointSize(), 14);
        QCOMPARE(o.DisplayPanel->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(o.DisplayPanel->palette().color(QPalette::Window), QColor(Qt::blue));
        QCOMPARE(SwatchColor(o.IMEbgPanel), QColor(Qt::green));
        QVERIFY(o.CheckBoxSmall->isChecked());
        QVERIFY(o.CheckBoxWrap->isChecked());
        QCOMPARE(o.EditFolderPath->text(), frame.InitialFolder);
        QCOMPARE(o.PathTextFile->text(), frame.TextPath);
        QCOMPARE(o.PathInsFile->text(), frame.InsPath);
        QCOMPARE(o.EditPlugin->text(), frame.PluginPath);
        QCOMPARE(o.EditRGB->text(), frame.RGBPath);
        QCOMPARE(o.EditURL->text(), frame.URLPath);
        QCOMPARE(o.EditTemplete->text(), frame.TempletePath);
        QCOMPARE(o.EditDate->text(), frame.DateFormat);
        QCOMPARE(o.EditIEPath->text(), frame.IEPath);
        QCOMPARE(o.EditNNPath->text(), frame.NNPath);
        QCOMPARE(o.EditIEPort->value(), frame.IEPort);
        QCOMPARE(o.EditNNPort->value(), frame.NNPort);
        QCOMPARE(o.CheckBoxLivePreview->isChecked(), frame.LivePreview);
        QCOMPARE(entries(o.BrowserListBox), frame.BrowserList);
        // The browser list opens with no row selected, so Delete, Up and Down start out inert.
        QVERIFY(o.BrowserListBox->selectedItems().isEmpty());
        // The sample of the date format, as the date command would write it.
        QVERIFY(o.DateSample->text().startsWith("例：") && o.DateSample->text().endsWith("年"));
        o.ButtonCancelClick();
    });
}

void TestOptionForm::extensionRadioButtons_data() {
    QTest::addColumn<int>("flags"); // ExtHtml 1, ExtHtm 2, ExtDefault 4
    QTest::addColumn<int>("shown"); // the same bits, of the checked button
    QTest::newRow("html") << 1 << 1;
    QTest::newRow("htm") << 2 << 2;
    QTest::newRow("default") << 4 << 4;
    // With several flags set, the later button wins: htm over html, and "keep the extension" over
    // both.
    QTest::newRow("html and htm: the last") << 3 << 2;
    QTest::newRow("all three") << 7 << 4;
    // With no flag set, no button is checked, and OK stores all three flags as false.
    QTest::newRow("none") << 0 << 0;
}

void TestOptionForm::extensionRadioButtons() {
    QFETCH(int, flags);
    QFETCH(int, shown);
    TFrameForm& frame = *f->frame;
    frame.ExtHtml = flags & 1;
    frame.ExtHtm = flags & 2;
    frame.ExtDefault = flags & 4;
    runOptions([&](TOptionForm& o) {
        const int checked = (o.RadioButtonHtml->isChecked() ? 1 : 0) | (o.RadioButtonHtm->isChecked() ? 2 : 0) |
                            (o.RadioButtonDefaultExt->isChecked() ? 4 : 0);
        QCOMPARE(checked, shown);
        // OK writes the checked button back, so the stored flags end up as the single bit shown.
        o.ButtonOKClick();
    });
    // << binds tighter than |, so the three bools are rebuilt as bits 1, 2 and 4.
    QCOMPARE(int(frame.ExtHtml) | int(frame.ExtHtm) << 1 | int(frame.ExtDefault) << 2, shown);
}

void TestOptionForm::cancelAfterChangingEveryTab() {
    const QStringList before = dump(*f->frame);
    const QStringList menu = menuCaptions(*f->frame);
    QVERIFY(!menu.isEmpty());
    runOptions([&](TOptionForm& o) {
        changeEveryTab(o);
        o.ButtonCancel->click();
        QCOMPARE(o.result(), int(QDialog::Rejected));
    });
    // Cancel restores every dumped member, including the browser list and paths edited through the
    // choosers.
    QCOMPARE(dump(*f->frame), before);
    QCOMPARE(menuCaptions(*f->frame), menu);
}

void TestOptionForm::okWithoutChangeRebuildsTheSameMenu() {
    const QStringList before = dump(*f->frame);
    const QStringList menu = menuCaptions(*f->frame);
    const QList<QAction*> oldActions = f->frame->Browser->BrowserActions();
    runOptions([](TOptionForm& o) {
        o.ButtonOK->click();
        QCOMPARE(o.result(), int(QDialog::Accepted));
    });
    QCOMPARE(dump(*f->frame), before);
    QCOMPARE(menuCaptions(*f->frame), menu);
    // The captions are the same, but new QAction objects show that OK rebuilds the menu even
    // without a change.
    QVERIFY(f->frame->Browser->BrowserActions() != oldActions); // rebuilt
}

void TestOptionForm::okStoresEveryTab() {
    TFrameForm& frame = *f->frame;
    runOptions([&](TOptionForm& o) {
        changeEveryTab(o);
        o.ButtonOK->click();
    });
    QCOMPARE(frame.FontName, QString("DejaVu Serif"));
    QCOMPARE(frame.FontSize, 15);
    // QColor(1, 2, 3) packed as 0x00BBGGRR gives 0x030201; the next two colours follow the same
    // rule.
    QCOMPARE(frame.FontColor, 0x030201);
    QCOMPARE(frame.BgColor, 0x060504);
    QCOMPARE(frame.ImeBgColor, 0x090807);
    QVERIFY(frame.UseSmall && frame.Wrap);
    QVERIFY(!frame.FileHistory.openLastSession && !frame.Folding && !frame.CloseTags && !frame.CheckWhileTyping);
    QVERIFY(!frame.ExtHtml && !frame.ExtHtm && frame.ExtDefault);
    QCOMPARE(frame.InitialFolder, QString("/srv/www"));
    // The list after the Add and Delete in changeEveryTab: exe1 appended, then "/usr/bin/a"
    // removed.
    QCOMPARE(frame.BrowserList, QStringList({"/usr/bin/b", "/usr/bin/c", exe1}));
    QCOMPARE(frame.IEPath, exe2);
    QCOMPARE(frame.NNPath, exe1);
    QCOMPARE(frame.IEPort, 9300);
    QCOMPARE(frame.NNPort, 9301);
    // The Browser menu's check item follows the check box.
    QVERIFY(!frame.LivePreview);
    QVERIFY(!frame.Action("BrowserLivePreview")->isChecked());
    QCOMPARE(frame.TextPath, QString("/new/sentences.ini"));
    QCOMPARE(frame.InsPath, QString("/new/tagdefs.ini"));
    QCOMPARE(frame.PluginPath, QString("/new/plugins.ini"));
    QCOMPARE(frame.RGBPath, QString("/new/colors.ini"));
    QCOMPARE(frame.URLPath, QString("/new/urls"));
    QCOMPARE(frame.TempletePath, QString("/new/template.htm"));
    QCOMPARE(frame.DateFormat, QString("yyyy/mm/dd"));
    // The Browser menu follows at once.
    QCOMPARE(menuCaptions(frame), frame.BrowserList);
    // The DDE conversations take the browser paths at once, and the IE port 9300 appears among its
    // arguments.
    QCOMPARE(frame.Browser->DdeClientConvIE->ServiceApplication, exe2);
    QCOMPARE(frame.Browser->DdeClientConvNN->ServiceApplication, exe1);
    QVERIFY(frame.Browser->DdeClientConvIE->ServiceArguments.join(' ').contains("9300"));
}

void TestOptionForm::browserListEditing() {
    runOptions([this](TOptionForm& o) {
        QListWidget* list = o.BrowserListBox;
        // Nothing selected: Delete, Up and Down do nothing, Add appends.
        o.ButtonDel->click();
        o.ButtonUp->click();
        o.ButtonDown->click();
        QCOMPARE(entries(list), QStringList({"/usr/bin/a", "/usr/bin/b", "/usr/bin/c"}));
        f->ui.AnswerFile(exe1);
        o.ButtonAdd->click();
        const FileDialogRequest add = f->ui.fileRequests.last();
        // Adding a browser asks for executables only and starts with an empty file name, unlike
        // the path choosers.
        QVERIFY(add.executablesOnly);
        QVERIFY(add.fileName.isEmpty());
        QCOMPARE(entries(list), QStringList({"/usr/bin/a", "/usr/bin/b", "/usr/bin/c", exe1}));
        // With the second selected, the new path goes in second place.
        select(list, 1);
        f->ui.AnswerFile(exe1); // the same path twice is fine
        o.ButtonAdd->click();
        // The name chosen last is not kept for the next Add.
        QCOMPARE(f->ui.fileRequests.last().fileName, QString()); // emptied again
        QCOMPARE(entries(list), QStringList({"/usr/bin/a", exe1, "/usr/bin/b", "/usr/bin/c", exe1}));
        // Up on the first entry changes nothing.
        select(list, 0);
        o.ButtonUp->click();
        QCOMPARE(entries(list).first(), QString("/usr/bin/a"));
        // Down moves and keeps the selection, up to the last place.
        for (int i = 0; i < 6; ++i)
            o.ButtonDown->click();
        QCOMPARE(entries(list), QStringList({exe1, "/usr/bin/b", "/usr/bin/c", exe1, "/usr/bin/a"}));
        QCOMPARE(list->selectedItems().value(0)->text(), QString("/usr/bin/a"));
        o.ButtonUp->click();
        QCOMPARE(entries(list), QStringList({exe1, "/usr/bin/b", "/usr/bin/c", "/usr/bin/a", exe1}));
        // The selection stayed on "/usr/bin/a" after Up, so Delete removes it from row 3.
        o.ButtonDel->click();
        QCOMPARE(entries(list), QStringList({exe1, "/usr/bin/b", "/usr/bin/c", exe1}));
        // A cancelled chooser adds nothing.
        f->ui.AnswerCancel();
        o.ButtonAdd->click();
        QCOMPARE(list->count(), 4);
        o.ButtonOKClick();
    });
    // OK stores the list as edited, duplicate entries included.
    QCOMPARE(f->frame->BrowserList, QStringList({exe1, "/usr/bin/b", "/usr/bin/c", exe1}));
    QVERIFY(f->ui.unexpected.isEmpty());
}

void TestOptionForm::choosers() {
    runOptions([this](TOptionForm& o) {
        ScriptedUi& ui = f->ui;
        // File choosers: their filter, starting from the control's path;
        // cancelling leaves the control as it was.
        const QList<std::tuple<QAbstractButton*, QLineEdit*, QString, bool>> files = {
            {o.TextPathButton, o.PathTextFile, "設定ﾌｧｲﾙ|*.ini", false},
            {o.InsPathButton, o.PathInsFile, "設定ﾌｧｲﾙ|*.ini", false},
            {o.ButtonPlugin, o.EditPlugin, "設定ﾌｧｲﾙ|*.ini", false},
            {o.Button1, o.EditRGB, "設定ﾌｧｲﾙ|*.ini", false},
            {o.Button3, o.EditTemplete, "HTMLファイル|*.htm;*.html", false},
            {o.ButtonIEPaht, o.EditIEPath, "実行ファイル|*", true},
            {o.ButtonNNPath, o.EditNNPath, "実行ファイル|*", true}};
        for (const auto& [button, edit, filter, executables] : files) {
            const QString before = edit->text();
            ui.AnswerCancel();
            button->click();
            // Filters are written "label|pattern", with several patterns separated by ';'.
            QCOMPARE(ui.fileRequests.last().filters, QStringList({filter}));
            QCOMPARE(ui.fileRequests.last().executablesOnly, executables);
            // Each chooser starts on the path in its own control.
            QCOMPARE(ui.fileRequests.last().fileName, before);
            QCOMPARE(edit->text(), before);
        }
        // After a choice the dialog keeps the name chosen last.
        ui.AnswerFile("/chosen/colors.ini");
        o.Button1->click();
        QCOMPARE(o.EditRGB->text(), QString("/chosen/colors.ini"));
        ui.AnswerCancel();
        o.InsPathButton->click();
        // After a choice, the next chooser starts from the last chosen name and its folder, not
        // from its own control's path.
        QCOMPARE(ui.fileRequests.last().fileName, QString("/chosen/colors.ini"));
        QCOMPARE(ui.fileRequests.last().initialDir, QString("/chosen/"));
        // Folder browsers: their titles, from the folder in the control.
        ui.AnswerCancel();
        o.ButtonFolder->click();
        // Recorded as the title and the folder the browser starts in.
        QCOMPARE(ui.lastFolderDialog, QStringList({"HTMLフォルダの選択", "/home/u/www"}));
        QCOMPARE(o.EditFolderPath->text(), QString("/home/u/www"));
        // The folder chooser's answer is queued as a plain QString.
        ui.answers.emplace_back(QString("/srv/urls"));
        o.ButtonURL->click();
        QCOMPARE(ui.lastFolderDialog, QStringList({"URLファイルフォルダの選択", "/home/u/urls"}));
        QCOMPARE(o.EditURL->text(), QString("/srv/urls"));
        // The colour dialog opens on the colour chosen last (black at first),
        // never on the colour being changed.
        ui.AnswerColor(QColor(10, 20, 30));
        o.ButtonBg->click();
        QCOMPARE(ui.lastInitialColor, QColor(Qt::black));
        ui.AnswerCancel();
        o.ButtonIme->click();
        // The Ime dialog opens on the colour chosen last for Bg, and the answer is then cancelled.
        QCOMPARE(ui.lastInitialColor, QColor(10, 20, 30));
        // The font dialog opens on the face that draws the name, and a
        // generic alias is stored as the real family.
        ui.AnswerFont(QFont("Monospace", 13));
        o.FtButton->click();
        // The starting size is 11, the same size the editor opened before the change reports in
        // newFontOnlyForWindowsOpenedAfterwards.
        QCOMPARE(ui.lastInitialFont.font.pointSize(), 11);
        // The generic alias is stored as the name of a real family, so it must differ from
        // "Monospace" and not be empty.
        QVERIFY(o.DisplayFontName() != "Monospace" && !o.DisplayFontName().isEmpty());
        QCOMPARE(o.DisplayFontSize(), 13);
        // Changing the font keeps the background colour chosen just before.
        QCOMPARE(o.DisplayPanel->palette().color(QPalette::Window), QColor(10, 20, 30)); // colour stays
        QVERIFY(ui.unexpected.isEmpty());
        o.ButtonCancelClick();
    });
}

void TestOptionForm::newFontOnlyForWindowsOpenedAfterwards() {
    using B = QsciScintillaBase;
    // Opened before the dialog; it has to keep its settings after OK.
    TEditForm* old = f->frame->NewEditForm();
    runOptions([this](TOptionForm& o) {
        f->ui.AnswerFont(QFont("DejaVu Sans Mono", 17));
        o.FtButton->click();
        o.CheckBoxWrap->setChecked(true);
        o.CheckBoxHighlight->setChecked(false);
        // Line numbers start switched on, so turning them off below is a real change.
        QVERIFY(o.CheckBoxLineNumbers->isChecked());
        o.CheckBoxLineNumbers->setChecked(false);
        o.ButtonOKClick();
    });
    QVERIFY(!f->frame->Highlight);
    QVERIFY(!f->frame->LineNumbers);
    // Line numbers: the windows opened before keep their margin.
    QVERIFY(old->Editor->SendScintilla(B::SCI_GETMARGINWIDTHN, 0) > 0);
    QCOMPARE(old->Editor->SendScintilla(B::SCI_GETMARGINTYPEN, 0), long(B::SC_MARGIN_NUMBER));
    TEditForm* fresh = f->frame->NewEditForm();
    // The old window stays at 11 points, while the one opened after OK gets 17.
    QCOMPARE(old->Editor->SendScintilla(B::SCI_STYLEGETSIZE, B::STYLE_DEFAULT), 11L);
    QCOMPARE(fresh->Editor->SendScintilla(B::SCI_STYLEGETSIZE, B::STYLE_DEFAULT), 17L);
    QCOMPARE(old->Editor->SendScintilla(B::SCI_GETWRAPMODE), long(B::SC_WRAP_NONE));
    QVERIFY(fresh->Editor->SendScintilla(B::SCI_GETWRAPMODE) != long(B::SC_WRAP_NONE));
    // The window opened after OK has no line number margin.
    QCOMPARE(fresh->Editor->SendScintilla(B::SCI_GETMARGINWIDTHN, 0), 0L);
}

void TestOptionForm::sentenceFileEnablesItsSwitch() {
    f->frame->UpdateActions();
    QAction* sentences = f->frame->Action("ParetteSentence");
    // With the path set in init, the sentence palette's action starts disabled.
    QVERIFY(!sentences->isEnabled());
    const QString file = f->Path("mine.ini");
    // A sentence file with a GroupDef section and CRLF line ends.
    QVERIFY(WriteFileBytes(file, "[GroupDef]\r\n0=挨拶\r\n"));
    runOptions([&](TOptionForm& o) {
        f->ui.AnswerFile(file);
        o.TextPathButton->click();
        o.ButtonOKClick();
    });
    // No UpdateActions call comes in between, so OK itself must refresh the action.
    QVERIFY(sentences->isEnabled());
}

void TestOptionForm::valuesSurviveARestart() {
    runOptions([this](TOptionForm& o) {
        // Typed and pasted text: a pasted line break becomes a blank at once.
        o.EditDate->clear();
        // insert() behaves like a paste: the CRLF becomes two blanks at once, while the quotes and
        // the leading and trailing blanks stay.
        o.EditDate->insert("  'x\"y'\r\nyyyy ");
        // A quoted path with a blank and a path with a leading blank check that saving and loading
        // keep such values unchanged.
        o.EditFolderPath->setText("\"/home/u/a folder\"");
        f->ui.AnswerFile(" /leading/blank.ini");
        o.TextPathButton->click();
        o.ButtonOKClick();
    });
    QCOMPARE(f->frame->DateFormat, QString("  'x\"y'  yyyy "));
    const QStringList before = dump(*f->frame);
    QVERIFY(f->Close());
    // Start on the same fixture builds a new main window, which reads back what Close saved.
    TFrameForm& again = f->Start();
    QCOMPARE(dump(again), before);
}

void TestOptionForm::mnemonics() {
    // Built directly and shown for real, because key events go to an active window.
    TOptionForm o(*f->frame);
    o.show();
    o.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&o));
    // Tab 1 holds the lower-case check box and the extension buttons.
    o.PageControl1->setCurrentIndex(1);
    // A button's mnemonic clicks it (a moment later, as the press shows).
    QTest::keyClick(&o, Qt::Key_M, Qt::AltModifier);
    // QTRY waits, because the mnemonic's click arrives a moment after the key.
    QTRY_VERIFY(o.CheckBoxSmall->isChecked());
    QTest::keyClick(&o, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(o.RadioButtonHtm->isChecked());
    o.PageControl1->setCurrentIndex(4);
    QTest::keyClick(&o, Qt::Key_F, Qt::AltModifier); // 書式(&F), not the hidden 指定(&F)
    QCOMPARE(QApplication::focusWidget(), o.EditDate);
    o.PageControl1->setCurrentIndex(2);
    // On the browser tab, Alt+F goes to the label marked &F and gives focus to its buddy field.
    QTest::keyClick(&o, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), o.EditNNPath);
    QVERIFY(f->ui.unexpected.isEmpty());
}

// Creates a full QApplication, which the widgets of the dialogs and the main window need.
QTEST_MAIN(TestOptionForm)
#include "tst_optionform.moc"
