// The phaser's art: violet knobs (the bipolar ones lit from the top), the
// bypass switch, the LFO shape switch with a sine and a triangle, and the
// panel frame.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"
#include "Shapes.h"

#include <cmath>

namespace skinart
{
namespace
{
constexpr SColour kViolet = Hex(0xB07CF0);

/** The LFO shape switch: a rounded face with one cycle of a sine (frame 0) or of a triangle (frame 1). */
CPicture ShapeSwitch()
{
    const int w = 34;
    const int h = 20;
    std::vector<CPicture> frames;
    for (int frame = 0; frame < 2; ++frame)
    {
        CPicture face(w, h, kPanel);
        auto box = [](double x, double y) { return InRoundedBox(x, y, 5.0, 5.0, 29.0, 15.0, 4.5); };
        face.Paint(0, 0, w, h, kTrack, box);
        face.Paint(0, 0, w, h, kBodyDark,
                   [&box](double x, double y)
                   { return box(x, y) && box(x - 1, y - 1) && box(x + 1, y + 1); });
        // One cycle across x = 6..28 around y = 10, 5 pixels high.
        auto wave = [frame](double x)
        {
            const double t = (x - 6.0) / 22.0;
            if (frame == 0)
            {
                return 10.0 - 5.0 * std::sin(2.0 * kPi * t);
            }
            const double u = t < 0.25 ? t * 4.0 : (t < 0.75 ? 2.0 - t * 4.0 : t * 4.0 - 4.0);
            return 10.0 - 5.0 * u;
        };
        face.Paint(0, 0, w, h, kViolet,
                   [&wave](double x, double y)
                   {
                       if (x < 5.5 || x > 28.5)
                       {
                           return false;
                       }
                       // Near the curve: within 1.1 pixels of one of its points close by.
                       for (double s = -1.5; s <= 1.5; s += 0.25)
                       {
                           const double px = std::min(std::max(x + s, 6.0), 28.0);
                           if (Distance(x, y, px, wave(px)) <= 1.1)
                           {
                               return true;
                           }
                       }
                       return false;
                   });
        frames.push_back(face);
    }
    return Strip(frames);
}
} // namespace

void DrawWendrixArt(CArtFolder& folder)
{
    WriteKnobStates(folder, "knob", kViolet, false);
    WriteKnobStates(folder, "knob_centred", kViolet, true);
    folder.Write("switch.bmp", Switch(kViolet));
    folder.Write("shape.bmp", ShapeSwitch());
    WritePanelPieces(folder);
}
} // namespace skinart
