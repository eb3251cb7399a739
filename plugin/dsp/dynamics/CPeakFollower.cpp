#include "plugin/dsp/dynamics/CPeakFollower.h"

#include <cmath>

namespace
{
const double kMinusLn10 = -std::log(10.0);

/**
 * 10^(-1/samples). A time of 0 follows at once, and so does a negative or NaN
 * time (a ramp that overshoots zero): its coefficient would exceed 1 and make
 * the envelope grow without bound.
 */
float Coefficient(float samples)
{
    return samples > 0.0f ? static_cast<float>(std::exp(kMinusLn10 / samples)) : 0.0f;
}

/** Truncation toward zero, saturating instead of overflowing for absurd times. */
int32_t ToSamples(float samples)
{
    if (!(samples > -2147483648.0f))
    {
        return samples != samples ? 0 : INT32_MIN;
    }
    if (!(samples < 2147483648.0f))
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(samples);
}
} // namespace

void CPeakFollower::SetTimes(float attackSamples, int32_t holdCount, float releaseSamples)
{
    m_release = Coefficient(releaseSamples);
    m_attack = Coefficient(attackSamples);
    m_holdCount = holdCount;
    m_releaseSamples = ToSamples(releaseSamples);
}
