// The palettes that exist, each installed on its switch.
#include "app/PaletteSwitches.h"
#include "palettes/img/ImgForm.h"
#include "palettes/link/LinkForm.h"
#include "palettes/plugin/PluginForm.h"
#include "palettes/tagins/TagInsForm.h"

namespace larkspur {

void RegisterPalettes() {
    PaletteSwitches::Register(PaletteTag, &TTagInsForm::Open);
    PaletteSwitches::Register(PaletteLink, &TLinkForm::Open);
    PaletteSwitches::Register(PaletteImg, &TImgForm::Open);
    PaletteSwitches::Register(PalettePlugin, &TPluginForm::Open);
}

} // namespace larkspur
