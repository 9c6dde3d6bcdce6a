/*
 * Builds small pieces of HTML (link pairs, link text, comments) and runs the HTML assist commands,
 * which hand their text to the main window's insertion core (SetTagPair, WrapSelection,
 * InsertText) or to the active document's ReplaceSelectionPieces. Commands that act on a document
 * check EditForm first and do nothing without one. HTMLUrlExecute reads a shortcut file's address,
 * makes it the current tag pair and inserts the link around the file's name. HTMLEditTagExecute
 * finds the start tag at the caret, gives it to the tag inspector and selects it so that the
 * inspector's insertion replaces it.
 */
#include "insert/HtmlAssist.h"

#include "app/FrameForm.h"
#include "documents/EditForm.h"
#include "documents/FileRules.h"
#include "insert/LinkPath.h"
#include "palettes/tagins/TagInsForm.h"
#include "platform/Fonts.h"
#include "platform/FormatDateTime.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <Qsci/qsciscintilla.h>

namespace larkspur {

// The fixed strings are lower-cased before the address is added, so the URL keeps its own case. A
// quote in the address becomes %22 so it cannot close the HREF value: a"b gives a%22b.
TagPair UrlLinkPair(const QString& url, bool useSmall) {
    QString front = QStringLiteral("<A HREF=\"");
    QString rear = QStringLiteral("</A>");
    if (useSmall) {
        front = front.toLower();
        rear = rear.toLower();
    }
    QString address = url;
    address.replace(u'"', QStringLiteral("%22"));
    return {front + address + QStringLiteral("\">"), rear};
}

QString UrlLinkText(const QString& fileName) { return ChangeFileExt(ExtractFileName(fileName), QString()); }

QString CommentText(const QString& selection) { return QStringLiteral("<!-- ") + selection + QStringLiteral(" -->"); }

HtmlAssistCommands::HtmlAssistCommands(TFrameForm& frame, Ui& ui)
    : frame_(frame), ui_(ui), lastFont_(DialogFont(QStringLiteral("ＭＳ Ｐゴシック"), 9)) {}

void HtmlAssistCommands::HTMLRetryExecute() { frame_.WrapSelection(); }

void HtmlAssistCommands::HTMLFontExecute() {
    // A cancelled dialog leaves the remembered font and the document as they are. Only the family
    // name, as RealFamily gives it, is inserted.
    auto font = ui_.FontDialog(&frame_, lastFont_);
    if (!font)
        return;
    lastFont_ = *font;
    frame_.InsertText(RealFamily(*font));
}

void HtmlAssistCommands::HTMLUrlExecute() {
    FileDialogRequest request;
    request.filters = {QStringLiteral("URLファイル|*.url")};
    request.initialDir = frame_.OpenDialogURLFolder;
    auto chosen = ui_.OpenFileDialog(&frame_, request);
    if (!chosen)
        return;
    const QString file = chosen->fileName;
    // The folder is stored before the shortcut is read, so when ReadShortcutUrl throws AppError
    // for a file over 1 MiB, the folder is still remembered but the tag pair is unchanged.
    frame_.OpenDialogURLFolder = FolderOfFile(file);
    TagPair pair = UrlLinkPair(ReadShortcutUrl(file), frame_.UseSmall);
    // The link becomes the current tag pair as well, so a later retry (WrapSelection) wraps
    // another selection in the same link.
    frame_.SetTagPair(pair.front, pair.rear);
    frame_.InsertText(pair.front + UrlLinkText(file) + pair.rear);
}

void HtmlAssistCommands::HTMLCommentExecute() {
    // Each piece of the selection becomes <!-- piece -->.
    if (EditForm)
        EditForm->ReplaceSelectionPieces(CommentText);
}

void HtmlAssistCommands::HTMLToLargeExecute() {
    // This uses the locale's case mapping, so unlike AsciiUpper it also changes non-ASCII letters;
    // nothing happens without a selection.
    if (EditForm && EditForm->HasSelection())
        EditForm->ReplaceSelectionPieces([](const QString& s) { return QLocale().toUpper(s); });
}

void HtmlAssistCommands::HTMLToSmallExecute() {
    if (EditForm && EditForm->HasSelection())
        EditForm->ReplaceSelectionPieces([](const QString& s) { return QLocale().toLower(s); });
}

void HtmlAssistCommands::HTMLDateExecute() {
    if (EditForm)
        frame_.InsertText(FormatDateTime(frame_.DateFormat, frame_.Now(), frame_.DateSettings()));
}

void HtmlAssistCommands::HTMLEditTagExecute() {
    if (!EditForm)
        return;
    // A QPointer is used because opening the inspector may close the document; the form is checked
    // again before its selection is set.
    const QPointer<TEditForm> form = EditForm;
    const std::optional<StartTag> tag = form->StartTagAtCaret();
    if (!tag)
        return;
    TTagInsForm::Open(frame_);
    // The tag is selected only when the inspector exists and EditTag accepts it. The offsets come
    // from the text StartTagAtCaret read, so the selection runs from the '<' to just after the
    // '>'.
    if (!TagInsForm || !form || !TagInsForm->EditTag(*tag))
        return;
    using B = QsciScintillaBase;
    form->Editor->SendScintilla(B::SCI_SETSEL, tag->start, tag->end);
}

} // namespace larkspur
