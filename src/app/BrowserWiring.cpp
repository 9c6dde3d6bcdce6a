/*
 * Presents TFrameForm through the BrowserHost interface: each method forwards to the frame or
 * looks up one of its child widgets by object name. Documents are named by their window caption:
 * ActiveDocument, SaveActiveDocument, WindowCaptions and DocumentText all use that caption, and
 * DocumentText matches it against the path it is given.
 */
#include "app/BrowserWiring.h"

#include "app/FrameForm.h"
#include "browser/BrowserRules.h"
#include "documents/EditForm.h"
#include "platform/ActionList.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

namespace larkspur {

Ui& FrameBrowserHost::GetUi() { return frame_.GetUi(); }

QWidget* FrameBrowserHost::Window() { return &frame_; }

const FrameSettings& FrameBrowserHost::Settings() const { return frame_; }

ActionList& FrameBrowserHost::Actions() { return *frame_.ActionList1; }

QMenu* FrameBrowserHost::BrowserMenu() { return frame_.BrowserParent; }

// findChild gives null when no child has that object name, and the caller receives that null.
QMenu* FrameBrowserHost::BrowserPopupMenu() { return frame_.findChild<QMenu*>(QStringLiteral("PopupMenuBrowser")); }

QToolButton* FrameBrowserHost::BrowserButton() {
    return frame_.findChild<QToolButton*>(QStringLiteral("ToolButtonBrowser"));
}

QAction* FrameBrowserHost::Action(const QString& name) const { return frame_.Action(name); }

void FrameBrowserHost::SetSlotMenuIcon(BrowserSlot slot, const QIcon& icon) {
    // The IE slot uses the "IEDDE" menu and any other slot uses "NNDDE"; if that menu is not
    // found, nothing happens.
    if (auto* menu =
            frame_.findChild<QMenu*>(slot == BrowserSlot::IE ? QStringLiteral("IEDDE") : QStringLiteral("NNDDE")))
        menu->setIcon(icon);
}

void FrameBrowserHost::UpdateActions() { frame_.UpdateActions(); }

std::optional<QString> FrameBrowserHost::ActiveDocument() const {
    if (!EditForm)
        return std::nullopt;
    return EditForm->windowTitle();
}

std::optional<QString> FrameBrowserHost::SaveActiveDocument() {
    // The QPointer becomes null if the save closes the form, so the checks below do not touch a
    // deleted window.
    QPointer<TEditForm> form = EditForm;
    frame_.Action(QStringLiteral("FileSave1"))->trigger();
    // A caption that is still the untitled one means the form has no file name after the save, so
    // there is no path to report.
    if (!form || form->windowTitle() == TEditForm::kNoname)
        return std::nullopt;
    return form->windowTitle();
}

QStringList FrameBrowserHost::WindowCaptions() const {
    QStringList captions;
    for (QMdiSubWindow* child : frame_.Children())
        captions << child->windowTitle();
    return captions;
}

void FrameBrowserHost::OpenDocument(const QString& path) { frame_.NewEditForm()->LoadFile(path); }

// Uses the first edit window whose caption equals path. Size and modified state are always filled
// in, but the text only when it fits: with a maxBytes of 1 MB, a 3 MB document comes back without
// text.
std::optional<PreviewDocument> FrameBrowserHost::DocumentText(const QString& path, qsizetype maxBytes) const {
    for (QMdiSubWindow* child : frame_.Children()) {
        auto* form = dynamic_cast<TEditForm*>(child);
        if (!form || form->windowTitle() != path)
            continue;
        PreviewDocument document;
        document.path = path;
        document.modified = form->Modified();
        document.bytes = form->EditorBytes().size();
        if (document.bytes <= maxBytes)
            document.text = form->Text();
        return document;
    }
    return std::nullopt;
}

void FrameBrowserHost::ShowStatusMessage(const QString& text) { frame_.ShowStatusMessage(text); }

} // namespace larkspur
