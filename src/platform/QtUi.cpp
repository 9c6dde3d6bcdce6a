/*
 * Runs the program's modal dialogs through Qt: message boxes with Japanese button captions, text
 * input, open and save file dialogs, colour, font, folder and print dialogs, and a caller's own
 * QDialog. Each method runs its dialog with exec() and turns a cancel into std::nullopt, false or
 * a Cancel result. File dialogs take filters written as "Description|*.a;*.b" and convert them
 * with QtFilterFromVcl. Filter indexes are 1-based both in the request and in the result.
 */
#include "platform/Ui.h"

#include "platform/FocusReturn.h"
#include "platform/FontEffectsDialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>

namespace larkspur {

// Every dialog run here gives the keyboard focus back to where it was when
// it closes (FocusReturn).
namespace {
const QString kAppTitle = QStringLiteral("Larkspur");
}

// Turns "Text|*.txt;*.log" into "Text (*.txt *.log)", the form from which Qt reads the patterns. A
// filter without a bar is returned unchanged, and only the first bar splits.
QString QtFilterFromVcl(const QString& filter) {
    qsizetype bar = filter.indexOf(u'|');
    if (bar < 0)
        return filter;
    QString patterns = filter.mid(bar + 1);
    patterns.replace(u';', u' ');
    return filter.left(bar) + QStringLiteral(" (") + patterns + u')';
}

MsgResult QtUi::MessageBox(QWidget* owner, const QString& text, const QString& title, MsgIcon icon,
                           MsgButtons buttons) {
    const FocusReturn back(owner);
    QMessageBox box(owner);
    box.setWindowTitle(title);
    // Plain text keeps characters such as < and & from being read as markup.
    box.setTextFormat(Qt::PlainText); // file names and tags are shown as written
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    if (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel)
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) {
        yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    }
    if (buttons == MsgButtons::OkCancel || buttons == MsgButtons::YesNoCancel)
        cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    // Ok and OkCancel default to OK, and the yes-or-no kinds default to Yes.
    box.setDefaultButton(ok ? ok : yes);
    if (cancel)
        box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == ok)
        return MsgResult::Ok;
    if (clicked == yes)
        return MsgResult::Yes;
    if (clicked == no)
        return MsgResult::No;
    // A box that has only OK reports Ok whichever way it was closed.
    if (!cancel && buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    return MsgResult::Cancel;
}

void QtUi::ShowMessage(QWidget* owner, const QString& text) {
    MessageBox(owner, text, kAppTitle, MsgIcon::None, MsgButtons::Ok);
}

std::optional<QString> QtUi::InputBox(QWidget* owner, const QString& title, const QString& prompt,
                                      const QString& value) {
    const FocusReturn back(owner);
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// Sets only what the request gives: an empty title, folder or file name leaves the dialog's own. A
// filter index outside 1 to the filter count selects nothing.
static void prepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    QStringList filters;
    for (const QString& f : request.filters)
        filters << QtFilterFromVcl(f);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

namespace {
// Lists folders and the files the user may run, nothing else.
class ExecutablesProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Folders stay listed so the user can still move through them. Over any model other than
    // QFileSystemModel the proxy hides nothing.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }
};

bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
} // namespace

// Shows the dialog again until the user cancels or picks an acceptable file. With executablesOnly,
// a choice that is not a runnable regular file brings a warning first.
std::optional<FileDialogResult> QtUi::OpenFileDialog(QWidget* owner, const FileDialogRequest& request) {
    const FocusReturn back(owner);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepareFileDialog(dialog, request);
    if (request.executablesOnly)
        dialog.setProxyModel(new ExecutablesProxy(&dialog)); // the dialog owns it
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        // A name typed by hand (or a dialog of the desktop's own, which
        // lists everything) may still be some other file.
        if (request.executablesOnly && !isExecutableFile(chosen)) {
            MessageBox(&dialog, QStringLiteral("%1 は実行ファイルではありません").arg(chosen), kAppTitle,
                       MsgIcon::Exclamation, MsgButtons::Ok);
            continue;
        }
        // indexOf gives -1 when the selected filter is not in the list, so the 1-based result is 0
        // then.
        return FileDialogResult{chosen, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1, {}};
    }
    return std::nullopt;
}

// canClose sees each choice and returns false to show the dialog again, for example after
// declining to overwrite. A null canClose accepts the first choice.
std::optional<FileDialogResult> QtUi::SaveFileDialog(QWidget* owner, const FileDialogRequest& request,
                                                     const std::function<bool(const FileDialogResult&)>& canClose) {
    const FocusReturn back(owner);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true); // the caller asks itself
    prepareFileDialog(dialog, request);
    // Choices go below the dialog's own rows, which only Qt's own dialog has.
    std::vector<QComboBox*> boxes;
    if (!request.choices.empty()) {
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // If the layout is not a grid, no boxes are made, and each choice then reports the index
        // it was given.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            for (const FileDialogRequest::Choice& choice : request.choices) {
                auto* box = new QComboBox(&dialog);
                box->addItems(choice.items);
                box->setCurrentIndex(choice.index);
                auto* label = new QLabel(choice.label, &dialog);
                // The buddy lets an Alt+letter in the label's caption move the focus to the box.
                label->setBuddy(box);
                // Reading rowCount() before each addition puts every choice on a new row below the
                // last.
                const int row = grid->rowCount();
                grid->addWidget(label, row, 0);
                grid->addWidget(box, row, 1);
                boxes.push_back(box);
            }
        }
    }
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        FileDialogResult chosen{dialog.selectedFiles().first(),
                                int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1,
                                {}};
        for (size_t i = 0; i < request.choices.size(); ++i)
            chosen.choices.push_back(i < boxes.size() ? boxes[i]->currentIndex() : request.choices[i].index);
        if (!canClose || canClose(chosen))
            return chosen;
    }
    return std::nullopt;
}

std::optional<QColor> QtUi::ColorDialog(QWidget* owner, const QColor& initial) {
    const FocusReturn back(owner);
    QColor c = QColorDialog::getColor(initial, owner);
    // getColor returns an invalid colour when the dialog is cancelled.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> QtUi::FontDialog(QWidget* owner, const QFont& initial) {
    const FocusReturn back(owner);
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, owner);
    // ok stays false on cancel, and the returned font is then discarded.
    if (!ok)
        return std::nullopt;
    return f;
}

std::optional<FontChoice> QtUi::FontEffectsDialog(QWidget* owner, const FontChoice& initial) {
    const FocusReturn back(owner);
    FontEffectsWindow dialog(initial, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

std::optional<QString> QtUi::FolderDialog(QWidget* owner, const QString& title, const QString& initial) {
    const FocusReturn back(owner);
    QString dir = QFileDialog::getExistingDirectory(owner, title, initial);
    // An empty path means the dialog was cancelled.
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

bool QtUi::PrintDialog(QWidget* owner, QPrinter& printer) {
    const FocusReturn back(owner);
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

int QtUi::ExecModal(QDialog& dialog) {
    // The focus goes back to the dialog's parent widget, and the exec() result code is returned as
    // it is.
    const FocusReturn back(dialog.parentWidget());
    return dialog.exec();
}

} // namespace larkspur
