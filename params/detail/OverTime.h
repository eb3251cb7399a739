#pragma once

#include <cstdint>

class CParamInfo;

/** Helpers shared by the recorders over time. */
namespace overtime
{
/** Milliseconds clamped to 0..max; NaN gives 0. */
float ClampDurationMs(float ms, float max);
/** A refresh period clamped to 1..max. */
int32_t ClampPeriodMs(int32_t ms, int32_t max);
/** duration (s) * 1000 / period (ms), truncated, in 0..max. */
uint32_t PointsFor(float durationSeconds, float periodMs);
/** The time axis: real, "time" in "s", from -duration to 0, default 0. */
CParamInfo TimeAxis(float durationSeconds);
/** Seconds since `epochMs` on the process clock. */
float SecondsSince(int64_t epochMs);
} // namespace overtime
