#pragma once

#include "core/CValueVector.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/dynamics/CPeakFollower.h"

/**
 * Measures channel 0 without writing any output: "Envelope" is the peak
 * envelope in dB (-60..0), falling 20 dB per "Decay Time" (seconds: the value
 * times the sample rate); "Clip" remembers any sample beyond +-1.0 until the
 * "Reset Clip Memory" value crosses 0.5 in either direction.
 */
class CPeakMeter : public CDSPModule
{
public:
    CPeakMeter();
    CPeakMeter(const CPeakMeter& other) = default;
    ~CPeakMeter() override = default;

    IDSPModule* Clone() const override { return new CPeakMeter(*this); }
    const IModuleInfo& GetDescription() const override;
    /** One input "In", no output. */
    const IPinsInfo& GetPins() const override;
    /** Ignored before Initialize; otherwise sets the release and handles the reset switch. */
    void SetParameters(const IConstValueArray& values) override;
    /** Audio thread: applies vector 0 of the sources (steps are ignored) and feeds channel 0 to the follower.
     */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /**
     * `count` unit-stride samples into the follower, as Process does without
     * sources; for an owner that feeds the meter after its own processing.
     */
    void ProcessSamples(const float* x, int32_t count);
    /** Two meters over their own samples in one loop: each ends as its own ProcessSamples would. */
    static void ProcessPair(CPeakMeter& first, const float* a, CPeakMeter& second, const float* b,
                            int32_t count);
    /**
     * The follower, for an owner that feeds it from a loop of its own (the
     * samples Process would get, in order, then RecoverNonFinite once per
     * block, as ProcessSamples does).
     */
    CPeakFollower& GetFollower() { return m_follower; }
    const CPeakFollower& GetFollower() const { return m_follower; }
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    /** The hold count plus four release times: 80 dB of decay. */
    int32_t GetTailSize() const override;
    void ResetState() override { m_follower.Reset(); }

    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();

private:
    CPeakFollower m_follower;
    bool m_resetState = false;
    CValueVector m_outputValues{2};
};
