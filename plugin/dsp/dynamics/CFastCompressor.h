#pragma once

#include "core/CValueVector.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/dynamics/CPeakFollower.h"

/**
 * Working values of the compressor: attack and release in samples and the
 * slope (added as steps), threshold T and knee factor K (linear, multiplied).
 */
struct CompressorValues
{
    float attackSamples;
    float releaseSamples;
    float threshold;
    float slope;
    float knee;

    void Advance(const CompressorValues& step)
    {
        attackSamples += step.attackSamples;
        releaseSamples += step.releaseSamples;
        threshold *= step.threshold;
        slope += step.slope;
        knee *= step.knee;
    }
    static CompressorValues Identity() { return {0.0f, 0.0f, 1.0f, 0.0f, 1.0f}; }
};

/**
 * A feed-forward compressor on linear amplitudes for channel 0: a peak
 * follower ("Attack Time", "Decay Time", both in seconds) feeds a gain with
 * threshold T, slope s ("Knee" is the slope, taken as it is: the level above
 * T rises by s per unit) and a soft knee of half-width W = T - T/K from the
 * unnamed fifth parameter. With moving parameters the working set is applied
 * at samples whose index is a multiple of 2^k (k = the interval exponent).
 */
class CFastCompressor : public CDSPModule
{
public:
    using Set = CompressorValues;

    CFastCompressor();
    CFastCompressor(const CFastCompressor& other) = default;
    ~CFastCompressor() override = default;

    IDSPModule* Clone() const override { return new CFastCompressor(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPinsInfo& GetPins() const override;
    /** Ignored before Initialize; otherwise converts into set 0 and applies it. */
    void SetParameters(const IConstValueArray& values) override;
    /** Audio thread; parameters may move within the block. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** "Compression" := the current gain in dB. */
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    void ResetState() override;

    /** Moving parameters are applied every 2^exponent samples (0: every sample). */
    void SetIntervalExponent(int32_t exponent) { m_intervalExponent = exponent; }

    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();

    /** Block-loop hooks (see ProcessMovingParameters). */
    void ConvertInto(const IConstValueArray& values, Set& set) const;
    Set& WorkingSet(int32_t k) { return m_sets[k]; }
    void ApplyWorkingSet();
    float Step(float x);
    void RecoverNonFinite();

    float GetGain() const { return m_gain; }
    const CPeakFollower& GetFollower() const { return m_follower; }

private:
    Set m_sets[3] = {Set::Identity(), Set::Identity(), Set::Identity()};
    CPeakFollower m_follower;
    float m_slope = 1.0f;
    float m_kneeWidth = 0.0f;
    float m_threshold = 1.0f;
    float m_gain = 1.0f;
    CValueVector m_outputValues{1};
    int32_t m_intervalExponent = 0;
};
