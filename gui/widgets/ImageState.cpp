/*
 * Picks a window's image group by testing pushed, hover, focus and enabled in turn; the first
 * match wins.
 */
#include "gui/widgets/ImageState.h"

#include "gui/window/IGUIWindow.h"

int32_t ImageState::Of(IGUIWindow& window, bool pushed)
{
    if (pushed)
    {
        return Pushed;
    }
    if (window.IsMouseOver())
    {
        return Hover;
    }
    if (window.HasFocus())
    {
        return Focus;
    }
    // IBoolValue of a window: its enabled state.
    return window.GetValue() ? Normal : Disabled;
}
