// The main window as the browser link sees it (browser/BrowserHost.h).
//
// Owned by TFrameForm, holding a reference to it.
#pragma once

#include "browser/BrowserHost.h"

namespace larkspur {

// A forward declaration, so this header does not need to include the frame's.
class TFrameForm;

// Every override is defined in BrowserWiring.cpp and forwards to the frame.
class FrameBrowserHost : public BrowserHost {
public:
    // Only the reference is stored, so the frame must outlive this host.
    explicit FrameBrowserHost(TFrameForm& frame) : frame_(frame) {}

    Ui& GetUi() override;
    QWidget* Window() override;
    const FrameSettings& Settings() const override;
    ActionList& Actions() override;
    QMenu* BrowserMenu() override;
    QMenu* BrowserPopupMenu() override;
    QToolButton* BrowserButton() override;
    QAction* Action(const QString& name) const override;
    void SetSlotMenuIcon(BrowserSlot slot, const QIcon& icon) override;
    void UpdateActions() override;
    std::optional<QString> ActiveDocument() const override;
    std::optional<QString> SaveActiveDocument() override;
    QStringList WindowCaptions() const override;
    void OpenDocument(const QString& path) override;
    std::optional<PreviewDocument> DocumentText(const QString& path, qsizetype maxBytes) const override;
    void ShowStatusMessage(const QString& text) override;

private:
    // Not owned, and it always names the same frame.
    TFrameForm& frame_;
};

} // namespace larkspur
