#pragma once

#include "plugin/dsp/filters/CBiquadResponse.h"

/**
 * The phase of a second-order section at a frequency in Hz, in turns within
 * (-1, 1): the angle of the numerator minus that of the denominator, both
 * taken at e^(+i w) (positive is a phase advance); 0 above half the sample
 * rate.
 */
class CBiquadPhaseShift : public CBiquadResponse
{
public:
    static constexpr const char* CLASS_ID = "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}";

    CBiquadPhaseShift() = default;
    CBiquadPhaseShift(const CBiquadPhaseShift& other) = default;
    ~CBiquadPhaseShift() override = default;

    float GetValue(float x) const override;
    IParamFunction* Clone() const override { return new CBiquadPhaseShift(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
};
