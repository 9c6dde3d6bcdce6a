// What a palette needs from the main window: the insertion core, the
// settings (UseSmall, its data file), the name of the document it writes
// for (CurrentFile, for relative links) and the dialogs. TFrameForm
// implements it; palettes depend on nothing else of the main window.
#pragma once

#include <QString>

namespace larkspur {

class Ui;
struct FrameSettings;

class PaletteHost {
public:
    virtual ~PaletteHost() = default;
    virtual Ui& GetUi() = 0;
    virtual const FrameSettings& Settings() const = 0;
    // The caption of the document palettes act on ("noname", or empty when
    // none is open).
    virtual QString DocumentFileName() const = 0;
    virtual void SetTagPair(const QString& front, const QString& rear) = 0;
    virtual void WrapSelection() = 0;
    virtual void InsertText(const QString& text) = 0;
    // A passing notice in the main window's status bar.
    virtual void ShowStatusMessage(const QString& text) = 0;
};

} // namespace larkspur
