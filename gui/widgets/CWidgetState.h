#pragma once

#include "core/CListenerList.h"

#include <cstdint>

class IGUIWindow;

/**
 * The one state number a drag-based widget picks its image or text colour
 * by, folded from its window's capture, mouse-over, focus and enabled state
 * in that order of precedence: a disabled widget that has the focus shows
 * the focus state. Recomputed when asked (Update), by the widget's handlers
 * after each event they handle. GUI thread only.
 */
class CWidgetState
{
public:
    enum EState : int32_t
    {
        Disabled = 0,
        Normal = 1,
        Focus = 2,
        Hover = 3,
        Pushed = 4,
    };
    static constexpr int32_t kStatesCount = 5;

    /** The window is not owned and outlives the state. */
    explicit CWidgetState(IGUIWindow* window);
    CWidgetState(const CWidgetState&) = delete;
    CWidgetState& operator=(const CWidgetState&) = delete;

    /** Pushed while the window holds the mouse capture, else hover, focus, normal when enabled, disabled. */
    void Update();
    /** Stores and notifies when the state differs. */
    void SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    INotifier* GetChangeNotifier() { return &m_listeners; }

private:
    IGUIWindow* m_window;
    int32_t m_state = Normal;
    CListenerList m_listeners;
};
