// The linear-phase equalizer's art: the faders of its nine bands (a bar
// marked every 2 dB from -40 to +40 dB, a thumb with its channel's colour
// on the row it is read at), the output gain's and the centre's knobs in
// their five states, the bypass switch and the panel frame.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"

namespace skinart
{
void DrawPlessanArt(CArtFolder& folder)
{
    // 34 pixels wide so that nine faders side by side join their long marks; 161 pixels of track between
    // the margins, so that every mark falls inside a pixel row and not on an edge between two.
    const CPicture fader = FaderBar(34, 174, 6, 6, SFaderScale{-40.0, 40.0, 2.0, 10.0});
    folder.Write("fader.bmp", fader);
    // The slider lights the bar below its thumb with this image: the same bar, as a band's gain has no
    // "more" end.
    folder.Write("fader_selected.bmp", fader);
    const struct
    {
        const char* name;
        SColour colour;
    } accents[] = {{"amber", kAmber}, {"cyan", kCyan}};
    for (const auto& accent : accents)
    {
        const std::string thumb = std::string("thumb_") + accent.name;
        folder.Write(thumb + ".bmp", FaderThumb(accent.colour, false));
        folder.Write(thumb + "_hover.bmp", FaderThumb(accent.colour, true));
        folder.Write(thumb + "_focus.bmp", FaderThumb(accent.colour, true));
        WriteKnobStates(folder, std::string("knob_") + accent.name, accent.colour, true);
    }
    WriteKnobStates(folder, "knob_center", Hex(0x9AACC4), true);
    folder.Write("switch.bmp", Switch(kAmber));
    WritePanelPieces(folder);
}
} // namespace skinart
