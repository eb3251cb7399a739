#pragma once

#include <cstdint>

class IGUIWindow;

/**
 * The state an image button or switch shows, which is also the group of its
 * images: pushed wins, then hover, then focus, then enabled or disabled. So a
 * hovered button shows its hover image even when it has the focus, and a
 * pushed one its pushed image even when disabled. (The drag-based widgets
 * number hover and focus the other way round and put the capture first:
 * CWidgetState.)
 */
struct ImageState
{
    enum EState : int32_t
    {
        Disabled = 0,
        Normal = 1,
        Hover = 2,
        Focus = 3,
        Pushed = 4,
    };
    static constexpr int32_t kCount = 5;

    /** The state of `window` with the widget's own pushed flag. */
    static int32_t Of(IGUIWindow& window, bool pushed);
};
