#pragma once

#include "gui/types/GUITypes.h"

class IFont;
class IGUIDrawContext;

/**
 * The size a text takes in a font and format, wrapped at `width` when the
 * format breaks words (0: no limit). Measured in `context` (its state is
 * restored afterwards) or, without one, on the screen's device context. A
 * null font measures in the context's current font.
 */
SGUISize MeasureText(IGUIDrawContext* context, const char* text, const STextFormat& format, int32_t width,
                     const IFont* font);
