#pragma once

#include "gui/skin/SGenerationRules.h"

namespace older
{
/**
 * The older generation's windows and widgets: the enabled state is the
 * native window's alone; integer pens on bitmaps keep their width and
 * style; window layout items follow their window's size; the edit box's
 * native control sees a focus gain first; a wheel step is no edit gesture;
 * value scales take zooms below 1, map trigger values to integers and an
 * empty range to its maximum; the curve scales and grid take the mouse in
 * the band around their curve and draw an axis only with at least two
 * visible positions, a continuous one counted along it. The cursor is set as in the current
 * generation. The skin reads the value scales the older way and calls
 * nothing for "enabled"="false".
 */
const SGenerationRules& GUIRules();
} // namespace older
