#pragma once

#include "plugin/dsp/filters/CBiquadResponse.h"

/**
 * The linear magnitude of a second-order section at a frequency in Hz (1
 * where the section passes the signal unchanged); 0 above half the sample
 * rate. With no sample rate set, every frequency is evaluated at 0 Hz.
 */
class CBiquadGain : public CBiquadResponse
{
public:
    static constexpr const char* CLASS_ID = "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}";

    CBiquadGain() = default;
    CBiquadGain(const CBiquadGain& other) = default;
    ~CBiquadGain() override = default;

    float GetValue(float x) const override;
    IParamFunction* Clone() const override { return new CBiquadGain(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
};
