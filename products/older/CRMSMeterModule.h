#pragma once

#include "products/older/CLevelMeterModule.h"

#include <cstdint>
#include <vector>

/**
 * The RMS level of its input over a sliding window of "Average" ms, as a
 * running sum of squares: each sample's square is added when it enters the
 * window and the same square (recomputed from the stored sample in the same
 * way) is taken away when it leaves. NaN samples are stored as 0 and others
 * limited to +-65536, so one bad block leaves the window with it. The mean square divides by the
 * window length even while the window fills, and converts to dB exactly.
 *
 * The ring is sized by the "max RMS time" setup value; a longer "Average" is
 * shortened to what the ring holds.
 */
class CRMSMeterModule : public CLevelMeterModule
{
public:
    enum EInput
    {
        InputAverage = 0,
        InputReverse,
        InputAmount,
        InputOffset,
        InputMaxReset,
        InputCount
    };
    enum EOutput
    {
        OutputRMS = 0,
        OutputTransformedRMS,
        OutputMaxRMS,
        OutputCount
    };

    CRMSMeterModule();
    CRMSMeterModule(const CRMSMeterModule& other) = default;
    ~CRMSMeterModule() override = default;

    IDSPModule* Clone() const override { return new CRMSMeterModule(*this); }
    const IModuleInfo& GetDescription() const override;
    /** Ignored before Initialize. Values outside their ranges are limited, NaN gives the default. */
    void SetParameters(const IConstValueArray& values) override;
    /** Audio thread: channel 0 into the window; nothing is written. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** The window and 1024 samples. */
    int32_t GetTailSize() const override;
    void UpdateOutputs() override;
    /** Not on the audio thread: sizes the ring for "max RMS time". */
    void OnInitialize(const IConstValueArray& setupValues) override;
    void ResetState() override;

    float GetLevel() const override;
    int64_t GetWindowLength() const { return m_window; }
    int64_t GetWindowCount() const { return m_windowCount; }
    double GetSum() const { return m_sum; }
    int32_t GetRingSize() const { return static_cast<int32_t>(m_ring.size()); }

    static const IParamInfoList& GetSetupDescriptions();
    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();

private:
    /** The square that a stored sample adds to the sum (and later takes away). */
    static float Square(float x);

    std::vector<float> m_ring;
    uint32_t m_mask = 0;
    uint32_t m_position = 0;
    int64_t m_windowCount = 0;
    int64_t m_window = 0;
    double m_sum = 0.0;
    float m_minGain = -60.0f;
    bool m_maxResetState = false;
};
