// The spectrum analyzer's art: cyan knobs and switches for the analysis,
// amber ones for the pitch outputs, the reset buttons, the panel frame, the
// spectrum display's grid with the legend's samples of its three curves, the
// names of the notes its pitches show and the transform sizes its precision
// picks.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"
#include "StrokeText.h"

#include <string>
#include <vector>

namespace skinart
{
namespace
{
/** The spectra's colours (the skin's curves repeat them): instant, its fill, peak and average. */
constexpr SColour kInstant = kCyan;
constexpr SColour kInstantFill = Hex(0x1A3C48);
constexpr SColour kPeak = kAmber;
constexpr SColour kAverage = Hex(0xB48CF0);

/** A legend's sample of a curve: a line over the display's background, over a fill when given. */
CPicture LegendSample(const SColour& line, const SColour* fill)
{
    CPicture picture(18, 10, kGraph);
    if (fill != nullptr)
    {
        picture.Paint(0, 5, 18, 5, *fill, [](double, double) { return true; });
    }
    picture.Paint(0, 3, 18, 3, line, [](double, double y) { return y >= 1.0 && y <= 2.4; });
    return picture;
}
} // namespace

void DrawLumbraeArt(CArtFolder& folder)
{
    WriteSharedControls(folder);
    WritePanelPieces(folder);
    // The curves' frequency axis (10 Hz to 22 kHz) and level axis (0 to -120 dB).
    folder.Write("spectrum.bmp", LogFrequencyGrid(700, 301, 10.0, 22000.0, 0.0, -120.0, 10.0));
    folder.Write("legend_instant.bmp", LegendSample(kInstant, &kInstantFill));
    folder.Write("legend_peak.bmp", LegendSample(kPeak, nullptr));
    folder.Write("legend_average.bmp", LegendSample(kAverage, nullptr));

    // A pitch is a note number from 0 to 137: frame n names note n (60 is C4), frame 0 no note at all.
    std::vector<std::string> notes{"--"};
    const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int note = 1; note <= 137; ++note)
    {
        notes.push_back(std::string(names[note % 12]) + std::to_string(note / 12 - 1));
    }
    folder.Write("notes.bmp", LabelStrip(notes, 56, 21, 11.0, kIcon, kPanel));
    // Precision 1 to 10 transforms 32 to 16384 samples.
    std::vector<std::string> sizes;
    for (int precision = 1; precision <= 10; ++precision)
    {
        sizes.push_back("FFT " + std::to_string(1 << (precision + 4)));
    }
    folder.Write("fft.bmp", LabelStrip(sizes, 64, 14, 7.5, kIcon, kPanel));
}
} // namespace skinart
