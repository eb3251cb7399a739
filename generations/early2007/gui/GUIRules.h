#pragma once

#include "gui/skin/SGenerationRules.h"

namespace early2007
{
/**
 * The early-2007 generation's windows and widgets: the enabled state is the
 * native window's, remembered while there is none; the cursor is set only
 * when it changes; the edit box's native control sees a focus gain first;
 * a parameter text copies "{text_value}" as written, since its descriptions
 * carry no texts. Everything else follows the current generation.
 */
const SGenerationRules& GUIRules();
} // namespace early2007
