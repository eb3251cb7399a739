#pragma once

#include "core/CListenerList.h"
#include "params/IObservableParamFunction.h"

/**
 * What the frequency-response functions of a second-order section share: the
 * five coefficients in the section's convention, H(z) = (c0 + c1 z^-1 +
 * c2 z^-2) / (1 - c3 z^-1 - c4 z^-2), and 1 / sample rate. All six are 0 at
 * construction. Written and read as the keys "inputCoeff0", "inputCoeff1",
 * "inputCoeff2", "outputCoeff1", "outputCoeff2" and "invSampleRate".
 *
 * The owning module changes the values on the audio thread; readers on other
 * threads evaluate clones, so the functions take no lock.
 */
class CBiquadResponse : public virtual IObservableParamFunction
{
public:
    CBiquadResponse(const CBiquadResponse& other);
    CBiquadResponse& operator=(const CBiquadResponse&) = delete;
    ~CBiquadResponse() override = default;

    /** Writes all six keys even when one fails; true when all were written. */
    bool Write(IOutputArchive& archive) const override;
    /** Reads all six keys even when one fails; true when all were read. */
    bool Read(IInputArchive& archive) override;
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    /** The five coefficients c0..c4. */
    void SetCoefficients(const double coefficients[5]);
    /** True when any of the five differs from the stored copies. */
    bool DiffersFrom(const double coefficients[5]) const;
    double GetCoefficient(int32_t index) const { return m_coefficients[index]; }
    void SetInvSampleRate(double invSampleRate) { m_invSampleRate = invSampleRate; }
    /** Copies the six values from another response. */
    void CopyValues(const CBiquadResponse& other);
    /**
     * The value copier of both response classes (RegisterFunctionValueCopier):
     * copies when both are responses; allocates nothing, takes no lock.
     */
    static bool CopyFunctionValues(IParamFunction& target, const IParamFunction& source);

protected:
    CBiquadResponse() = default;

    /** The section's numerator and denominator at e^(i w), for the frequency x in Hz. */
    struct Response
    {
        double nr;
        double ni;
        double dr;
        double di;
    };
    /** False above half the sample rate, where the functions answer 0. */
    bool Evaluate(float x, Response& response) const;

private:
    double m_coefficients[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    double m_invSampleRate = 0.0;
    CListenerList m_listeners;
};
