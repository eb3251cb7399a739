/*
 * Builds one rules record on first use by overriding four fields of the SGenerationRules defaults,
 * and returns that same object from then on.
 */
#include "generations/early2007/gui/GUIRules.h"

namespace early2007
{

const SGenerationRules& GUIRules()
{
    static const SGenerationRules rules = []
    {
        SGenerationRules early;
        early.windowCore.enabledState = EEnabledStateSource::NativeCached;
        early.cursorUpdate = ECursorUpdate::WhenChanged;
        early.editFocus = EEditFocusOrder::NativeFirst;
        early.textValue = ETextValue::AsWritten;
        return early;
    }();
    return rules;
}

} // namespace early2007
