// The main window as find in files sees it (search/FindInFilesHost.h).
//
// Owned by TFrameForm, holding a reference to it.
#pragma once

#include "search/FindInFilesHost.h"

namespace larkspur {

class TEditForm;
class TFrameForm;

class FrameFindInFilesHost : public FindInFilesHost {
public:
    explicit FrameFindInFilesHost(TFrameForm& frame) : frame_(frame) {}

    Ui& GetUi() override;
    QWidget* Window() override;
    QString ActiveDocumentPath() const override;
    QHash<QString, QString> OpenDocumentTexts() const override;
    void OpenAtMatch(const QString& path, qsizetype offset, qsizetype length) override;
    bool ReplaceOpenDocumentText(const QString& path, const QString& text) override;
    void ShowStatusMessage(const QString& text) override;

private:
    TEditForm* documentOf(const QString& path) const;
    TFrameForm& frame_;
};

} // namespace larkspur
