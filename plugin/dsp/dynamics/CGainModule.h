#pragma once

#include "params/CConstantParamFunction.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CDSPModule.h"

/**
 * Multiplies channel 0 by "Gain" (dB, -60..60). Gain movement is followed
 * sample by sample as a factor per sample, so a ramp in dB is an exponential
 * ramp in amplitude. Publishes a flat response (linear gain, zero phase) as
 * two constant curves.
 */
class CGainModule : public CDSPModule
{
public:
    CGainModule();
    /** A copy with the sample rate, lists and working gains, and curve functions of its own. */
    CGainModule(const CGainModule& other);
    ~CGainModule() override = default;

    IDSPModule* Clone() const override { return new CGainModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPinsInfo& GetPins() const override;
    /** Ignored before Initialize; otherwise converts the values into the current gain. */
    void SetParameters(const IConstValueArray& values) override;
    /** Converts the source vectors straight into the working gains (no sample-rate check); audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** Publishes a changed gain (notifying and raising curve 0's flag) and keeps the phase at 0. */
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_changeFlags; }

    /**
     * The held gain from `x` into `y` (both of unit stride; `y` may be `x`):
     * Process's samples for a block without sources, for owners that run
     * their channels themselves. Audio thread.
     */
    void ApplyHeld(const float* x, float* y, int32_t count) const;
    /** ApplyHeld's gain is exactly 1: its samples are the input's. */
    bool IsHeldUnity() const { return m_gains[0] == 1.0; }
    /** The current linear gain (working set 0). */
    float GetGain() const { return m_gains[0]; }

    static const IParamInfoList& GetParameterDescriptions();

private:
    static const ICurveInfoList& GetCurveDescriptions();
    /** A vector of exactly one value becomes 10^(value * 0.05); any other length leaves the gain alone. */
    static void ConvertInto(const IConstValueArray& values, float& gain);
    void LinkCurveFunctions();

    float m_gains[3] = {1.0f, 1.0f, 1.0f};
    CConstantParamFunction m_gainCurve{1.0f};
    CConstantParamFunction m_phaseCurve{0.0f};
    CCurveFunctionList m_curveFunctions{2};
    CChangeFlagVector m_changeFlags{2};
};
