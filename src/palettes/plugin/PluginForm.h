// TPluginForm: the plug-in palette. It composes an EMBED tag for a file type
// of the plug-in definition file: the source file and the ticked parameters.
//
// Ownership: an MDI child of the main window that deletes itself on close;
// the global PluginForm is a QPointer. The 10 parameter rows are children of
// the scroll box; PluginIni lives as long as the palette.
#pragma once

#include "palettes/PaletteForm.h"
#include "palettes/plugin/PluginComposition.h"

#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace larkspur {

class TFrameForm;

class TPluginForm : public TPaletteForm {
public:
    static constexpr int kRows = PluginDefinitions::kRows;

    explicit TPluginForm(PaletteHost& host);
    ~TPluginForm() override;

    // The palette switch: shows the open palette or creates one.
    static void Open(TFrameForm& frame);

    QLabel* Label2 = nullptr;
    QComboBox* ComboGroup = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditPath = nullptr;
    QCheckBox* CheckBoxRelative = nullptr;
    QPushButton* ButtonPath = nullptr;
    QPushButton* InsButton = nullptr;
    QScrollArea* ScrollBox = nullptr;
    std::array<QCheckBox*, kRows> CheckBoxParam{};
    std::array<QLineEdit*, kRows> EditParam{};
    std::unique_ptr<PluginDefinitions> PluginIni;

    // The dialog's filter for the selected type.
    const QString& Filter() const { return filter_; }

    void ComboGroupChange();
    void ButtonPathClick();
    void InsButtonClick();

protected:
    void FormClose() override;

private:
    void FormCreate();

    QString filter_;
    std::array<QString, kRows> names_; // the row captions as read, without "&&"
    PaletteFileDialog OpenDialogPath;
};

extern QPointer<TPluginForm> PluginForm;

} // namespace larkspur
