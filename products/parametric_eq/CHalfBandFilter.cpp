/*
 * Averages two allpass paths, one a step late, into a half-band lowpass that doubles or halves the
 * rate; both directions share the state in Step.
 */
#include "products/parametric_eq/CHalfBandFilter.h"

#include <cmath>

namespace
{
const double kPathA[3] = {0.06029739095712437, 0.4125907203610563, 0.7727156537429234};
const double kPathB[3] = {0.21597144456092948, 0.6043586264658363, 0.9238861386532906};
} // namespace

CHalfBandFilter::CHalfBandFilter()
{
    m_pathA.SetCoefficients(kPathA, 3);
    m_pathB.SetCoefficients(kPathB, 3);
}

double CHalfBandFilter::Step(double x)
{
    // B's output is read before it is replaced; swapping these lines would lose the one-step
    // delay.
    const double y = (m_pathA.Process(x) + m_previousB) * 0.5;
    m_previousB = m_pathB.Process(x);
    return y;
}

void CHalfBandFilter::Upsample2(float x, float& y0, float& y1)
{
    // The inserted zero halves the level, so the factor 2 restores it.
    y0 = static_cast<float>(2.0 * Step(x));
    y1 = static_cast<float>(2.0 * Step(0.0));
}

float CHalfBandFilter::Downsample2(float s0, float s1)
{
    const double y = Step(s0);
    Step(s1);
    return static_cast<float>(y);
}

void CHalfBandFilter::RecoverNonFinite()
{
    if (!(std::isfinite(m_previousB) && m_pathA.IsStateFinite() && m_pathB.IsStateFinite()))
    {
        Reset();
    }
}

void CHalfBandFilter::Reset()
{
    m_pathA.Reset();
    m_pathB.Reset();
    m_previousB = 0.0;
}
