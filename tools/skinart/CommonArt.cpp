/*
 * Draws knobs, switches, lights, buttons, meters, faders, panel pieces and grids, and writes sets
 * of them as BMP files. A drawing function fills a CPicture with a background, paints its shapes
 * from back to front and returns it by value. Art with several frames stacks them top to bottom
 * and marks each frame after its pixels are in place. The Write functions choose the file names
 * and pass the pictures to a CArtFolder, which remembers failures. Paint's shape tests get
 * coordinates local to the painted rectangle, so a test for a smaller rectangle has to add that
 * rectangle's offset itself.
 */
#include "CommonArt.h"

#include "CArtFolder.h"
#include "Palette.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace skinart
{
namespace
{
constexpr int kKnobSize = 36;
// An odd count gives 64 equal steps and an exact middle: frame 32 has angle 0, straight up.
constexpr int kKnobFrames = 65;
// The travel to either side of the top, in radians. The full turn is 270 degrees, which leaves a
// gap of 90 degrees at the bottom.
constexpr double kKnobSweep = 135.0 * kPi / 180.0;

constexpr int kMeterWidth = 8;
constexpr int kMeterHeight = 120;
} // namespace

/**
 * A knob strip: a dark ring track, the lit arc in the accent colour (from the
 * lowest position, or from the top for a centred knob), a shaded body and a
 * pointer line.
 */
CPicture Knob(const SColour& accent, bool centred)
{
    static constexpr double c = kKnobSize / 2.0;
    auto ring = [](double x, double y)
    {
        const double d = Distance(x, y, c, c);
        return d >= 14.0 && d <= 17.0;
    };
    // What every frame shares, drawn once: the track and the body, lighter towards the top left.
    CPicture base(kKnobSize, kKnobSize, kPanel);
    // Only the part of the ring within the sweep is painted, so the gap at the bottom keeps the
    // panel colour.
    base.Paint(0, 0, kKnobSize, kKnobSize, kTrack,
               [&ring](double x, double y)
               { return ring(x, y) && std::fabs(Bearing(x, y, c, c)) <= kKnobSweep; });
    for (int y = 0; y < kKnobSize; ++y)
    {
        for (int x = 0; x < kKnobSize; ++x)
        {
            // The shade runs from 1 at the top left of the body to -1 at the bottom right. At x =
            // y = 7 it is 22 / 22 = 1 and gives full kBody; at the centre it is 0 and gives an
            // even mix; at x = y = 29 it is -1 and gives full kBodyDark. Mix clamps what lies
            // beyond.
            const double shade = ((c - x) + (c - y)) / (2.0 * 11.0);
            // Each pixel is a rectangle of its own because its colour differs. The test therefore
            // adds x and y to get back to knob coordinates, and the rim of the body is still
            // smoothed.
            base.Paint(x, y, 1, 1, Mix(kBodyDark, kBody, 0.5 + 0.5 * shade),
                       [x, y](double px, double py) { return Distance(x + px, y + py, c, c) <= 11.5; });
        }
    }

    CPicture picture(kKnobSize, kKnobSize * kKnobFrames, kPanel);
    for (int frame = 0; frame < kKnobFrames; ++frame)
    {
        const int top = frame * kKnobSize;
        for (int y = 0; y < kKnobSize; ++y)
        {
            for (int x = 0; x < kKnobSize; ++x)
            {
                // The shared base is copied instead of painted again, which saves 64 rounds of
                // sampling the track and body.
                picture.At(x, top + y) = base.At(x, y);
            }
        }
        // Frame 0 gives -135 degrees, frame 16 gives -67.5 and frame 64 gives +135. Positive
        // angles turn clockwise, as the pointer's sine and cosine below show.
        const double angle = -kKnobSweep + 2.0 * kKnobSweep * frame / (kKnobFrames - 1);
        // A centred knob lights the span between the top and the pointer, on whichever side the
        // pointer is; the other kind lights from the lowest position.
        const double from = centred ? std::min(0.0, angle) : -kKnobSweep;
        const double to = centred ? std::max(0.0, angle) : angle;
        picture.Paint(0, top, kKnobSize, kKnobSize, accent,
                      [&](double x, double y)
                      {
                          if (!ring(x, y))
                          {
                              return false;
                          }
                          const double b = Bearing(x, y, c, c);
                          // The margin of 0.02 radians leaves a thin lit tick where the span has
                          // no length, as in the middle frame of a centred knob, where both limits
                          // are 0.
                          return b >= from - 0.02 && b <= to + 0.02;
                      });
        // The outer end of the pointer lies 9.5 pixels from the centre and the inner end 3, both
        // inside the body's radius of 11.5. Cosine is subtracted because rows count downwards.
        const double px = c + 9.5 * std::sin(angle);
        const double py = c - 9.5 * std::cos(angle);
        const double qx = c + 3.0 * std::sin(angle);
        const double qy = c - 3.0 * std::cos(angle);
        // The pointer only within its own bounds.
        const int x0 = static_cast<int>(std::floor(std::min(px, qx) - 2.0));
        // The margin of 2 pixels is wider than the 1.3 given to NearSegment, so the rectangle does
        // not cut the stroke.
        const int y0 = static_cast<int>(std::floor(std::min(py, qy) - 2.0));
        const int x1 = static_cast<int>(std::ceil(std::max(px, qx) + 2.0));
        const int y1 = static_cast<int>(std::ceil(std::max(py, qy) + 2.0));
        // The strip offset goes only into the rectangle. The test adds x0 and y0 alone, since the
        // end points are relative to the frame.
        picture.Paint(x0, top + y0, x1 - x0, y1 - y0, kPointer,
                      [&](double x, double y) { return NearSegment(x0 + x, y0 + y, qx, qy, px, py, 1.3); });
        // Has to follow the copy of the base, which would overwrite the marker in the frame's
        // top-left pixel.
        picture.MarkFrame(frame, kKnobSize);
    }
    return picture;
}

/** A two-frame switch: a pill, dark when off, lit in the accent colour when on. */
CPicture Switch(const SColour& accent)
{
    const int w = 26;
    const int h = 14;
    CPicture picture(w, 2 * h, kPanel);
    for (int frame = 0; frame < 2; ++frame)
    {
        const int top = frame * h;
        auto pill = [](double x, double y, double inset)
        {
            const double r = 6.0 - inset;
            // Clamping x to 7..19 gives the nearest point on the pill's axis, so the distance test
            // yields straight sides and round ends. At x = 3 it measures from 7, at x = 12
            // straight up or down.
            const double cx = std::min(std::max(x, 7.0), 19.0);
            return Distance(x, y, cx, 7.0) <= r;
        };
        picture.Paint(0, top, w, h, kTrack, [&pill](double x, double y) { return pill(x, y, 0.0); });
        // Inset by one pixel, so the track painted before remains as a rim. The lit fill is mixed
        // 55% towards the track to let the thumb stand out.
        picture.Paint(0, top, w, h, frame == 1 ? Mix(accent, kTrack, 0.55) : kBodyDark,
                      [&pill](double x, double y) { return pill(x, y, 1.0); });
        // The thumb sits at either end of the pill's axis, at the centres of its round ends.
        const double knob = frame == 1 ? 19.0 : 7.0;
        picture.Paint(0, top, w, h, frame == 1 ? accent : kBody,
                      [knob](double x, double y) { return Distance(x, y, knob, 7.0) <= 4.5; });
        picture.MarkFrame(frame, h);
    }
    return picture;
}

/** A two-frame light: off and on. */
CPicture Light(const SColour& lit)
{
    const int s = 12;
    CPicture picture(s, 2 * s, kPanel);
    for (int frame = 0; frame < 2; ++frame)
    {
        picture.Paint(0, frame * s, s, s, kTrack,
                      [](double x, double y) { return Distance(x, y, 6.0, 6.0) <= 5.5; });
        // The unlit lamp keeps a fifth of its colour, so it can still be recognised when off.
        picture.Paint(0, frame * s, s, s, frame == 1 ? lit : Mix(lit, kTrack, 0.8),
                      [](double x, double y) { return Distance(x, y, 6.0, 6.0) <= 4.2; });
        picture.MarkFrame(frame, s);
    }
    return picture;
}

/** A round push button for a momentary control: dark at rest, red while pushed. */
CPicture PushButton(bool pushed)
{
    const int s = 14;
    CPicture picture(s, s, kPanel);
    picture.Paint(0, 0, s, s, kTrack, [](double x, double y) { return Distance(x, y, 7.0, 7.0) <= 6.5; });
    // The smaller disc leaves a rim of track colour about 1.5 pixels wide.
    picture.Paint(0, 0, s, s, pushed ? kRed : kBody,
                  [](double x, double y) { return Distance(x, y, 7.0, 7.0) <= 5.0; });
    return picture;
}

/** A meter's lit bar: green, yellow in the top quarter, red in the top tenth; unlit segments otherwise. */
CPicture MeterBar(bool lit, bool compression)
{
    CPicture picture(kMeterWidth, kMeterHeight, kPanel);
    for (int y = 0; y < kMeterHeight; ++y)
    {
        // Rows count from the top: 0 to 11 are red, 12 to 29 yellow and the rest green. A
        // compression meter is amber all the way and ignores these zones.
        SColour colour = compression ? kAmber : (y < 12 ? kRed : (y < 30 ? kYellow : kGreen));
        if (!lit)
        {
            colour = Mix(colour, kTrack, 0.82);
        }
        // Two painted rows and one skipped row make a segment; the skipped row shows the panel
        // colour.
        if (y % 3 != 2)
        {
            picture.Paint(0, y, kMeterWidth, 1, colour,
                          [](double x, double) { return x >= 1.0 && x <= 7.0; });
        }
    }
    return picture;
}

/** One of the nine pieces of a rounded panel frame (radius 6, one-pixel edge). */
CPicture PanelPiece(int column, int row)
{
    const int s = 8;
    CPicture picture(s, s, kWindow);
    // The piece's place in a 24 × 24 panel: corners round off, the rest is edge and fill.
    const double ox = column * s;
    const double oy = row * s;
    auto inside = [ox, oy](double x, double y, double inset)
    {
        // The nearest point of an inner square from 6 to 18 is the centre for the distance test.
        // In the top-left piece, the pixel centre (0.5, 0.5) is about 7.8 from (6, 6) and stays
        // window colour. In the middle piece the distance is 0 throughout, so it becomes plain
        // panel.
        const double px = std::min(std::max(ox + x, 6.0), 18.0);
        const double py = std::min(std::max(oy + y, 6.0), 18.0);
        return Distance(ox + x, oy + y, px, py) <= 6.0 - inset;
    };
    // Edge first, then the fill one pixel smaller, which leaves the edge as a one-pixel line.
    picture.Paint(0, 0, s, s, kPanelEdge, [&inside](double x, double y) { return inside(x, y, 0.0); });
    picture.Paint(0, 0, s, s, kPanel, [&inside](double x, double y) { return inside(x, y, 1.0); });
    return picture;
}

/**
 * The response display's grid for a frequency axis from 20 Hz to 22 kHz on a
 * log scale and a gain axis from -40 to +40 dB.
 */
CPicture ResponseGrid(int width, int height)
{
    // The position is a fraction of the width: 20 Hz gives 0, 22 kHz gives 1 and 1 kHz gives ln 50
    // / ln 1100, about 0.56.
    return FrequencyGrid(
        width, height, [](double hertz) { return std::log(hertz / 20.0) / std::log(22000.0 / 20.0); }, -40.0,
        40.0);
}

/** An action button's face: a rounded box with a drawn glyph; hover lightens it, pushed darkens it. */
CPicture ActionButton(EIcon icon, int state)
{
    const int w = 26;
    const int h = 22;
    CPicture picture(w, h, kPanel);
    // State 0 is at rest, 1 is hover and any other value takes the pushed face; the ink below
    // turns amber for 2 only.
    const SColour face = state == 0 ? kBody : (state == 1 ? Mix(kBody, kPointer, 0.18) : kBodyDark);
    auto box = [](double x, double y) { return InRoundedBox(x, y, 4.5, 4.5, 21.5, 17.5, 4.0); };
    picture.Paint(0, 0, w, h, kTrack, box);
    // The face is where the box overlaps copies of itself moved one pixel down-right and one pixel
    // up-left. That shrinks it on all four sides and leaves a rim of track.
    picture.Paint(0, 0, w, h, face,
                  [&box](double x, double y) { return box(x, y) && box(x - 1, y - 1) && box(x + 1, y + 1); });
    const double t = 1.1;
    const SColour ink = state == 2 ? kAmber : kIcon;
    // Each icon needs a case below: Paint calls the glyph for every sample, and calling an empty
    // std::function throws.
    std::function<bool(double, double)> glyph;
    switch (icon)
    {
    case EIcon::Load: // an arrow rising out of a tray
        glyph = [t](double x, double y)
        {
            return NearSegment(x, y, 13, 5, 13, 13, t) || NearSegment(x, y, 13, 5, 9.5, 8.5, t) ||
                   NearSegment(x, y, 13, 5, 16.5, 8.5, t) || NearSegment(x, y, 7, 13, 7, 17, t) ||
                   NearSegment(x, y, 7, 17, 19, 17, t) || NearSegment(x, y, 19, 17, 19, 13, t);
        };
        break;
    case EIcon::Save: // an arrow going down into a tray
        glyph = [t](double x, double y)
        {
            return NearSegment(x, y, 13, 4, 13, 13, t) || NearSegment(x, y, 13, 13, 9.5, 9.5, t) ||
                   NearSegment(x, y, 13, 13, 16.5, 9.5, t) || NearSegment(x, y, 7, 13, 7, 17, t) ||
                   NearSegment(x, y, 7, 17, 19, 17, t) || NearSegment(x, y, 19, 17, 19, 13, t);
        };
        break;
    case EIcon::Undo:
    case EIcon::Redo:
    {
        // A half-turn arc with an arrow head at its end, mirrored for redo.
        const bool mirror = icon == EIcon::Redo;
        glyph = [t, mirror](double x, double y)
        {
            if (mirror)
            {
                // Mirrors about the middle of the 26-pixel face: the arrow tip drawn at x = 9
                // appears at 17. The parameters are copies, so Paint's own coordinates do not
                // change.
                x = 26.0 - x;
            }
            // The right half of a ring, a top stroke ending in an arrow head, a bottom stroke.
            const bool arc = x >= 14.0 && std::fabs(Distance(x, y, 14, 12) - 5.0) <= t;
            return arc || NearSegment(x, y, 14, 7, 9, 7, t) || NearSegment(x, y, 9, 7, 12, 4, t) ||
                   NearSegment(x, y, 9, 7, 12, 10, t) || NearSegment(x, y, 14, 17, 10, 17, t);
        };
        break;
    }
    case EIcon::Menu: // three bars
        glyph = [t](double x, double y)
        {
            return NearSegment(x, y, 8, 7, 18, 7, t) || NearSegment(x, y, 8, 11, 18, 11, t) ||
                   NearSegment(x, y, 8, 15, 18, 15, t);
        };
        break;
    }
    // The glyph goes on last, over the finished face.
    picture.Paint(0, 0, w, h, ink, glyph);
    return picture;
}

namespace
{
/** A knob strip's frames in a state: `picture` holds them in the normal state. */
CPicture InState(CPicture picture, const SColour& accent, EKnobState state)
{
    // The radii below match those in Knob: the body ends at 11.5 and the track runs from 14 to 17.
    // Changing the one means changing the other.
    static constexpr double c = kKnobSize / 2.0;
    for (int frame = 0; frame < kKnobFrames; ++frame)
    {
        const int top = frame * kKnobSize;
        for (int y = 0; y < kKnobSize; ++y)
        {
            for (int x = 0; x < kKnobSize; ++x)
            {
                // The knob's own pixels only: the backdrop (and with it the frame's marker) stays.
                const double d = Distance(x + 0.5, y + 0.5, c, c);
                if (d > 17.5)
                {
                    continue;
                }
                SColour& pixel = picture.At(x, top + y);
                // Everything from 12 to 17.5 counts as ring, including the panel-coloured gap
                // between body and track, so the accent tint covers that gap too.
                const bool body = d <= 12.0;
                switch (state)
                {
                case EKnobState::Hover:
                    pixel = body ? Mix(pixel, kPointer, 0.12) : pixel;
                    break;
                case EKnobState::Pushed:
                    // Pushing changes both parts: the body darkens and the ring takes on the
                    // accent. Focus tints the ring alone, by the same share.
                    pixel = body ? Mix(pixel, kBodyDark, 0.35) : Mix(pixel, accent, 0.22);
                    break;
                case EKnobState::Focus:
                    pixel = body ? pixel : Mix(pixel, accent, 0.22);
                    break;
                case EKnobState::Disabled:
                {
                    // The weights add up to 1, so a neutral grey keeps its brightness. The result
                    // is then faded 45% towards the panel.
                    const double grey = 0.3 * pixel.r + 0.59 * pixel.g + 0.11 * pixel.b;
                    pixel = Mix(SColour{grey, grey, grey}, kPanel, 0.45);
                    break;
                }
                case EKnobState::Normal:
                    break;
                }
            }
        }
    }
    return picture;
}
} // namespace

// Draws the vertical lines at fixed frequencies between 20 Hz and 22 kHz and leaves their column
// to `position`, so the caller decides the axis. The horizontal lines come second and cover the
// vertical ones where they cross.
CPicture FrequencyGrid(int width, int height, FrequencyPosition position, double lowDb, double highDb)
{
    CPicture picture(width, height, kGraph);
    const SColour minor = Hex(0x1C222A);
    const SColour major = Hex(0x2E3642);
    const SColour origin = Hex(0x5A6676);
    // The decades times 1 to 9 run from 10 Hz to 90 kHz, and the range test keeps 30 Hz to 20 kHz.
    // Lines at 20 Hz or below and at 22 kHz or above are left to the picture's edges.
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
    {
        for (int multiple = 1; multiple <= 9; ++multiple)
        {
            const double frequency = decade * multiple;
            if (frequency <= 20.0 || frequency >= 22000.0)
            {
                continue;
            }
            // The position has to lie in 0..1, because At does not check its bounds. If two
            // frequencies land in one column, the later one stays.
            const int x = static_cast<int>(std::lround((width - 1) * position(frequency)));
            const bool strong = multiple == 1 || multiple == 2 || multiple == 5;
            for (int y = 0; y < height; ++y)
            {
                picture.At(x, y) = strong ? major : minor;
            }
        }
    }
    // The lines strictly inside the range: its edges are the picture's.
    for (double decibels = std::floor(lowDb / 10.0) * 10.0 + 10.0; decibels < highDb; decibels += 10.0)
    {
        // The highest level is the top row. For -40 to +40 dB and a height of 161, the 0 dB line
        // falls on row 160 * 40 / 80 = 80.
        const int y = static_cast<int>(std::lround((height - 1) * (highDb - decibels) / (highDb - lowDb)));
        for (int x = 0; x < width; ++x)
        {
            picture.At(x, y) = decibels == 0 ? origin : major;
        }
    }
    return picture;
}

namespace
{
/** The row of the bar at which the slider puts its thumb's centre for a value (as the widget computes it). */
int FaderRow(int height, int before, int after, const SFaderScale& scale, double decibels)
{
    // Single precision and the truncation below are part of the result: rounding differently could
    // put a mark one row away from the thumb.
    const float position = (static_cast<float>(decibels) - static_cast<float>(scale.lowDb)) /
                           (static_cast<float>(scale.highDb) - static_cast<float>(scale.lowDb));
    // `after` rows are kept free at the top and `before` rows at the bottom. With a height of 120
    // and 10 for both, the span is 99: the highest value falls on row 10 and the lowest on row
    // 109.
    const double span = static_cast<double>(height - before - after - 1);
    return after + static_cast<int>((1.0 - static_cast<double>(position)) * span);
}
} // namespace

// Paints the groove first and then a mark for each minor step, placed by FaderRow. Both step sizes
// are divisors and must not be zero, and highDb must differ from lowDb.
CPicture FaderBar(int width, int height, int before, int after, const SFaderScale& scale)
{
    CPicture picture(width, height, kPanel);
    const double middle = width / 2.0;
    // The groove's axis reaches two pixels past the thumb's travel at both ends.
    const double top = after - 2.0;
    const double bottom = height - before + 2.0;
    // The groove: a dark slot with round ends, a shade lighter at its left edge.
    picture.Paint(0, 0, width, height, kTrack,
                  [=](double x, double y)
                  { return Distance(x, y, middle, std::min(std::max(y, top), bottom)) <= 2.2; });
    picture.Paint(0, 0, width, height, Mix(kTrack, kBody, 0.35),
                  [=](double x, double y)
                  { return x < middle - 1.2 && x >= middle - 2.2 && y > top && y < bottom; });
    // Counts whole steps and derives each level from the index, so rounding errors do not add up.
    // A scale from -60 to +12 dB in steps of 3 gives 24 steps and 25 marks, both ends included.
    const int steps = static_cast<int>(std::lround((scale.highDb - scale.lowDb) / scale.minorStepDb));
    for (int step = 0; step <= steps; ++step)
    {
        const double decibels = scale.lowDb + step * scale.minorStepDb;
        const int y = FaderRow(height, before, after, scale, decibels);
        const double ratio = decibels / scale.majorStepDb;
        // A level is major when it is a whole multiple of the major step; the tolerance absorbs
        // rounding in the division. With a major step of 6, -54 gives -9 and is major, while -57
        // gives -9.5 and is not.
        const bool major = std::fabs(ratio - std::round(ratio)) < 1e-9;
        const SColour mark = decibels == 0.0 ? Hex(0x6A7686) : (major ? Hex(0x4A5666) : kPanelEdge);
        for (int x = 0; x < width; ++x)
        {
            const bool edge = (x >= 1 && x <= 4) || (x >= width - 5 && x <= width - 2);
            // Long marks stop at the groove, so it stays unbroken.
            const bool groove = std::fabs(x + 0.5 - middle) <= 2.5;
            // The short marks at the edges carry the value; the long ones join the faders' lines, fainter.
            if (edge)
            {
                picture.At(x, y) = mark;
            }
            else if (major && !groove)
            {
                picture.At(x, y) = Mix(kPanel, mark, 0.55);
            }
        }
    }
    return picture;
}

// Shades the cap row by row and then lays the grip lines and the value line over it. The height is
// odd, so there is an exact centre row.
CPicture FaderThumb(const SColour& accent, bool lit)
{
    const int w = 22;
    const int h = 11;
    CPicture picture(w, h, kPanel);
    auto cap = [](double x, double y, double inset)
    { return InRoundedBox(x, y, 3.0, 3.0, 19.0, 8.0, 3.0 - inset); };
    picture.Paint(0, 0, w, h, kTrack, [&cap](double x, double y) { return cap(x, y, 0.0); });
    for (int y = 0; y < h; ++y)
    {
        // Lighter towards the top, as the knobs' bodies are.
        const SColour face =
            Mix(kBodyDark, lit ? Mix(kBody, kPointer, 0.2) : kBody, 1.0 - y / (h - 1.0) * 0.7);
        // The rectangle is one row high and dy runs only from 0 to 1, so y is added to find the
        // place in the cap.
        picture.Paint(0, y, w, 1, face, [&cap, y](double x, double dy) { return cap(x, y + dy, 1.0); });
    }
    for (int y : {2, 8})
    {
        // Two grip lines, three rows above and below the centre row.
        picture.Paint(0, y, w, 1, Mix(kBody, kPointer, lit ? 0.45 : 0.3),
                      [](double x, double) { return x >= 4.0 && x <= 18.0; });
    }
    // The centre row, where the value is read: solid accent from edge to edge of the face.
    for (int x = 2; x < w - 2; ++x)
    {
        picture.At(x, (h - 1) / 2) = accent;
    }
    return picture;
}

// Cuts the frame into three by three files, from panel_top_left.bmp to panel_bottom_right.bmp.
void WritePanelPieces(CArtFolder& folder)
{
    const char* const pieces[3][3] = {{"_top_left", "_top", "_top_right"},
                                      {"_left", "_center", "_right"},
                                      {"_bottom_left", "_bottom", "_bottom_right"}};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // The name table is indexed by row first, while PanelPiece takes the column first.
            folder.Write(std::string("panel") + pieces[row][column] + ".bmp", PanelPiece(column, row));
        }
    }
}

// Writes five strips for one knob: for the name "knob" these are knob.bmp, knob_disabled.bmp,
// knob_focus.bmp, knob_hover.bmp and knob_pushed.bmp.
void WriteKnobStates(CArtFolder& folder, const std::string& name, const SColour& accent, bool centred)
{
    const struct
    {
        const char* suffix;
        EKnobState state;
    } states[] = {{"", EKnobState::Normal},
                  {"_disabled", EKnobState::Disabled},
                  {"_focus", EKnobState::Focus},
                  {"_hover", EKnobState::Hover},
                  {"_pushed", EKnobState::Pushed}};
    // The strip is drawn once. InState takes it by value, so each state starts from the unchanged
    // normal frames.
    const CPicture normal = Knob(accent, centred);
    for (const auto& state : states)
    {
        folder.Write(name + state.suffix + ".bmp", InState(normal, accent, state.state));
    }
}
} // namespace skinart

namespace skinart
{
// Takes its limits from the caller, unlike FrequencyGrid. Both frequencies must be positive with
// `highest` above `lowest`, `top` must be above `bottom`, and `step` must be positive.
CPicture LogFrequencyGrid(int width, int height, double lowest, double highest, double top, double bottom,
                          double step)
{
    CPicture picture(width, height, kGraph);
    const SColour minor = Hex(0x1C222A);
    const SColour major = Hex(0x2E3642);
    const double span = std::log(highest / lowest);
    // Starts at the power of ten at or below the lowest frequency: for 20 Hz the logarithm 1.3 is
    // floored to 1, which gives 10. The range test then drops multiples outside the axis or on its
    // ends.
    for (double decade = std::pow(10.0, std::floor(std::log10(lowest))); decade < highest; decade *= 10.0)
    {
        for (int multiple = 1; multiple <= 9; ++multiple)
        {
            const double frequency = decade * multiple;
            if (frequency <= lowest || frequency >= highest)
            {
                continue;
            }
            const int x = static_cast<int>(std::lround((width - 1) * std::log(frequency / lowest) / span));
            const bool strong = multiple == 1 || multiple == 2 || multiple == 5;
            for (int y = 0; y < height; ++y)
            {
                picture.At(x, y) = strong ? major : minor;
            }
        }
    }
    const int lines = static_cast<int>(std::lround((top - bottom) / step));
    for (int line = 1; line < lines; ++line)
    {
        const int y = static_cast<int>(std::lround((height - 1) * line * step / (top - bottom)));
        for (int x = 0; x < width; ++x)
        {
            SColour& pixel = picture.At(x, y);
            // Odd lines are blended into what is already there, so the vertical lines show through
            // them; even lines are solid.
            pixel = line % 2 == 0 ? major : Mix(pixel, major, 0.6);
        }
    }
    return picture;
}
} // namespace skinart

namespace skinart
{
// Writes three files for each accent, such as knob_cyan.bmp, knob_cyan_centred.bmp and
// switch_cyan.bmp, and the two reset buttons, which have no accent.
void WriteSharedControls(CArtFolder& folder)
{
    const struct
    {
        const char* name;
        SColour colour;
    } accents[] = {{"amber", kAmber}, {"cyan", kCyan}};
    for (const auto& accent : accents)
    {
        folder.Write(std::string("knob_") + accent.name + ".bmp", Knob(accent.colour, false));
        folder.Write(std::string("knob_") + accent.name + "_centred.bmp", Knob(accent.colour, true));
        folder.Write(std::string("switch_") + accent.name + ".bmp", Switch(accent.colour));
    }
    folder.Write("reset.bmp", PushButton(false));
    folder.Write("reset_pushed.bmp", PushButton(true));
}
} // namespace skinart

namespace skinart
{
// Joins separate pictures into one strip in the order given. The first frame sets the size: larger
// frames are cropped to it, and smaller ones must not be passed, because At does not check bounds.
// An empty list gives a picture with no rows.
CPicture Strip(const std::vector<CPicture>& frames)
{
    const int width = frames.empty() ? 1 : frames.front().Width();
    const int height = frames.empty() ? 1 : frames.front().Height();
    CPicture picture(width, height * static_cast<int>(frames.size()), kPanel);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        // A copy is needed because At is not const.
        CPicture frame = frames[i];
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                picture.At(x, static_cast<int>(i) * height + y) = frame.At(x, y);
            }
        }
        // Replaces the marker pixel copied from the frame, so numbering follows the place in the
        // strip.
        picture.MarkFrame(static_cast<int>(i), height);
    }
    return picture;
}

// Splits the bar into zones given in rows from the top; what is left below red and yellow is
// green. The gaps between segments show the track colour.
CPicture LevelBar(int width, int height, int redRows, int yellowRows, bool lit)
{
    CPicture picture(width, height, kTrack);
    for (int y = 0; y < height; ++y)
    {
        SColour colour = y < redRows ? kRed : (y < redRows + yellowRows ? kYellow : kGreen);
        if (!lit)
        {
            colour = Mix(colour, kTrack, 0.84);
        }
        // Segments of two rows counted from the bottom, so that the lowest row is lit.
        if ((height - 1 - y) % 3 != 2)
        {
            picture.Paint(0, y, width, 1, colour,
                          [width](double x, double) { return x >= 1.0 && x <= width - 1.0; });
        }
    }
    return picture;
}

// Puts level 0 on the top row and `decibels` on the bottom one. Both `decibels` and
// `majorDecibels` must be above zero, as they are divisors.
CPicture LevelTicks(int width, int height, int decibels, int majorDecibels, int minorDecibels)
{
    CPicture picture(width, height, kPanel);
    const SColour ink = Hex(0x8A94A0);
    for (int level = 0; level <= decibels; ++level)
    {
        // The last level is major even when it is no multiple of the major step.
        const bool major = level % majorDecibels == 0 || level == decibels;
        // A minor step of zero or less turns minor ticks off, and testing that first avoids a
        // remainder by zero.
        if (!major && (minorDecibels <= 0 || level % minorDecibels != 0))
        {
            continue;
        }
        const int y = static_cast<int>(std::lround((height - 1) * static_cast<double>(level) / decibels));
        const int length = major ? width : width / 2;
        // Ticks are aligned right: with a width of 6, a major one fills columns 0 to 5 and a minor
        // one 3 to 5.
        for (int x = width - length; x < width; ++x)
        {
            picture.At(x, y) = major ? ink : Mix(ink, kPanel, 0.45);
        }
    }
    return picture;
}

// Draws a line for each second and for each level step, with brighter ones at the ends of the
// ranges. `seconds` and `decibels` must be above zero as divisors, and `stepDecibels` too, or the
// level loop would not advance.
CPicture HistoryGrid(int width, int height, int seconds, int decibels, int stepDecibels)
{
    CPicture picture(width, height, kGraph);
    const SColour line = Hex(0x232A34);
    const SColour edge = Hex(0x3A4452);
    for (int second = 0; second <= seconds; ++second)
    {
        const int x = static_cast<int>(std::lround((width - 1) * static_cast<double>(second) / seconds));
        for (int y = 0; y < height; ++y)
        {
            picture.At(x, y) = second == 0 || second == seconds ? edge : line;
        }
    }
    for (int level = 0; level <= decibels; level += stepDecibels)
    {
        const int y = static_cast<int>(std::lround((height - 1) * static_cast<double>(level) / decibels));
        for (int x = 0; x < width; ++x)
        {
            picture.At(x, y) = level == 0 || level == decibels ? edge : line;
        }
    }
    return picture;
}

// Writes the whole set for a level meter in one accent: knob states, switch, reset, clip light,
// bars, ticks and panel pieces.
void WriteLevelMeterArt(CArtFolder& folder, const SColour& accent)
{
    WriteKnobStates(folder, "knob", accent, false);
    folder.Write("switch.bmp", Switch(accent));
    // A reset is a two-position button whose every click changes the value: both positions look alike.
    folder.Write("reset.bmp", Strip({PushButton(false), PushButton(false)}));
    // Each frame is the same picture apart from the marker that Strip sets.
    folder.Write("reset_pushed.bmp", Strip({PushButton(true), PushButton(true)}));
    folder.Write("clip.bmp", Light(kRed));
    // Red above -3 dB, yellow from -12 dB.
    folder.Write("bar.bmp", LevelBar(kLevelBarWidth, kLevelBarHeight, 12, 36, false));
    // The zones are 12 rows for 3 dB and 36 rows for the next 9, four rows a dB in both. They must
    // equal those of bar.bmp for the two bars to match row by row.
    folder.Write("bar_selected.bmp", LevelBar(kLevelBarWidth, kLevelBarHeight, 12, 36, true));
    // Uses the bar's height, so the ticks span the same rows: major ones every 6 dB down to 60,
    // minor ones at the odd multiples of 3.
    folder.Write("ticks.bmp", LevelTicks(6, kLevelBarHeight, 60, 6, 3));
    WritePanelPieces(folder);
}
} // namespace skinart
