#pragma once

#include "CPicture.h"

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
} // namespace skinart

// Pieces of the older generation's skins.
namespace skinart
{
class CArtFolder;

/** The five states an older knob shows, each a strip of its own. */
enum class EKnobState
{
    Normal,
    Disabled,
    Focus,
    Hover,
    Pushed
};

/**
 * A Knob strip as one state shows it: hovered the body lightens, pushed (being dragged) it takes on the
 * accent, with the keyboard focus a thin ring in the accent surrounds the track, disabled it fades into the
 * panel. The normal state is Knob itself.
 */
CPicture KnobInState(const SColour& accent, bool centred, EKnobState state);
/** The five strips of an older knob: `name`.bmp and its "_disabled", "_focus", "_hover" and "_pushed" files.
 */
void WriteKnobStates(CArtFolder& folder, const std::string& name, const SColour& accent, bool centred);
/** The nine pieces of the rounded panel frame as `name` followed by "_top_left" ... "_bottom_right". */
void WritePanelPieces(CArtFolder& folder, const std::string& name);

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
