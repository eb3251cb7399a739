#pragma once

#include "core/CValueVector.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/dynamics/CPeakFollower.h"

/** Working values of the limiter: release time in samples (added as a step) and knee level K (multiplied). */
struct LimiterValues
{
    float releaseSamples;
    float knee;

    void Advance(const LimiterValues& step)
    {
        releaseSamples += step.releaseSamples;
        knee *= step.knee;
    }
    static LimiterValues Identity() { return {0.0f, 1.0f}; }
};

/**
 * Keeps channel 0 within +-1.0: an envelope with instant attack and
 * exponential release drives a gain that bends softly from "Knee" dB below
 * full scale and becomes 1/envelope above it, so |output| <= 1 for every
 * sample. "Decay Time" counts in seconds (the value times the sample rate).
 * Reports the current gain reduction as "Compression" (dB, -60..0).
 */
class CBrickwallLimiter : public CDSPModule
{
public:
    using Set = LimiterValues;

    CBrickwallLimiter();
    CBrickwallLimiter(const CBrickwallLimiter& other) = default;
    ~CBrickwallLimiter() override = default;

    IDSPModule* Clone() const override { return new CBrickwallLimiter(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPinsInfo& GetPins() const override;
    /** Ignored before Initialize; otherwise sets the knee and the follower's release. */
    void SetParameters(const IConstValueArray& values) override;
    /** Audio thread; parameters may move sample by sample. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /**
     * CDSPModule::ProcessSilence; a limiter at rest (no sources, its follower resting, the gain 1 and the
     * gain for a zero envelope 1) only counts the block and writes the zeros Process or the clearing would:
     * silence leaves its state as it is.
     */
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override;
    /** "Compression" := the current gain in dB. */
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    /** Four release times: the envelope's fall by 80 dB. */
    int32_t GetTailSize() const override;
    void ResetState() override;

    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();

    /** Block-loop hooks (see ProcessMovingParameters). */
    void ConvertInto(const IConstValueArray& values, Set& set) const;
    Set& WorkingSet(int32_t k) { return m_sets[k]; }
    void ApplyWorkingSet();
    float Step(float x);
    /**
     * The envelope takes |x| and the gain for it comes back (also kept for
     * "Compression"): a linked limiter feeds the loudest of its channels and
     * applies the one gain to each of them with Apply.
     */
    float NextGain(float x);
    /** x times the gain as a float, a zero or denormal result flushed to 0. */
    static float Apply(float x, float gain);
    void RecoverNonFinite();

    float GetGain() const { return m_gain; }
    const CPeakFollower& GetFollower() const { return m_follower; }

private:
    Set m_sets[3] = {Set::Identity(), Set::Identity(), Set::Identity()};
    float m_knee = 1.0f;
    CPeakFollower m_follower;
    float m_gain = 1.0f;
    CValueVector m_outputValues{1};
};
