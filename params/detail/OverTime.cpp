/*
 * Conversions between milliseconds, seconds and point counts that bound float and integer input
 * before it is used.
 */
#include "params/detail/OverTime.h"

#include "core/CClock.h"
#include "params/CParamInfo.h"

#include <cmath>

namespace overtime
{
float ClampDurationMs(float ms, float max)
{
    // The negated test also catches NaN, for which this comparison is false.
    if (!(ms > 0.0f))
    {
        return 0.0f;
    }
    return ms < max ? ms : max;
}

int32_t ClampPeriodMs(int32_t ms, int32_t max)
{
    return ms < 1 ? 1 : (ms > max ? max : ms);
}

uint32_t PointsFor(float durationSeconds, float periodMs)
{
    // Example: 2 s at 30 ms gives 66.67, truncated to 66.
    const double points = std::trunc(static_cast<double>(durationSeconds) / periodMs * 1000.0);
    return points > 0.0 ? static_cast<uint32_t>(points) : 0u;
}

CParamInfo TimeAxis(float durationSeconds)
{
    return CParamInfo("time", ParamTypeReal, -durationSeconds, 0.0f, 0.0f, "s", "");
}

float SecondsSince(int64_t epochMs)
{
    return static_cast<float>(static_cast<double>(CClock::GetTime() - epochMs) * 0.001);
}
} // namespace overtime
