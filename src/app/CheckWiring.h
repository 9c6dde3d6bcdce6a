// The main window as the page check sees it (check/CheckHost.h): document
// windows are known by their address.
//
// Owned by TFrameForm, holding a reference to it.
#pragma once

#include "check/CheckHost.h"

namespace larkspur {

class TEditForm;
class TFrameForm;

class FrameCheckHost : public check::CheckHost {
public:
    explicit FrameCheckHost(TFrameForm& frame) : frame_(frame) {}

    static quintptr KeyOf(const TEditForm* form) { return reinterpret_cast<quintptr>(form); }

    quintptr ActiveDocument() const override;
    std::optional<check::DocumentText> TextOf(quintptr document) const override;
    qint64 SizeOf(quintptr document) const override;
    quint64 RevisionOf(quintptr document) const override;
    void SetMarks(quintptr document, const std::vector<check::Placed>& marks) override;
    void SelectMark(quintptr document, int index) override;
    bool CheckWhileTyping() const override;

private:
    TEditForm* documentOf(quintptr key) const;
    TFrameForm& frame_;
};

} // namespace larkspur
