// TTagInsForm: the tag inspector palette. It offers the groups, tags and
// attributes of the tag definition file; the user ticks attributes, fills
// their values (typed, chosen, or through a colour, file, font or numeric-pad
// dialog) and inserts the tag in one of three modes.
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global TagInsForm is a QPointer. The 20 attribute rows are children of
// the scroll box. TagIni lives as long as the palette.
#pragma once

#include "insert/Markup.h"
#include "insert/TagUnderCaret.h"
#include "palettes/PaletteForm.h"
#include "palettes/tagins/AttrValueBox.h"
#include "palettes/tagins/TagComposition.h"
#include "html/TagDefinitions.h"
#include "platform/Ui.h"

#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace larkspur {

class TFrameForm;

class TTagInsForm : public TPaletteForm {
public:
    static constexpr int kRows = TagDefinitions::kRows;
    // The left column is wider than the classic 134 pixels so that the
    // captions of the insertion modes fit in Japanese fonts of this desktop.
    static constexpr int kLeftWidth = 176;
    static constexpr int kClientWidth = kLeftWidth + 10 + 241 + 2;

    explicit TTagInsForm(PaletteHost& host);
    ~TTagInsForm() override;

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QLabel* Label2 = nullptr;
    QComboBox* TagGroup = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* TagBox = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioWrap = nullptr;   // "挟む(&S)"
    QRadioButton* RadioAlone = nullptr;  // "単独(&A)"
    QRadioButton* RadioOption = nullptr; // "&Option"
    QCheckBox* CheckBoxRelativePath = nullptr;
    QPushButton* InsButton = nullptr;
    QScrollArea* ScrollBox = nullptr;
    std::array<QCheckBox*, kRows> CheckBoxAttr{};
    std::array<TAttrValueBox*, kRows> ComboBoxAttr{};
    std::array<QPushButton*, kRows> ButtonAttr{};
    std::unique_ptr<TagDefinitions> TagIni;

    void TagGroupChange();
    void TagBoxChange();
    void ComboBoxAttrChange(int row);
    void ButtonAttrClick(int row);
    void InsButtonClick();
    // Takes up `tag`, a start tag of the document, for editing: chooses its
    // group and tag, ticks and fills the rows of the attributes it carries
    // and sets the mode to a single tag. Attributes without a row of their
    // own are kept as written after the rows' attributes, and the tag's own
    // spelling is kept. False when the definition file has no such tag.
    bool EditTag(const StartTag& tag);

    InsertMode Mode() const;
    std::vector<AttributeState> Rows() const;

protected:
    void FormClose() override;

private:
    void FormCreate();
    void setValue(int row, const QString& value);

    std::array<QString, kRows> names_;
    // Of the tag taken up by EditTag, until another tag is chosen.
    QString tagSpelling_;
    QString extraAttributes_;
    // The dialogs start from their last result.
    RememberingColorDialog colorDialog_;
    FontChoice lastFont_;
    PaletteFileDialog fileDialog_;
};

extern QPointer<TTagInsForm> TagInsForm;

} // namespace larkspur
