/*
 * Presents TFrameForm to the page check through check::CheckHost. The check names each document by
 * an integer key, which is the edit form's address (KeyOf), and every call maps the key back by
 * searching the frame's child windows. When the key matches no open window, the call returns empty
 * or zero, or does nothing. TextOf gathers the bytes as saved, the charset and the editor text,
 * and SetMarks turns the check's findings into marks on the form.
 */
#include "app/CheckWiring.h"

#include "app/FrameForm.h"
#include "check/CheckCommand.h"
#include "documents/EditForm.h"
#include "platform/TextCodec.h"

#include <Qsci/qsciscintilla.h>

namespace larkspur {

// KeyOf(nullptr) is 0, so a zero key stands for no document and is answered without the search.
TEditForm* FrameCheckHost::documentOf(quintptr key) const {
    if (!key)
        return nullptr;
    for (QMdiSubWindow* child : frame_.Children())
        if (auto* form = dynamic_cast<TEditForm*>(child); form && KeyOf(form) == key)
            return form;
    return nullptr;
}

// 0 when there is no active edit form.
quintptr FrameCheckHost::ActiveDocument() const { return KeyOf(EditForm.data()); }

std::optional<check::DocumentText> FrameCheckHost::TextOf(quintptr document) const {
    const TEditForm* form = documentOf(document);
    // Forms with display breaks are not checked.
    if (!form || form->HasDisplayBreaks())
        return std::nullopt;
    // Pages and style sheets; a document never saved is taken for a page.
    bool css = false;
    const QString name = form->windowTitle();
    // IsCheckedFile rejects other file types and sets css for a style sheet.
    if (name != TEditForm::kNoname && !check::IsCheckedFile(name, &css))
        return std::nullopt;
    check::DocumentText text;
    bool own = true;
    // When own comes back false, the bytes are taken as UTF-8 rather than the form's encoding.
    text.bytes = form->BytesAsSaved(&own);
    const TextEncoding encoding = own ? form->Encoding() : TextEncoding::Utf8;
    text.charset = check::CheckerCharset(encoding);
    text.css = css;
    text.utf8 = encoding == TextEncoding::Utf8;
    text.clean = form->ReadCleanly();
    text.editorText = form->EditorBytes().toByteArray();
    // The same counter that RevisionOf reports.
    text.revision = form->Revision();
    return text;
}

qint64 FrameCheckHost::SizeOf(quintptr document) const {
    const TEditForm* form = documentOf(document);
    // 0 for a key whose window is gone.
    return form ? form->EditorBytes().size() : 0;
}

quint64 FrameCheckHost::RevisionOf(quintptr document) const {
    const TEditForm* form = documentOf(document);
    return form ? form->Revision() : 0;
}

void FrameCheckHost::SetMarks(quintptr document, const std::vector<check::Placed>& marks) {
    TEditForm* form = documentOf(document);
    if (!form)
        return;
    std::vector<DocumentMark> converted;
    converted.reserve(marks.size());
    // Error and Warning map to themselves and any other kind maps to Info; start, end and message
    // are copied as they are.
    for (const check::Placed& p : marks)
        converted.push_back({p.start, p.end,
                             p.kind == check::Kind::Error     ? MarkKind::Error
                             : p.kind == check::Kind::Warning ? MarkKind::Warning
                                                              : MarkKind::Info,
                             p.message});
    form->SetMarks(std::move(converted));
}

void FrameCheckHost::SelectMark(quintptr document, int index) {
    // A key that matches no window is ignored.
    if (TEditForm* form = documentOf(document))
        form->SelectMark(index);
}

bool FrameCheckHost::CheckWhileTyping() const { return frame_.CheckWhileTyping; }

} // namespace larkspur
