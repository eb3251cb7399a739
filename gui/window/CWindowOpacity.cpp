#include "gui/window/CWindowOpacity.h"

#include "core/IRedrawable.h"

#include <cmath>

void CWindowOpacity::SetOpacity(float value)
{
    // A NaN from a skin or a host parameter would make every comparison false; treat it as opaque.
    float clamped = std::isnan(value) ? 1.0f : (value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value));
    if (clamped == m_opacity)
    {
        return;
    }
    m_opacity = clamped;
    m_owner->Redraw();
    m_listeners.Trigger();
}
