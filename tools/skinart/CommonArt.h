#pragma once

#include "CPicture.h"

#include <string>

// The pieces that every family's skin can use; a family's own pieces are in its art file.
namespace skinart
{
/** A 65-frame knob strip of 36 × 36 frames, lit from the lowest position or, centred, from the top. */
CPicture Knob(const SColour& accent, bool centred);
/** A two-frame switch (off, on). */
CPicture Switch(const SColour& accent);
/** A two-frame light (off, on). */
CPicture Light(const SColour& lit);
/** A round push button for a momentary control, at rest or pushed. */
CPicture PushButton(bool pushed);
/** An 8 × 120 meter bar, lit or unlit; a compression meter is amber throughout. */
CPicture MeterBar(bool lit, bool compression);
/** One of the nine 8 × 8 pieces of a rounded panel frame, by column and row from the top left. */
CPicture PanelPiece(int column, int row);
/** A response display's grid: 20 Hz to 22 kHz on a log scale, -40 to +40 dB. */
CPicture ResponseGrid(int width, int height);

enum class EIcon
{
    Load,
    Save,
    Undo,
    Redo,
    Menu
};

/** An action button's face with its glyph; state 0 at rest, 1 hovered, 2 pushed. */
CPicture ActionButton(EIcon icon, int state);

/** The states an older knob shows, each from a strip of its own. */
enum class EKnobState
{
    Normal,
    Disabled,
    Focus,
    Hover,
    Pushed
};

/** What a grid's frequency axis shows: the position (0 to 1 along the width) of a frequency in Hz. */
using FrequencyPosition = double (*)(double hertz);

/**
 * A response display's grid of any size over 20 Hz to 22 kHz, placed along the width by `position`, and a
 * gain axis from `lowDb` at the bottom to `highDb` at the top with a line every 10 dB (0 dB brighter):
 * lines at 1, 2 and 5 of every decade and fainter ones at the other whole multiples.
 */
CPicture FrequencyGrid(int width, int height, FrequencyPosition position, double lowDb, double highDb);

/** Where a vertical fader's scale is marked: its range in dB and the steps of its short and long marks. */
struct SFaderScale
{
    double lowDb;
    double highDb;
    double minorStepDb;
    double majorStepDb;
};

/**
 * A vertical fader's bar, `width` wide and `height` high: a groove down its middle and the scale's marks
 * where the thumb's centre stands at their values (the slider's track of height - before - after - 1
 * pixels from `after` at the top), short ones at both edges clear of the thumb, long ones across the whole
 * width so that faders side by side join them into lines; the 0 dB line is the brightest.
 */
CPicture FaderBar(int width, int height, int before, int after, const SFaderScale& scale);

/**
 * A fader's thumb, 22 × 11: a cap with grip lines and, on its centre row (its hot spot), a line in the
 * accent colour; lit, it is lighter (the pointer over it, or the focus).
 */
CPicture FaderThumb(const SColour& accent, bool lit);

class CArtFolder;

/** The nine pieces of the panel frame, as "panel_top_left.bmp" ... "panel_bottom_right.bmp". */
void WritePanelPieces(CArtFolder& folder);
/** A knob's strip in each state, as `name` + ".bmp" and `name` + "_disabled.bmp", "_focus", "_hover",
 * "_pushed". */
void WriteKnobStates(CArtFolder& folder, const std::string& name, const SColour& accent, bool centred);
} // namespace skinart

namespace skinart
{
/**
 * A spectrum display's grid: frequencies from `lowest` to `highest` Hz on a log scale from the first column
 * to the last, levels from `top` dB on the first row down to `bottom` dB on the last. A line at 1, 2 and 5 of
 * every decade, fainter ones at the other whole multiples, and a line every `step` dB (brighter every
 * second one).
 */
CPicture LogFrequencyGrid(int width, int height, double lowest, double highest, double top, double bottom,
                          double step);
} // namespace skinart

namespace skinart
{
/**
 * What the families' skins name alike: for each of the amber and cyan accents "knob_ACCENT.bmp",
 * "knob_ACCENT_centred.bmp" and "switch_ACCENT.bmp", and the push button "reset.bmp" and "reset_pushed.bmp".
 */
void WriteSharedControls(CArtFolder& folder);
} // namespace skinart

// Pieces of the older generation's meters.
namespace skinart
{
class CArtFolder;

/** A strip of the frames, one above the other in the order given, each marked with its index. */
CPicture Strip(const std::vector<CPicture>& frames);

/**
 * A level meter's bar of `width` × `height` in segments of two lit rows and one dark: red in the top
 * `redRows` rows, yellow in the `yellowRows` rows below them, green under those; unlit, the same darkened.
 */
CPicture LevelBar(int width, int height, int redRows, int yellowRows, bool lit);
/**
 * A scale's tick marks for a level bar of `height` rows spanning `decibels` dB down from 0 at its top row:
 * a long tick every `majorDecibels` dB (the bottom row included), a short one at every dB between that
 * `minorDecibels` divides; `width` columns, the ticks from the right edge.
 */
CPicture LevelTicks(int width, int height, int decibels, int majorDecibels, int minorDecibels);
/**
 * A level history's background: `seconds` across with the newest time at the right edge and a line every
 * second, `decibels` dB down from 0 at the top row with a line every `stepDecibels` dB.
 */
CPicture HistoryGrid(int width, int height, int seconds, int decibels, int stepDecibels);

/** The bar of a level meter, 14 × 240 for 60 dB (4 rows a dB), and its scale's ticks. */
constexpr int kLevelBarWidth = 14;
constexpr int kLevelBarHeight = 240;
/**
 * What the level meters' skins share: their knobs' five strips ("knob"), the switch, the reset buttons
 * ("reset", two positions at rest and pushed), the clip light, the level bar ("bar" and "bar_selected"),
 * its ticks every 6 dB and 3 dB ("ticks") and the panel frame ("panel").
 */
void WriteLevelMeterArt(CArtFolder& folder, const SColour& accent);
} // namespace skinart
