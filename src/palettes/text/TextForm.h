// TTextForm: the short-sentence palette. It offers the ready-made sentences
// of the short-sentence file ([Parette] TextPath) by category and inserts
// the chosen one as plain text.
//
//   [GroupDef]  0=挨拶 1=署名 ...       categories, ending at the first gap
//   [Group0]    0=こんにちは。 ...       the sentences of category 0
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global TextForm is a QPointer. TextIni lives as long as the palette.
#pragma once

#include "palettes/PaletteForm.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace larkspur {

class TFrameForm;
class IniFile;

class TTextForm : public TPaletteForm {
public:
    explicit TTextForm(PaletteHost& host);
    ~TTextForm() override;

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    std::unique_ptr<IniFile> TextIni;

    void ComboBox1Change();
    void Button1Click();

protected:
    void FormClose() override;

private:
    void FormCreate();
};

extern QPointer<TTextForm> TextForm;

} // namespace larkspur
