// The three-band equalizer's art: its knobs in their five states (the band
// gains in the colours of their curves, the shared settings in steel), the
// bypass switch, the panel frame and the response display's grid.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"

#include <cmath>

namespace skinart
{
namespace
{
/**
 * Where the skins' curves put a frequency: their x axis runs from 20 Hz to 22 kHz through the "exp3"
 * response (the value is (1001^p - 1) / 1000 of the range at position p), which is nearly a log scale.
 */
double Exp3Position(double hertz)
{
    return std::log(1000.0 * (hertz - 20.0) / 21980.0 + 1.0) / std::log(1001.0);
}
} // namespace

void DrawTernvaleArt(CArtFolder& folder)
{
    const SColour steel = Hex(0x9AACC4);
    WriteKnobStates(folder, "knob_low", kAmber, true);
    WriteKnobStates(folder, "knob_mid", kGreen, true);
    WriteKnobStates(folder, "knob_high", kCyan, true);
    WriteKnobStates(folder, "knob_gain", steel, true);
    WriteKnobStates(folder, "knob_freq", steel, false);
    WriteKnobStates(folder, "knob_width", steel, false);
    folder.Write("switch.bmp", Switch(kAmber));
    WritePanelPieces(folder);
    // 2 pixels a dB from -40 to +40 dB.
    folder.Write("response.bmp", FrequencyGrid(360, 161, &Exp3Position, -40.0, 40.0));
}
} // namespace skinart
