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
class CArtFolder;

/**
 * What every family's skins name alike: for each of the amber and cyan accents "knob_ACCENT.bmp",
 * "knob_ACCENT_centred.bmp" and "switch_ACCENT.bmp"; the push button "reset.bmp" and "reset_pushed.bmp"; the
 * nine pieces of the rounded panel frame, "panel_top_left.bmp" to "panel_bottom_right.bmp".
 */
void WriteSharedControls(CArtFolder& folder);
} // namespace skinart
