// The dynamics processor's art: cyan knobs and switches for the detector and
// the gain curve's sections, amber ones for the gain stages and the limiter,
// meters, the reset buttons, the panel frame, the gain curve's grid and the
// buttons that step through the oversampling and link modes, each frame
// naming its mode.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"
#include "Shapes.h"
#include "StrokeText.h"

#include <cmath>
#include <string>
#include <vector>

namespace skinart
{
namespace
{
/**
 * The gain curve's grid: input level from `lowest` dB at the first column to 0 dB at the last, output level
 * from 0 dB on the first row down to `lowest` on the last, a line every `step` dB and the unity diagonal.
 */
CPicture LevelGrid(int size, double lowest, double step)
{
    CPicture picture(size, size, kGraph);
    const SColour line = Hex(0x2E3642);
    const SColour unity = Hex(0x3A4452);
    for (double level = step; level < -lowest; level += step)
    {
        const int at = static_cast<int>(std::lround((size - 1) * level / -lowest));
        for (int i = 0; i < size; ++i)
        {
            picture.At(at, i) = line;
            picture.At(i, at) = line;
        }
    }
    for (int i = 0; i < size; ++i)
    {
        picture.At(i, size - 1 - i) = unity;
    }
    return picture;
}

/** A button stepping through modes: a frame a mode, its name on a raised face. */
CPicture ModeButton(const std::vector<std::string>& modes, int width, int height)
{
    CPicture picture(width, height * static_cast<int>(modes.size()), kPanel);
    for (size_t i = 0; i < modes.size(); ++i)
    {
        const int top = static_cast<int>(i) * height;
        auto face = [width, height](double x, double y, double inset)
        {
            const double r = 4.0;
            return InRoundedBox(x, y, r + 0.5, r + 0.5, width - r - 0.5, height - r - 0.5, r - inset);
        };
        picture.Paint(0, top, width, height, kTrack, [&face](double x, double y) { return face(x, y, 0.0); });
        picture.Paint(0, top, width, height, kBody, [&face](double x, double y) { return face(x, y, 1.0); });
        const double capHeight = 7.5;
        DrawStrokeText(picture, (width - StrokeTextWidth(modes[i], capHeight)) / 2.0,
                       top + (height + capHeight) / 2.0, modes[i], capHeight, 1.2, kAmber);
        picture.MarkFrame(static_cast<int>(i), height);
    }
    return picture;
}
} // namespace

void DrawBrenmoorArt(CArtFolder& folder)
{
    WriteSharedControls(folder);
    WritePanelPieces(folder);
    folder.Write("meter.bmp", MeterBar(true, false));
    folder.Write("meter_track.bmp", MeterBar(false, false));
    folder.Write("reduction.bmp", MeterBar(true, true));
    // The gain curve's axes: -60 to 0 dB in and out, 5 pixels a dB.
    folder.Write("curve.bmp", LevelGrid(301, -60.0, 10.0));
    // Oversampling in stages (none, one, two: 1, 2 and 4 times), the link modes in the order of their values.
    folder.Write("oversampling.bmp", ModeButton({"1x", "2x", "4x"}, 48, 18));
    folder.Write("link.bmp", ModeButton({"NONE", "AVG", "MIN", "MAX", "FLIP"}, 48, 18));
}
} // namespace skinart
