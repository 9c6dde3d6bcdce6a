/*
 * Builds the tag inspector palette and drives it through a chain of handlers. Choosing a group
 * refills the tag list, and choosing a tag refills every attribute row from its definition and
 * presets the mode. The insert button reads the rows back through Rows() and Mode(), passes them
 * to ComposeTag and hands the result to the host. EditTag walks the same chain for a tag found in
 * the document, then lays the tag's attributes over the rows, keeping the rest in extraAttributes_
 * and the tag's spelling in tagSpelling_. TagBoxChange clears both of these, and every handler
 * uses TagIni, so FormCreate must run first.
 */
#include "palettes/tagins/TagInsForm.h"

#include "app/FrameForm.h"
#include "app/PaletteSwitches.h"
#include "insert/LinkPath.h"
#include "palettes/tagins/Form10key.h"
#include "platform/FontFit.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <algorithm>

namespace larkspur {

// A QPointer becomes null by itself when the palette is deleted, and FormClose also clears it.
QPointer<TTagInsForm> TagInsForm;

void TTagInsForm::Open(TFrameForm& frame) {
    // The frame serves as the palette's host.
    ShowPalette<TTagInsForm>(TagInsForm, frame, [&frame] { return new TTagInsForm(frame); });
}

// Widgets are placed at fixed pixel positions before FitToFont adjusts them. lastFont_ starts as a
// 9-point dialog font in black, which is what the font dialog first shows.
TTagInsForm::TTagInsForm(PaletteHost& host)
    : TPaletteForm(host, QStringLiteral("タグインスペクタ"), QStringLiteral("ParetteTag"), QSize(kClientWidth, 176)),
      lastFont_{DialogFont(QStringLiteral("ＭＳ Ｐゴシック"), 9), QColor(Qt::black)} {
    setObjectName(QStringLiteral("TagInsForm"));
    QWidget* c = Client();
    Label2 = new QLabel(QStringLiteral("グループ(&G)"), c);
    Label2->setGeometry(6, 4, kLeftWidth, 16);
    TagGroup = new QComboBox(c);
    TagGroup->setObjectName(QStringLiteral("TagGroup"));
    TagGroup->setGeometry(6, 20, kLeftWidth, 22);
    // The label's mnemonic moves focus to the combo box.
    Label2->setBuddy(TagGroup);
    Label3 = new QLabel(QStringLiteral("&HTMLタグ"), c);
    Label3->setGeometry(6, 44, kLeftWidth, 16);
    TagBox = new QComboBox(c);
    TagBox->setObjectName(QStringLiteral("TagBox"));
    TagBox->setGeometry(6, 60, kLeftWidth, 22);
    TagBox->setMaxVisibleItems(20);
    Label3->setBuddy(TagBox);

    RadioGroup1 = new QGroupBox(QStringLiteral("挿入モード"), c);
    RadioGroup1->setGeometry(6, 86, kLeftWidth, 58);
    auto* grid = new QGridLayout(RadioGroup1);
    grid->setContentsMargins(6, 2, 4, 2);
    grid->setSpacing(2);
    RadioWrap = new QRadioButton(QStringLiteral("挟む(&S)"), RadioGroup1);
    RadioAlone = new QRadioButton(QStringLiteral("単独(&A)"), RadioGroup1);
    RadioOption = new QRadioButton(QStringLiteral("&Option"), RadioGroup1);
    CheckBoxRelativePath = new QCheckBox(QStringLiteral("相対(&R)"), RadioGroup1);
    CheckBoxRelativePath->setObjectName(QStringLiteral("CheckBoxRelativePath"));
    grid->addWidget(RadioWrap, 0, 0);
    grid->addWidget(RadioAlone, 1, 0);
    grid->addWidget(RadioOption, 0, 1);
    grid->addWidget(CheckBoxRelativePath, 1, 1);
    // This is only the starting state; TagBoxChange sets wrap or alone for each chosen tag.
    RadioWrap->setChecked(true);

    InsButton = new QPushButton(QStringLiteral("挿入(&I)"), c);
    InsButton->setObjectName(QStringLiteral("InsButton"));
    InsButton->setGeometry(6, 148, kLeftWidth, 24);

    // Each row is 20 pixels high, so the inner widget is 20 times kRows tall and scrolls inside
    // the 169-pixel box.
    QWidget* rows = AddRowScrollBox(ScrollBox, QRect(kLeftWidth + 10, 4, 241, 169), QSize(220, 20 * kRows));
    for (int i = 0; i < kRows; ++i) {
        const int top = 20 * i;
        CheckBoxAttr[i] = new QCheckBox(rows);
        CheckBoxAttr[i]->setGeometry(0, top, 110, 20);
        ComboBoxAttr[i] = new TAttrValueBox(rows);
        ComboBoxAttr[i]->setGeometry(110, top, 90, 20);
        // The lambdas below capture i themselves; the "Tag" property only records the row on the
        // widget.
        ComboBoxAttr[i]->setProperty("Tag", i);
        // Changing a value ticks its row through ComboBoxAttrChange.
        ComboBoxAttr[i]->setOnUserChange([this, i] { ComboBoxAttrChange(i); });
        ButtonAttr[i] = new QPushButton(rows);
        ButtonAttr[i]->setGeometry(200, top, 20, 20);
        ButtonAttr[i]->setProperty("Tag", i);
        // The button does not become the default button while it has focus, so it does not take
        // Enter presses meant elsewhere.
        ButtonAttr[i]->setAutoDefault(false);
        ConnectClick(ButtonAttr[i], [this, i] { ButtonAttrClick(i); });
    }

    // The refill code blocks these signals and calls the handlers itself, so each handler runs
    // once per refill.
    connect(TagGroup, &QComboBox::currentIndexChanged, this, &TTagInsForm::TagGroupChange);
    connect(TagBox, &QComboBox::currentIndexChanged, this, &TTagInsForm::TagBoxChange);
    ConnectClick(InsButton, [this] { InsButtonClick(); });
    setTabOrder(TagGroup, TagBox);
    FitToFont(Client());
    FormCreate();
    TagBox->setFocus();
}

TTagInsForm::~TTagInsForm() = default;

// The definitions are read from the InsPath setting each time the palette is created.
void TTagInsForm::FormCreate() {
    TagIni = std::make_unique<TagDefinitions>(Host().Settings().InsPath);
    // The signals are blocked so TagGroupChange does not fire while clear and addItems leave the
    // combo half filled. With no groups the index stays at -1, and TagGroupChange then leaves the
    // tag list empty.
    const QSignalBlocker block(TagGroup);
    TagGroup->clear();
    TagGroup->addItems(TagIni->Groups());
    TagGroup->setCurrentIndex(TagGroup->count() > 0 ? 0 : -1);
    TagGroupChange();
}

void TTagInsForm::TagGroupChange() {
    const QSignalBlocker block(TagBox);
    TagBox->clear();
    if (TagGroup->currentIndex() >= 0)
        TagBox->addItems(TagIni->Tags(TagGroup->currentText()));
    TagBox->setCurrentIndex(TagBox->count() > 0 ? 0 : -1);
    TagBoxChange();
}

// EditTag's spelling and extra attributes belong to the tag it took up, so any new choice forgets
// them first.
void TTagInsForm::TagBoxChange() {
    tagSpelling_.clear();
    extraAttributes_.clear();
    const QString tag = TagBox->currentIndex() >= 0 ? TagBox->currentText() : QString();
    // The definition also sets the mode: wrap for a tag with an end tag, alone for any other tag.
    const TagDefinition def = TagIni->Tag(tag);
    (def.hasEndTag ? RadioWrap : RadioAlone)->setChecked(true);
    for (int i = 0; i < kRows; ++i) {
        const AttributeRow& row = def.rows[i];
        names_[i] = row.name;
        // The ampersand is doubled so the check box shows it as written instead of treating it as
        // a mnemonic; a name "a&b" shows as "a&b".
        CheckBoxAttr[i]->setText(QString(row.name).replace(u'&', QStringLiteral("&&")));
        CheckBoxAttr[i]->setChecked(false);
        // Every row is reset first, so an unused row keeps no text, tick or choices from the
        // previous tag.
        ComboBoxAttr[i]->setChoices({});
        ButtonAttr[i]->setText(QString());
        ButtonAttr[i]->setEnabled(false);
        const bool used = !row.name.isEmpty();
        CheckBoxAttr[i]->setEnabled(used);
        ComboBoxAttr[i]->setEnabled(used);
        // A row with an empty name stays disabled and unticked and has no button.
        if (!used)
            continue;
        ComboBoxAttr[i]->setChoices(row.choices);
        // A bare attribute has its value box disabled. Rows() reports this as valueEnabled false,
        // and EditTag matches it against attributes that carry no value.
        if (row.kind == KindBare)
            ComboBoxAttr[i]->setEnabled(false);
        const QString caption = TagDefinitions::ButtonCaption(row.kind);
        ButtonAttr[i]->setText(caption);
        // ButtonAttrClick chooses its dialog from this caption, so a kind with no caption gets a
        // disabled button.
        ButtonAttr[i]->setEnabled(!caption.isEmpty());
    }
    ScrollBox->ensureVisible(0, 0);
}

void TTagInsForm::ComboBoxAttrChange(int row) { CheckBoxAttr[row]->setChecked(true); }

void TTagInsForm::setValue(int row, const QString& value) {
    ComboBoxAttr[row]->setText(value);
    CheckBoxAttr[row]->setChecked(true);
}

// The dialog is chosen by the button's caption. Any other caption does nothing, and a cancelled
// dialog leaves the row unchanged.
void TTagInsForm::ButtonAttrClick(int row) {
    Ui& ui = Host().GetUi();
    const QString action = ButtonAttr[row]->text();
    if (action == u"C") {
        auto color = colorDialog_.Run(ui, this);
        if (!color)
            return;
        // The UseSmall setting is passed on to HtmlColor.
        setValue(row, HtmlColor(*color, Host().Settings().UseSmall));
    } else if (action == u"P") {
        auto chosen = fileDialog_.Run(
            ui, this, {QStringLiteral("全てのファイル|*.*"), QStringLiteral("URLファイル（URLインポート）|*.url")},
            Host().DocumentFileName());
        if (!chosen)
            return;
        // Filter 2 is the URL-file filter, so the value becomes the URL read from the shortcut
        // file. With the other filter the value is the chosen path, made relative or not by the
        // check box and the document's file name.
        if (chosen->filterIndex == 2)
            setValue(row, ReadShortcutUrl(chosen->fileName));
        else
            setValue(row,
                     ChosenFilePath(CheckBoxRelativePath->isChecked(), Host().DocumentFileName(), chosen->fileName));
    } else if (action == u"S") {
        auto font = ui.FontEffectsDialog(this, lastFont_);
        if (!font)
            return;
        // The choice is kept only when the dialog is accepted, so the next dialog opens on the
        // last accepted font.
        lastFont_ = *font;
        QFont chosen = font->font;
        // The family is replaced by RealFamily before the font is turned into CSS declarations.
        chosen.setFamily(RealFamily(chosen));
        setValue(row, CssFontDeclarations(chosen, font->color, Host().Settings().UseSmall));
    } else if (action == u"N") {
        TForm10key pad(this);
        // Only an accepted pad writes its text into the row.
        if (ui.ExecModal(pad) == QDialog::Accepted)
            setValue(row, pad.EditTenkey->text());
    }
}

// Wrap is the fallback when neither of the other two buttons is checked.
InsertMode TTagInsForm::Mode() const {
    if (RadioAlone->isChecked())
        return InsertMode::Alone;
    if (RadioOption->isChecked())
        return InsertMode::Option;
    return InsertMode::Wrap;
}

// Every row gives one entry, in row order. Unused rows come back with empty names and unticked.
std::vector<AttributeState> TTagInsForm::Rows() const {
    std::vector<AttributeState> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(
            {names_[i], CheckBoxAttr[i]->isChecked(), ComboBoxAttr[i]->isEnabled(), ComboBoxAttr[i]->text()});
    return rows;
}

void TTagInsForm::InsButtonClick() {
    // EditTag's spelling wins only when it differs from the list entry in case alone. A document
    // tag "TD" matching the entry "td" is inserted as "TD".
    QString tag = TagBox->currentIndex() >= 0 ? TagBox->currentText() : QString();
    if (!tagSpelling_.isEmpty() && tagSpelling_.compare(tag, Qt::CaseInsensitive) == 0)
        tag = tagSpelling_;
    const TagInsertion insertion = ComposeTag(tag, Rows(), Mode(), extraAttributes_);
    // For a pair, the host stores front and rear and then wraps the selection; otherwise the text
    // is inserted as it stands.
    if (insertion.setsPair) {
        Host().SetTagPair(insertion.front, insertion.rear);
        Host().WrapSelection();
    } else {
        Host().InsertText(insertion.text);
    }
}

// Groups are searched in order, and the first group holding a case-insensitive match is used.
bool TTagInsForm::EditTag(const StartTag& tag) {
    const QStringList groups = TagIni->Groups();
    for (int g = 0; g < groups.size(); ++g) {
        const QStringList tags = TagIni->Tags(groups[g]);
        const auto found = std::find_if(
            tags.begin(), tags.end(), [&](const QString& t) { return t.compare(tag.name, Qt::CaseInsensitive) == 0; });
        if (found == tags.end())
            continue;
        const qsizetype index = found - tags.begin();
        {
            // Each index is set with signals blocked and its handler is then called directly.
            // TagBoxChange clears tagSpelling_ and extraAttributes_, which is why they are set
            // only at the end.
            const QSignalBlocker block(TagGroup);
            TagGroup->setCurrentIndex(g);
        }
        TagGroupChange();
        {
            const QSignalBlocker block(TagBox);
            TagBox->setCurrentIndex(int(index));
        }
        TagBoxChange();
        // This overrides the mode that TagBoxChange chose from the definition.
        RadioAlone->setChecked(true);
        // Each row takes at most one attribute. With two "class" attributes and one class row, the
        // first fills the row and the second goes to extra.
        std::array<bool, kRows> taken{};
        QString extra;
        for (const TagAttribute& attribute : tag.attributes) {
            int row = -1;
            // The attribute goes to the first untaken row with a matching name.
            for (int i = 0; i < kRows && row < 0; ++i)
                if (!taken[i] && !names_[i].isEmpty() && names_[i].compare(attribute.name, Qt::CaseInsensitive) == 0)
                    row = i;
            // A row writes a value exactly when it takes one, in either kind
            // of quote but not both.
            const bool fits = row >= 0 && ComboBoxAttr[row]->isEnabled() == attribute.hasValue &&
                              !(attribute.value.contains(u'"') && attribute.value.contains(u'\''));
            // An attribute that does not fit is written back as it appeared, with its own quote.
            // An unquoted value has a null quote and stays bare: width=100 becomes " width=100".
            if (!fits) {
                extra += u' ' + attribute.name;
                if (attribute.hasValue) {
                    const QString quote = attribute.quote.isNull() ? QString() : QString(attribute.quote);
                    extra += u'=' + quote + attribute.value + quote;
                }
                continue;
            }
            taken[row] = true;
            // The row takes the document's spelling of the name, so the insertion keeps its case.
            names_[row] = attribute.name;
            CheckBoxAttr[row]->setChecked(true);
            if (attribute.hasValue)
                ComboBoxAttr[row]->setText(attribute.value);
        }
        // The self-closing slash goes last, after the attributes that did not fit; ComposeTag
        // writes extra after the row attributes.
        if (tag.selfClosing)
            extra += QStringLiteral(" /");
        tagSpelling_ = tag.name;
        extraAttributes_ = extra;
        return true;
    }
    // No widget has been touched at this point, since changes happen only after a match.
    return false;
}

// The definitions are freed and the global handle is cleared.
void TTagInsForm::FormClose() {
    TagIni.reset();
    TagInsForm = nullptr;
}

} // namespace larkspur
