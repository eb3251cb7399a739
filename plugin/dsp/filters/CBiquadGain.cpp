/*
 * Divides the numerator's magnitude by the denominator's, or gives 0 when Evaluate refuses the
 * frequency.
 */
#include "plugin/dsp/filters/CBiquadGain.h"

#include <cmath>

float CBiquadGain::GetValue(float x) const
{
    Response r;
    if (!Evaluate(x, r))
    {
        return 0.0f;
    }
    return static_cast<float>(std::sqrt(r.nr * r.nr + r.ni * r.ni) / std::sqrt(r.dr * r.dr + r.di * r.di));
}
