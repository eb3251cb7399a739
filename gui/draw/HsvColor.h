#pragma once

#include "gui/types/GUITypes.h"

/**
 * h in [0, 6), s in [0, 1], v in [0, 255]. A hue whose sector falls outside
 * 0..5 leaves the colour as it was.
 */
void HsvToRgb(SRGBColor& colour, float h, float s, float v);
/** Greys (and black) get hue 0. */
void RgbToHsv(const SRGBColor& colour, float& h, float& s, float& v);
