#include "plugin/dsp/filters/CBiquadPhaseShift.h"

#include <cmath>

namespace
{
constexpr double kInvTwoPi = 0.15915494309189535;

/** The angle of re + i im as a fraction of a full turn in [0, 1); 0 for the origin. */
double Angle(double re, double im)
{
    const double r = std::sqrt(re * re + im * im);
    if (r == 0.0)
    {
        return 0.0;
    }
    // Rounding can carry the ratio a hair past +-1, where acos has no value.
    double ratio = re / r;
    ratio = ratio > 1.0 ? 1.0 : (ratio < -1.0 ? -1.0 : ratio);
    const double a = std::acos(ratio) * kInvTwoPi;
    return im >= 0.0 ? a : 1.0 - a;
}
} // namespace

float CBiquadPhaseShift::GetValue(float x) const
{
    Response r;
    if (!Evaluate(x, r))
    {
        return 0.0f;
    }
    return static_cast<float>(Angle(r.nr, r.ni) - Angle(r.dr, r.di));
}
