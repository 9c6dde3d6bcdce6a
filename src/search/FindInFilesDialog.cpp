/*
 * Builds the modal find in files dialog from the given options and gives its fields back as
 * options. Search and Replace All end it with their own result code, but only after Finish has
 * checked the find text, the regular expression and the folder. Close rejects it.
 */
#include "search/FindInFilesDialog.h"

#include "platform/Ui.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace larkspur {

TFindInFilesDialog::TFindInFilesDialog(Ui& ui, const FindInFilesOptions& options, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setObjectName(QStringLiteral("FindInFilesDialog"));
    setWindowTitle(QStringLiteral("ファイルから検索"));
    auto* grid = new QGridLayout;
    // The label's & key moves focus to its edit through setBuddy.
    auto row = [&](int r, const QString& caption, QLineEdit* edit) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    EditFind = new QLineEdit(options.findText, this);
    EditReplace = new QLineEdit(options.replaceText, this);
    EditFolder = new QLineEdit(options.folder, this);
    EditPatterns = new QLineEdit(options.patterns, this);
    row(0, QStringLiteral("検索する文字列(&N):"), EditFind);
    row(1, QStringLiteral("置換後の文字列(&P):"), EditReplace);
    row(2, QStringLiteral("フォルダ(&D):"), EditFolder);
    ButtonBrowse = new QPushButton(QStringLiteral("参照(&B)..."), this);
    grid->addWidget(ButtonBrowse, 2, 2);
    row(3, QStringLiteral("ファイルの種類(&T):"), EditPatterns);
    CheckSubfolders = new QCheckBox(QStringLiteral("サブフォルダも検索する(&S)"), this);
    CheckSubfolders->setChecked(options.subfolders);
    CheckMatchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    CheckMatchCase->setChecked(options.matchCase);
    CheckWholeWord = new QCheckBox(QStringLiteral("単語単位で探す(&W)"), this);
    CheckWholeWord->setChecked(options.wholeWord);
    CheckRegex = new QCheckBox(QStringLiteral("正規表現を使う(&R)"), this);
    CheckRegex->setChecked(options.regularExpression);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* c : {CheckSubfolders, CheckMatchCase, CheckWholeWord, CheckRegex})
        checks->addWidget(c);
    grid->addLayout(checks, 4, 1);
    grid->setColumnMinimumWidth(1, 320);

    ButtonSearch = new QPushButton(QStringLiteral("検索(&F)"), this);
    ButtonReplaceAll = new QPushButton(QStringLiteral("すべて置換(&A)"), this);
    ButtonClose = new QPushButton(QStringLiteral("閉じる"), this);
    // Search is the default button, so Enter in a field starts a search. Close is not
    // auto-default, so it does not become the default when it takes focus.
    ButtonSearch->setDefault(true);
    ButtonClose->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ButtonSearch, ButtonReplaceAll, ButtonClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    setTabOrder(EditFind, EditReplace);
    EditFind->setFocus();
    // The find text starts selected, so typing replaces the last search.
    EditFind->selectAll();
    auto updateButtons = [this] {
        // Both run buttons stay disabled while the find text is empty, matching the matcher's own
        // error for an empty text.
        ButtonSearch->setEnabled(!EditFind->text().isEmpty());
        ButtonReplaceAll->setEnabled(!EditFind->text().isEmpty());
    };
    // Run once so the buttons are right before the first edit.
    updateButtons();
    connect(EditFind, &QLineEdit::textChanged, this, updateButtons);
    connect(ButtonBrowse, &QPushButton::clicked, this, &TFindInFilesDialog::ButtonBrowseClick);
    connect(ButtonSearch, &QPushButton::clicked, this, [this] { Finish(Search); });
    connect(ButtonReplaceAll, &QPushButton::clicked, this, [this] { Finish(ReplaceAll); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

FindInFilesOptions TFindInFilesDialog::Options() const {
    FindInFilesOptions o;
    // Only the folder is trimmed here; the patterns, find text and replace text keep their spaces.
    o.folder = EditFolder->text().trimmed();
    o.patterns = EditPatterns->text();
    o.subfolders = CheckSubfolders->isChecked();
    o.findText = EditFind->text();
    o.replaceText = EditReplace->text();
    o.matchCase = CheckMatchCase->isChecked();
    o.wholeWord = CheckWholeWord->isChecked();
    o.regularExpression = CheckRegex->isChecked();
    return o;
}

void TFindInFilesDialog::ButtonBrowseClick() {
    // A cancelled folder dialog gives no value and leaves the field as it was.
    if (const std::optional<QString> folder = ui_.FolderDialog(this, QStringLiteral("フォルダの参照"), EditFolder->text()))
        EditFolder->setText(*folder);
}

void TFindInFilesDialog::Finish(Choice choice) {
    const FindInFilesOptions o = Options();
    // A matcher built only for this check tests the find text and the regular expression the same
    // way the search will.
    QString error = TextMatcher(o).Error();
    // The folder is checked only after the find text passes, so each message shows one problem.
    if (error.isEmpty() && !QFileInfo(o.folder).isDir())
        error = QStringLiteral("フォルダ %1 が見つかりません。").arg(o.folder);
    if (!error.isEmpty()) {
        ui_.MessageBox(this, error, QStringLiteral("ファイルから検索"), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // done ends the modal run with Search or ReplaceAll as its result, which
    // EditFindInFiles1Execute reads.
    done(choice);
}

} // namespace larkspur
