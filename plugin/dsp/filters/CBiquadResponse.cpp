/*
 * Holds the values from which the gain and phase functions compute their curves. Evaluate turns a
 * frequency into the real and imaginary parts of numerator and denominator, which the derived
 * classes combine. The same six values can be archived or copied between functions.
 */
#include "plugin/dsp/filters/CBiquadResponse.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

#include <cmath>

namespace
{
const char* const kKeys[5] = {"inputCoeff0", "inputCoeff1", "inputCoeff2", "outputCoeff1", "outputCoeff2"};
const char* const kInvSampleRateKey = "invSampleRate";
constexpr double kTwoPi = 6.283185307179586;
} // namespace

// The listener list is left out, so a clone starts with its own new one.
CBiquadResponse::CBiquadResponse(const CBiquadResponse& other)
{
    CopyValues(other);
}

bool CBiquadResponse::Write(IOutputArchive& archive) const
{
    bool ok = true;
    for (int32_t i = 0; i < 5; ++i)
    {
        // The call stands before ok, so an earlier failure does not short-circuit it.
        ok = archive.WriteDouble(kKeys[i], m_coefficients[i]) && ok;
    }
    ok = archive.WriteDouble(kInvSampleRateKey, m_invSampleRate) && ok;
    return ok;
}

bool CBiquadResponse::Read(IInputArchive& archive)
{
    bool ok = true;
    for (int32_t i = 0; i < 5; ++i)
    {
        ok = archive.ReadDouble(kKeys[i], m_coefficients[i]) && ok;
    }
    ok = archive.ReadDouble(kInvSampleRateKey, m_invSampleRate) && ok;
    return ok;
}

void CBiquadResponse::SetCoefficients(const double coefficients[5])
{
    for (int32_t i = 0; i < 5; ++i)
    {
        m_coefficients[i] = coefficients[i];
    }
}

bool CBiquadResponse::DiffersFrom(const double coefficients[5]) const
{
    for (int32_t i = 0; i < 5; ++i)
    {
        // A NaN never equals itself, so a coefficient that is NaN counts as different each time.
        if (m_coefficients[i] != coefficients[i])
        {
            return true;
        }
    }
    return false;
}

void CBiquadResponse::CopyValues(const CBiquadResponse& other)
{
    SetCoefficients(other.m_coefficients);
    m_invSampleRate = other.m_invSampleRate;
}

bool CBiquadResponse::CopyFunctionValues(IParamFunction& target, const IParamFunction& source)
{
    auto* response = dynamic_cast<CBiquadResponse*>(&target);
    const auto* sourceResponse = dynamic_cast<const CBiquadResponse*>(&source);
    // Gain and phase functions hold the same six values, so either kind can be copied into the
    // other.
    if (response == nullptr || sourceResponse == nullptr)
    {
        return false;
    }
    response->CopyValues(*sourceResponse);
    return true;
}

bool CBiquadResponse::Evaluate(float x, Response& response) const
{
    const double f = static_cast<double>(x) * m_invSampleRate;
    if (f > 0.5)
    {
        return false;
    }
    // At 12000 Hz and a rate of 48000, f is 0.25 and w a quarter turn, so up to rounding nr is c0
    // - c2, ni is c1, dr is 1 + c4 and di is -c3.
    const double w = kTwoPi * f;
    const double sinW = std::sin(w);
    const double cosW = std::cos(w);
    const double sin2W = std::sin(2.0 * w);
    const double cos2W = std::cos(2.0 * w);
    const double* c = m_coefficients;
    response.nr = c[0] + c[1] * cosW + c[2] * cos2W;
    response.ni = c[1] * sinW + c[2] * sin2W;
    response.dr = 1.0 - c[3] * cosW - c[4] * cos2W;
    response.di = -(c[3] * sinW + c[4] * sin2W);
    return true;
}
