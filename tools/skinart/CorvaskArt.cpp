// The remote control's art: green knobs for its controls, the bypass switch
// and the panel frame of its banks.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"

namespace skinart
{
void DrawCorvaskArt(CArtFolder& folder)
{
    WriteKnobStates(folder, "knob", kGreen, false);
    folder.Write("switch.bmp", Switch(kGreen));
    WritePanelPieces(folder);
}
} // namespace skinart
