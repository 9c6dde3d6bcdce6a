// The palettes that exist, each installed on its switch.
#include "app/PaletteSwitches.h"
#include "palettes/css/CssForm.h"
#include "palettes/font/FontTagForm.h"
#include "palettes/img/ImgForm.h"
#include "palettes/link/LinkForm.h"
#include "palettes/plugin/PluginForm.h"
#include "palettes/rgb/RgbForm.h"
#include "palettes/table/TableForm.h"
#include "palettes/tagins/TagInsForm.h"
#include "palettes/text/TextForm.h"

namespace larkspur {

// Binds each of the nine palette switches to the static Open of its palette's form, so turning a
// switch on opens that palette.
void RegisterPalettes() {
    // The tag switch opens the same tag inspector that HTMLEditTagExecute opens to edit the tag
    // under the caret.
    PaletteSwitches::Register(PaletteTag, &TTagInsForm::Open);
    PaletteSwitches::Register(PaletteSentence, &TTextForm::Open);
    PaletteSwitches::Register(PaletteLink, &TLinkForm::Open);
    PaletteSwitches::Register(PaletteImg, &TImgForm::Open);
    PaletteSwitches::Register(PaletteRGB, &TForm16::Open);
    PaletteSwitches::Register(PaletteFont, &TFontTagForm::Open);
    PaletteSwitches::Register(PaletteTable, &TTableForm::Open);
    PaletteSwitches::Register(PaletteCSS, &TCSSForm::Open);
    PaletteSwitches::Register(PalettePlugin, &TPluginForm::Open);
}

} // namespace larkspur
