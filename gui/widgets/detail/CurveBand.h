#pragma once

// The hit test of the curve scales and the curve grid by the band rule: the
// row b of the curve's clamped y position p over the widget's height,
// b = trunc((height - 1) * (1 - p) + 0.5), hits the rows b - 1 and b.

#include "gui/types/GUITypes.h"
#include "gui/widgets/ICurveBinding.h"
#include "gui/widgets/detail/Graduations.h"

namespace widgets_detail
{

/**
 * The x position of pixel `coordinate` along `length` pixels, in single
 * precision; 0 when the length leaves no step (a widget 1 pixel wide).
 */
inline float BandPosition(int32_t coordinate, int32_t length)
{
    return length > 1 ? static_cast<float>(coordinate) / static_cast<float>(length - 1) : 0.0f;
}

inline bool HitsCurveBand(ICurveBinding& binding, float xPosition, int32_t y, int32_t height)
{
    const float v = binding.GetYPosition(xPosition, true);
    if (!std::isfinite(v))
    {
        return false;
    }
    const int32_t b = Trunc(static_cast<float>(height - 1) * (1.0f - v) + 0.5f);
    return b - 1 <= y && y < b + 1;
}

} // namespace widgets_detail
