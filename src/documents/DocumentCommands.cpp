/*
 * Carries out the File and Edit commands of the main window and tells, through the Update methods,
 * whether each is enabled. File commands use the frame for remembered dialog settings and new
 * windows, and Ui for dialogs and messages. They act on the global EditForm, which each checks for
 * null. Those that show a dialog hold it in a QPointer first, because the window may close while
 * the dialog runs. Cut, copy and paste ignore EditForm and act on whichever edit control has the
 * focus. A failure to print or insert is thrown as AppError.
 */
#include "documents/DocumentCommands.h"

#include "app/FrameForm.h"
#include "dialogs/WizardForm.h"
#include "documents/EditForm.h"
#include "documents/FileRules.h"
#include "platform/AppError.h"
#include "platform/FileReader.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

namespace larkspur {

DocumentCommands::DocumentCommands(TFrameForm& frame, Ui& ui) : frame_(frame), ui_(ui) {}

// The dialog starts with the filter, folder and name that the frame remembers from earlier opens.
FileDialogRequest DocumentCommands::openRequest() const {
    FileDialogRequest request;
    request.filters = OpenDialogFilters();
    request.filterIndex = frame_.OpenDialogFilterIndex;
    request.initialDir = frame_.OpenDialogFolder;
    request.fileName = frame_.OpenDialogFileName;
    return request;
}

std::optional<FileDialogResult> DocumentCommands::runOpenDialog() {
    auto chosen = ui_.OpenFileDialog(&frame_, openRequest());
    if (chosen) {
        frame_.OpenDialogFilterIndex = chosen->filterIndex;
        // Only the name part is kept here. The folder is set by FileOpen1Execute once a file has
        // been loaded, so inserting a file leaves it as it was.
        frame_.OpenDialogFileName = ExtractFileName(chosen->fileName);
    }
    return chosen;
}

void DocumentCommands::FileNew1Execute() { frame_.NewEditForm(); }

void DocumentCommands::FileNewTemplete1Execute() {
    TWizardForm wizard(frame_);
    ui_.ExecModal(wizard); // the result does not matter: OK made the document
}

bool DocumentCommands::FileNewTemplete1Update() const { return FileExists(frame_.TempletePath); }

void DocumentCommands::FileOpen1Execute() {
    auto chosen = runOpenDialog();
    if (!chosen)
        return;
    const QString name = chosen->fileName;
    // Compared with each child's title as plain strings. LoadFile makes the title the path it was
    // given.
    for (QMdiSubWindow* child : frame_.Children()) {
        if (child->windowTitle() == name) {
            ui_.MessageBox(&frame_, name + QStringLiteral("は既に開かれています"), QStringLiteral("Larkspur"),
                           MsgIcon::Exclamation, MsgButtons::Ok);
            return;
        }
    }
    TEditForm* form = frame_.NewEditForm();
    form->LoadFile(name);
    // Set only after LoadFile returns: a file that fails to load throws first and leaves the
    // remembered folder alone.
    frame_.OpenDialogFolder = FolderOfFile(name);
}

void DocumentCommands::FileReopenExecute(TextEncoding encoding) {
    if (EditForm)
        EditForm->ReopenAs(encoding);
}

bool DocumentCommands::FileReopenUpdate() const {
    // A document never saved has the title kNoname, so it has no file to read again.
    return EditForm && EditForm->windowTitle() != TEditForm::kNoname;
}

void DocumentCommands::FileSave1Execute() {
    // The title is the name. For a document still titled kNoname, SaveFile turns to the host's
    // Save As instead.
    if (EditForm)
        EditForm->SaveFile(EditForm->windowTitle());
}

void DocumentCommands::FileSaveAs1Execute() {
    if (EditForm)
        SaveAs(*EditForm);
}

// The dialog's close check. The name first goes through ApplyExtensionRule with the chosen filter,
// the same call SaveAs makes before it writes, so the overwrite question names the file that will
// be written. True lets the dialog close; No keeps it open.
bool DocumentCommands::SaveDialogCanClose(const FileDialogResult& chosen) {
    const QString name = ApplyExtensionRule(chosen.fileName, chosen.filterIndex, frame_.ExtHtml, frame_.ExtHtm);
    if (!FileExists(name))
        return true;
    return ui_.MessageBox(&frame_, OverwriteQuestion(name), QStringLiteral("名前を付けて保存"), MsgIcon::Exclamation,
                          MsgButtons::YesNo) == MsgResult::Yes;
}

bool DocumentCommands::SaveAs(TEditForm& form) {
    const QString caption = form.windowTitle();
    FileDialogRequest request;
    request.filters = SaveDialogFilters();
    request.filterIndex = frame_.SaveDialogFilterIndex;
    // A saved document opens the dialog in its own folder; an unsaved one opens it in the frame's
    // SaveDialogFolder.
    request.initialDir = caption == TEditForm::kNoname ? frame_.SaveDialogFolder : ExtractFilePath(caption);
    request.fileName = ExtractFileName(caption);
    // The encoding and line ends to write, as the document has them.
    FileDialogRequest::Choice encodings{SaveEncodingLabel(), {}, SaveEncodingIndex(form.Format())};
    // The items follow SaveEncodings in order, so a chosen index maps straight back to it.
    for (const FileFormat& f : SaveEncodings())
        encodings.items << TextCodec::name(f.encoding, f.bom);
    FileDialogRequest::Choice ends{SaveLineEndsLabel(), {}, 0};
    // The index becomes the item count before the matching entry is appended: if the document's
    // ends are third in SaveLineEnds, it is 2.
    for (LineEnds e : SaveLineEnds()) {
        if (e == form.Ends())
            ends.index = int(ends.items.size());
        ends.items << LineEndsName(e);
    }
    request.choices = {encodings, ends};
    auto chosen =
        ui_.SaveFileDialog(&form, request, [this](const FileDialogResult& c) { return SaveDialogCanClose(c); });
    if (!chosen)
        return false;
    frame_.SaveDialogFilterIndex = chosen->filterIndex;
    // A choice the dialog did not return falls back to what the document already had.
    const auto pick = [&](size_t i, int fallback) {
        return i < chosen->choices.size() ? chosen->choices[i] : fallback;
    };
    // Clamped so that an index from the dialog stays inside the list: 7 with four encodings
    // becomes 3.
    const size_t encoding = size_t(std::clamp(pick(0, encodings.index), 0, int(SaveEncodings().size()) - 1));
    const size_t end = size_t(std::clamp(pick(1, ends.index), 0, int(SaveLineEnds().size()) - 1));
    // The format is set before SaveFile, which encodes with it. A change of encoding also rewrites
    // a charset the text declares.
    form.SetFileFormat(SaveEncodings()[encoding], SaveLineEnds()[end]);
    form.SaveFile(ApplyExtensionRule(chosen->fileName, chosen->filterIndex, frame_.ExtHtml, frame_.ExtHtm));
    return true;
}

void DocumentCommands::FileClose1Execute() {
    if (EditForm)
        EditForm->close();
}

void DocumentCommands::FileSaveClose1Execute() {
    if (!EditForm)
        return;
    // Saving can show dialogs (Save As, overwrite questions), and the window may be deleted while
    // they are open.
    QPointer<TEditForm> form = EditForm;
    form->SaveFile(form->windowTitle());
    // The window closes only if nothing is left unsaved: a cancelled Save As or a refused
    // overwrite keeps it open with its changes. A failed write throws before this point.
    if (form && !form->Modified())
        form->close();
}

QString DocumentCommands::PrintJobTitle(const TEditForm& form) { return form.windowTitle(); }

void DocumentCommands::FilePrint1Execute() {
    if (!EditForm)
        return;
    QPointer<TEditForm> form = EditForm;
    // HighResolution prints at the printer's resolution, not the screen's.
    QsciPrinter printer(QPrinter::HighResolution);
    printer.setDocName(PrintJobTitle(*form));
    // If the document closed while the print dialog was up, nothing is printed.
    if (!ui_.PrintDialog(&frame_, printer) || !form)
        return;
    // printRange with no range prints the whole document. A false return and the printer's error
    // state both count as failure.
    if (!printer.printRange(form->Editor) || printer.printerState() == QPrinter::Error)
        throw AppError(QStringLiteral("%1 を印刷できません").arg(PrintJobTitle(*form)));
}

void DocumentCommands::EditUndoExecute() {
    if (EditForm)
        EditForm->Editor->undo();
}

void DocumentCommands::EditSelectAllExecute() {
    if (EditForm)
        EditForm->Editor->selectAll(true);
}

void DocumentCommands::EditDeleteSelected1Execute() {
    if (EditForm)
        EditForm->Editor->removeSelectedText();
}

void DocumentCommands::FileInsertFile1Execute() {
    if (!EditForm)
        return;
    QPointer<TEditForm> form = EditForm;
    auto chosen = runOpenDialog();
    // The document is checked again after the dialog, since it may have closed meanwhile. A chosen
    // name that does not exist is dropped without a message.
    if (!chosen || !FileExists(chosen->fileName) || !form)
        return;
    // The same size limit as for opening a document, with a message of its own for each failure.
    FileReadResult read = ReadWholeFile(chosen->fileName, kMaxDocumentBytes);
    if (read.status == ReadStatus::TooLarge)
        throw AppError(QStringLiteral("ファイル %1 は大きすぎて開けません（1 GB まで）").arg(chosen->fileName));
    if (read.status != ReadStatus::Ok)
        throw AppError(QStringLiteral("ファイル %1 は開けません").arg(chosen->fileName));
    QByteArray bytes = std::move(read.bytes);
    // Only text up to a NUL counts; bytes that are no character would turn
    // into garbage in the document, so such a file is refused.
    qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // Decoded the way a file being opened is. A single byte that maps to no character refuses the
    // whole insert.
    DecodedText decoded = TextCodec::decodeDocument(std::move(bytes));
    if (decoded.unmappedBytes > 0)
        throw AppError(
            QStringLiteral("ファイル %1 はテキストファイルではないため挿入できません").arg(chosen->fileName));
    // InsertFileText gets the document's line end. ReplaceSelection replaces each selection that
    // holds text, or inserts at every caret if none does, and then empties the undo history.
    form->ReplaceSelection(InsertFileText(QString::fromUtf8(decoded.utf8), form->LineEnd()));
}

// ------------------------------------------------------ standard edit actions

namespace {
// The focused widget if it is one of the four kinds of edit control. Focus may rest on a
// QsciScintilla's viewport, a child widget, and then the control itself is returned. Any other
// widget gives null.
QWidget* focusedEdit() {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return nullptr;
    if (auto* sci = qobject_cast<QsciScintilla*>(w))
        return sci;
    if (w->parentWidget() && qobject_cast<QsciScintilla*>(w->parentWidget()))
        return w->parentWidget(); // the viewport
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return w;
    return nullptr;
}

// A widget of another kind has no selection, so Cut and Copy stay disabled for it.
bool hasSelection(QWidget* w) {
    if (auto* sci = qobject_cast<QsciScintilla*>(w))
        return sci->hasSelectedText();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->hasSelectedText();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->textCursor().hasSelection();
    return false;
}

// A widget of another kind counts as read-only, so Cut and Paste stay disabled for it.
bool isReadOnly(QWidget* w) {
    if (auto* sci = qobject_cast<QsciScintilla*>(w))
        return sci->isReadOnly();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->isReadOnly();
    return true;
}

// Calls `run` with the focused control cast to its own class, so that one generic lambda can call
// cut, copy or paste on each. Does nothing when no edit control has the focus.
template <class F> void onEdit(F&& run) {
    QWidget* w = focusedEdit();
    if (auto* sci = qobject_cast<QsciScintilla*>(w))
        run(sci);
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        run(line);
    else if (auto* text = qobject_cast<QTextEdit*>(w))
        run(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        run(plain);
}
} // namespace

void DocumentCommands::EditCut1Execute() {
    onEdit([](auto* edit) { edit->cut(); });
}
void DocumentCommands::EditCopy1Execute() {
    onEdit([](auto* edit) { edit->copy(); });
}
void DocumentCommands::EditPaste1Execute() {
    onEdit([](auto* edit) { edit->paste(); });
}

bool DocumentCommands::EditCut1Update() {
    QWidget* w = focusedEdit();
    return w && hasSelection(w) && !isReadOnly(w);
}

bool DocumentCommands::EditCopy1Update() {
    QWidget* w = focusedEdit();
    return w && hasSelection(w);
}

namespace {
// Whether the clipboard holds text, asked again only when it changes: update
// handlers run at every idle moment, and asking the clipboard of another
// program can mean a round trip to the display server.
bool clipboardHasText() {
    // Initialised on the first call only. The connection made then keeps `hasText` current from
    // that point on. The lambda captures only the clipboard, since a static is reachable without a
    // capture.
    static bool hasText = [] {
        QClipboard* clipboard = QApplication::clipboard();
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [clipboard] {
            const QMimeData* data = clipboard->mimeData();
            hasText = data && data->hasText();
        });
        const QMimeData* data = clipboard->mimeData();
        return data && data->hasText();
    }();
    return hasText;
}
} // namespace

bool DocumentCommands::EditPaste1Update() {
    QWidget* w = focusedEdit();
    return w && !isReadOnly(w) && clipboardHasText();
}

} // namespace larkspur
