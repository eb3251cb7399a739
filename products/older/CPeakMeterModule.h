#pragma once

#include "products/older/CLevelMeterModule.h"

#include <cstdint>

/**
 * Follows the peak envelope of its input: an attack towards a higher
 * magnitude, then a hold, then a release that falls 20 dB per "Release" ms.
 * Outputs "Peak" and its transform in dB, "Clip" (a sample beyond +-1 since
 * the last update), "Clip Memory" and "Max Peak", which keep their state
 * until their reset switch changes state (either way).
 *
 * A magnitude equal to the envelope re-arms the hold, so a signal that stays
 * at its peak and then falls is held as long as one that rose to it. NaN
 * samples count as silence; magnitudes beyond 65536 (+96 dBFS, infinity
 * included) count as 65536.
 */
class CPeakMeterModule : public CLevelMeterModule
{
public:
    enum EInput
    {
        InputAttack = 0,
        InputHold,
        InputRelease,
        InputReverse,
        InputAmount,
        InputOffset,
        InputClipReset,
        InputMaxReset,
        InputCount
    };
    enum EOutput
    {
        OutputPeak = 0,
        OutputTransformedPeak,
        OutputClip,
        OutputClipMemory,
        OutputMaxPeak,
        OutputCount
    };

    CPeakMeterModule();
    CPeakMeterModule(const CPeakMeterModule& other) = default;
    ~CPeakMeterModule() override = default;

    IDSPModule* Clone() const override { return new CPeakMeterModule(*this); }
    const IModuleInfo& GetDescription() const override;
    /** Ignored before Initialize. Values outside their ranges are limited, NaN gives the default. */
    void SetParameters(const IConstValueArray& values) override;
    /** Audio thread: channel 0 through the envelope; nothing is written. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** Three release times, the hold and 1024 samples. */
    int32_t GetTailSize() const override;
    void UpdateOutputs() override;
    void OnInitialize(const IConstValueArray& setupValues) override;
    void ResetState() override;

    float GetLevel() const override;
    float GetEnvelope() const { return m_envelope; }
    int64_t GetHoldLength() const { return m_holdLength; }

    static const IParamInfoList& GetSetupDescriptions();
    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();

private:
    float m_envelope = 0.0f;
    int64_t m_holdCounter = 0;
    int64_t m_holdLength = 0;
    float m_attack = 0.0f;
    float m_attackComplement = 1.0f;
    float m_release = 0.0f;
    float m_releaseComplement = 1.0f;
    bool m_clip = false;
    float m_releaseMs = 0.0f;
    float m_minGain = -60.0f;
    bool m_clipResetState = false;
    bool m_maxResetState = false;
};
