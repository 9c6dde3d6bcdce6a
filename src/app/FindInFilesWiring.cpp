/*
 * Adapts the main window to the find-in-files interface, treating each document window's title as
 * its file path. Lookups walk the frame's MDI children and keep only the TEditForm windows among
 * them. A match arrives as an offset and length in UTF-16 units of the document text. OpenAtMatch
 * activates the document, loading it first if it is not open, and converts that range into the
 * editor's UTF-8 byte positions before selecting it. ReplaceOpenDocumentText writes new text into
 * an open editor by replacing only the part that differs, as one undo step.
 */
#include "app/FindInFilesWiring.h"

#include "app/FrameForm.h"
#include "documents/EditForm.h"

#include <QMdiArea>
#include <Qsci/qsciscintilla.h>

namespace larkspur {

namespace {
// The UTF-8 length of text[0, end): the editor's position of a place in it.
long utf8Length(const QString& text, qsizetype end) {
    long n = 0;
    // A negative end counts as zero, and an end past the text counts as the whole text.
    end = std::clamp<qsizetype>(end, 0, text.size());
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text[i].unicode();
        // One or two bytes for the lower ranges and three for the rest of the BMP. Each half of a
        // surrogate pair adds 2, so the pair adds 4, its UTF-8 length. For example, "aé€" gives 1
        // + 2 + 3 = 6.
        n += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? 2 : 3;
    }
    return n;
}
} // namespace

Ui& FrameFindInFilesHost::GetUi() { return frame_.GetUi(); }

QWidget* FrameFindInFilesHost::Window() { return &frame_; }

QString FrameFindInFilesHost::ActiveDocumentPath() const {
    // An absent form and the untitled placeholder title both yield an empty path.
    if (!EditForm || EditForm->windowTitle() == TEditForm::kNoname)
        return {};
    return EditForm->windowTitle();
}

TEditForm* FrameFindInFilesHost::documentOf(const QString& path) const {
    // The first document whose title equals the path wins. Palettes and other non-document
    // subwindows fail the dynamic_cast and are skipped.
    for (QMdiSubWindow* child : frame_.Children())
        if (auto* form = dynamic_cast<TEditForm*>(child); form && form->windowTitle() == path)
            return form;
    return nullptr;
}

QHash<QString, QString> FrameFindInFilesHost::OpenDocumentTexts() const {
    QHash<QString, QString> texts;
    for (QMdiSubWindow* child : frame_.Children())
        if (auto* form = dynamic_cast<TEditForm*>(child); form && form->windowTitle() != TEditForm::kNoname)
            texts.insert(form->windowTitle(), form->Text());
    return texts;
}

void FrameFindInFilesHost::OpenAtMatch(const QString& path, qsizetype offset, qsizetype length) {
    TEditForm* form = documentOf(path);
    if (!form) {
        // When the file is not open, a fresh form loads it. If loading throws, the blank form is
        // closed without a question and the error goes on to the caller.
        form = frame_.NewEditForm();
        try {
            form->LoadFile(path);
        } catch (...) {
            form->CloseWithoutQuery();
            throw;
        }
    }
    frame_.MdiArea->setActiveSubWindow(form);
    const QString text = form->Text();
    // Offsets count UTF-16 units, but the editor counts bytes. For example, with "é€x", offset 1
    // and length 1 give start 2 and end 5.
    const long start = utf8Length(text, offset);
    const long end = utf8Length(text, offset + length);
    using B = QsciScintillaBase;
    form->Editor->SendScintilla(B::SCI_SETSEL, start, end);
    form->Editor->SendScintilla(B::SCI_SCROLLCARET);
    form->Editor->setFocus();
    form->ShowCaretPos();
}

bool FrameFindInFilesHost::ReplaceOpenDocumentText(const QString& path, const QString& text) {
    TEditForm* form = documentOf(path);
    // A document shown with display breaks has other positions than its text.
    if (!form || form->HasDisplayBreaks())
        return false;
    // Only the part that differs is replaced: the rest of the document,
    // its marks and styling stay, and one undo takes the change back.
    const QByteArray before = form->TextBytes(0, form->Editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const QByteArray after = text.toUtf8();
    qsizetype head = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // Bounding the tail by shorter - head keeps head and tail from overlapping. For example,
    // before "abcXdef" and after "abcYYdef" give head 3 and tail 3, so [3,4) is replaced by "YY".
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // Never in the middle of a character.
    while (head > 0 && head < after.size() && (uchar(after[head]) & 0xC0) == 0x80)
        --head;
    while (tail > 0 && (uchar(after[after.size() - tail]) & 0xC0) == 0x80)
        --tail;
    using B = QsciScintillaBase;
    form->Editor->SendScintilla(B::SCI_BEGINUNDOACTION);
    form->Editor->SendScintilla(B::SCI_SETTARGETRANGE, head, before.size() - tail);
    // The explicit byte count means the editor never reads up to a terminator inside after.
    form->Editor->SendScintilla(B::SCI_REPLACETARGET, uintptr_t(after.size() - tail - head),
                                after.constData() + head);
    form->Editor->SendScintilla(B::SCI_ENDUNDOACTION);
    return true;
}

void FrameFindInFilesHost::ShowStatusMessage(const QString& text) { frame_.ShowStatusMessage(text); }

} // namespace larkspur
