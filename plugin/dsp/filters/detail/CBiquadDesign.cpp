/*
 * Computes the five coefficients of a biquad section for peak, shelf and pass responses. Each
 * design limits its frequency first, then divides its terms by a0 and hands them to Retune. The
 * two feedback terms go in negated, because the section adds every product.
 */
#include "plugin/dsp/filters/detail/CBiquadDesign.h"

#include "plugin/dsp/filters/CBiquadSection.h"

#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
// Staying below pi keeps the sine above 0 there; at pi it would vanish, and the poles would reach
// the unit circle.
constexpr double kHighestFraction = 0.49;
const double kInvSqrt2 = std::sqrt(2.0) * 0.5;
} // namespace

double CBiquadDesign::LimitFrequency(float w0)
{
    const double limit = kHighestFraction * kTwoPi;
    const double w = w0;
    // The order of the comparison matters: NaN fails it and so yields the limit.
    return w < limit ? w : limit;
}

void CBiquadDesign::Peak(CBiquadSection& section, float w0, float h, float a)
{
    const double w = LimitFrequency(w0);
    const double gain = a;
    const double alpha = std::sin(w) * static_cast<double>(h);
    const double c = std::cos(w);
    // The gain must not be 0. With w = pi/2, h = 0.5 and a = 2, alpha is 0.5 and a0 is 1.25; the
    // gain at w is then 4, a squared.
    const double a0 = 1.0 + alpha / gain;
    section.Retune((1.0 + alpha * gain) / a0, -2.0 * c / a0, (1.0 - alpha * gain) / a0, 2.0 * c / a0,
                   -(1.0 - alpha / gain) / a0);
}

void CBiquadDesign::HighShelf(CBiquadSection& section, float w0, float r)
{
    const double w = LimitFrequency(w0);
    const double root = r;
    const double a = root * root;
    // The root gain comes in ready, which spares a square root of a here.
    const double s = 2.0 * root * std::sin(w) * kInvSqrt2;
    const double c = std::cos(w);
    const double a0 = (a + 1.0) - (a - 1.0) * c + s;
    section.Retune(a * ((a + 1.0) + (a - 1.0) * c + s) / a0, -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0,
                   a * ((a + 1.0) + (a - 1.0) * c - s) / a0, -2.0 * ((a - 1.0) - (a + 1.0) * c) / a0,
                   -((a + 1.0) - (a - 1.0) * c - s) / a0);
}

void CBiquadDesign::LowShelf(CBiquadSection& section, float w0, float r)
{
    const double w = LimitFrequency(w0);
    const double root = r;
    const double a = root * root;
    const double s = 2.0 * root * std::sin(w) * kInvSqrt2;
    const double c = std::cos(w);
    // The high shelf with the sign of c turned, so the gain a * a falls at 0 Hz instead.
    const double a0 = (a + 1.0) + (a - 1.0) * c + s;
    section.Retune(a * ((a + 1.0) - (a - 1.0) * c + s) / a0, 2.0 * a * ((a - 1.0) - (a + 1.0) * c) / a0,
                   a * ((a + 1.0) - (a - 1.0) * c - s) / a0, 2.0 * ((a - 1.0) + (a + 1.0) * c) / a0,
                   -((a + 1.0) + (a - 1.0) * c - s) / a0);
}

void CBiquadDesign::HighPass(CBiquadSection& section, float w0)
{
    const double w = LimitFrequency(w0);
    const double alpha = std::sin(w) * kInvSqrt2;
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    // The middle coefficient is -2 * outer, so the three sum to 0 and a constant input dies away.
    const double outer = (1.0 + c) / 2.0 / a0;
    section.Retune(outer, -(1.0 + c) / a0, outer, 2.0 * c / a0, -(1.0 - alpha) / a0);
}

void CBiquadDesign::LowPass(CBiquadSection& section, float w0)
{
    const double w = LimitFrequency(w0);
    const double alpha = std::sin(w) * kInvSqrt2;
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double outer = (1.0 - c) / 2.0 / a0;
    section.Retune(outer, (1.0 - c) / a0, outer, 2.0 * c / a0, -(1.0 - alpha) / a0);
}
