// The parametric equalizer's art: amber and cyan knobs and switches, the
// clip light, meters, the panel frame, the response and history grids and the action
// buttons.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"

namespace skinart
{
void DrawQuadrellArt(CArtFolder& folder)
{
    WriteSharedControls(folder);
    folder.Write("clip.bmp", Light(kRed));
    folder.Write("meter.bmp", MeterBar(true, false));
    folder.Write("meter_track.bmp", MeterBar(false, false));
    folder.Write("reduction.bmp", MeterBar(true, true));
    WritePanelPieces(folder);
    // The mid/side edition's peak history: 5 seconds across, 0 to -60 dB down, a line every 10 dB.
    folder.Write("history.bmp", HistoryGrid(256, 211, 5, 60, 10));
    // The response displays' two widths: the two-channel editions' beside their strips, the others'.
    folder.Write("response_400.bmp", ResponseGrid(400, 190));
    folder.Write("response_540.bmp", ResponseGrid(540, 190));
    const struct
    {
        const char* name;
        EIcon icon;
    } icons[] = {{"load", EIcon::Load},
                 {"save", EIcon::Save},
                 {"undo", EIcon::Undo},
                 {"redo", EIcon::Redo},
                 {"menu", EIcon::Menu}};
    const char* const states[] = {"", "_hover", "_pushed"};
    for (const auto& icon : icons)
    {
        for (int state = 0; state < 3; ++state)
        {
            folder.Write(std::string(icon.name) + states[state] + ".bmp", ActionButton(icon.icon, state));
        }
    }
}
} // namespace skinart
