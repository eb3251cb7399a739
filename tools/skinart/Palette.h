/*
 * Compile-time colours that the drawing code shares, so that pieces drawn in different sources
 * match; a change here recolours them all on the next run.
 */
#pragma once

#include "CPicture.h"

namespace skinart
{
// The palette the skin texts repeat as colours (keep them in step).
inline constexpr SColour kPanel = Hex(0x232932);
inline constexpr SColour kPanelEdge = Hex(0x3A4452);
inline constexpr SColour kWindow = Hex(0x181C22);
// The legend's curve samples are drawn over this too.
inline constexpr SColour kGraph = Hex(0x10141A);
inline constexpr SColour kBody = Hex(0x3C4552);
inline constexpr SColour kBodyDark = Hex(0x262C35);
inline constexpr SColour kTrack = Hex(0x141820);
inline constexpr SColour kPointer = Hex(0xF2F4F7);
inline constexpr SColour kAmber = Hex(0xF0A030);
inline constexpr SColour kCyan = Hex(0x40C8E8);
inline constexpr SColour kGreen = Hex(0x40D060);
inline constexpr SColour kYellow = Hex(0xE8D040);
inline constexpr SColour kRed = Hex(0xF04040);
// Note names and transform sizes are lettered in this over kPanel, so keep the two apart.
inline constexpr SColour kIcon = Hex(0xD8DEE6);
} // namespace skinart
