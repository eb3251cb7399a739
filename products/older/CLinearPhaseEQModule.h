#pragma once

#include "plugin/dsp/CDSPModule.h"

#include <cstdint>
#include <vector>

/**
 * The linear-phase equalizer on one channel: an overall gain and nine fixed
 * bands (86 Hz doubled seven times, and 16.5 kHz at 44.1 kHz; they follow
 * the bin spacing at other rates), turned by frequency sampling into a
 * finite impulse response and applied by direct convolution. When parameters
 * move during a block the response and the gain move linearly, sample by
 * sample, to their values for the block's end.
 *
 * The design samples the band gains at the bins of a 2c-point transform
 * (c about fs / 344, a power of two) as a real, even spectrum with the phase
 * of a delay of c samples, transforms it back and shapes it with a Hann
 * window centred on tap c: 2c + 1 taps, exactly symmetric about tap c, the
 * two end taps being the window's zeros. Every setting is therefore exactly
 * linear-phase with a delay of c samples, the latency, and with every band
 * and the gain at 0 dB the filter is that delay alone. Gains are converted
 * exactly (0 dB is 1), not through the older products' table.
 *
 * The tail is 2c samples, so the last samples inside the filter are played
 * out before silence clears it. Sample rates too low for a design use the
 * smallest design (c = 8), very high ones the largest (c = 4096).
 */
class CLinearPhaseEQModule : public CDSPModule
{
public:
    enum EInput
    {
        InputGain = 0,
        InputBand1,
        InputCount = 10
    };
    static constexpr int32_t kBandCount = 9;
    static constexpr int32_t kMinHalfLength = 8;
    static constexpr int32_t kMaxHalfLength = 4096;

    CLinearPhaseEQModule();
    CLinearPhaseEQModule(const CLinearPhaseEQModule& other) = default;
    ~CLinearPhaseEQModule() override = default;

    IDSPModule* Clone() const override { return new CLinearPhaseEQModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override;
    const IPinsInfo& GetPins() const override;

    /** Sizes and tables for the sample rate. Not on the audio thread. */
    void OnInitialize(const IConstValueArray& setupValues) override;
    /** Ignored before Initialize; otherwise the gains become linear and the response is designed. */
    void SetParameters(const IConstValueArray& values) override;
    /** Channel 0 to channel 0; nothing without an input or an output channel. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override;
    void SkipSamples(int32_t count) override;
    void ResetState() override;

    /** The half length c for a sample rate: the power of two nearest fs / 344, within the working sizes. */
    static int32_t HalfLengthFor(double sampleRate);
    /** A band's name: "86 Hz", "1.4 kHz", "11 kHz". */
    static void FormatBandLabel(float frequency, char* text, int32_t size);
    static const IParamInfoList& GetParameterDescriptions();

    int32_t GetHalfLength() const { return m_halfLength; }
    /** Taps of the response, 2c: the design's 2c + 1 without the zero last tap. */
    int32_t GetFilterLength() const { return 2 * m_halfLength; }
    /** The current impulse response, tap 0 first (2c taps). Not on the audio thread. */
    std::vector<float> GetResponse() const;
    /** The current overall gain (linear). */
    float GetOverallGain() const { return m_linear[0]; }
    /** The magnitude table (one linear gain per bin below half the rate) of the last design. */
    const std::vector<float>& GetMagnitudes() const { return m_magnitudes; }
    /** The response the design gives for ten linear values (overall gain first, not used), tap 0 first. */
    std::vector<float> DesignFor(const float* linearValues);

protected:
    /** The block's parameters: designs the response (and its increments when the block ramps). */
    bool PrepareBlock(const IValueVectorList* sources, int32_t count);
    /** Inputs handled at a time: the history's room beyond the filter. */
    static constexpr int32_t kChunk = 256;
    /**
     * The last 2c - 1 inputs of a channel, oldest first, with room after them
     * for a chunk of new inputs (and what the kernel reads past it).
     */
    void SizeHistory(std::vector<float>& history) const;
    /**
     * Appends `count` (at most kChunk) inputs, `stride` apart, to `history`;
     * the window of the chunk's output i is then centred on Centre(history) + i.
     */
    void Append(std::vector<float>& history, const float* x, int32_t stride, int32_t count) const;
    const float* Centre(const std::vector<float>& history) const { return history.data() + m_halfLength - 1; }
    /** Drops the chunk's oldest `count` inputs, so the last 2c - 1 lead the history again. */
    void Consume(std::vector<float>& history, int32_t count) const;
    /**
     * The chunk's `count` outputs from a history that holds its inputs, with
     * the response and gain held still, to `out` (`stride` apart), stored or
     * added.
     */
    void FilterChunk(const std::vector<float>& history, float* out, int32_t stride, int32_t count, bool add);
    /** Output i of the chunk with the response as it stands. */
    float FilterSample(const std::vector<float>& history, int32_t i) const;
    /** As FilterSample, then the ramp moves on one sample (`done` samples of it have passed). */
    float FilterSampleAndAdvance(const std::vector<float>& history, int32_t i, int32_t done);

    std::vector<float> m_history;

private:
    template <bool Accumulate>
    void Run(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
             const IValueVectorList* sources);
    /** Magnitude table from v[1..9] (linear band gains). */
    void FillMagnitudes(const float* values);
    /** The design of the magnitude table into `folded` (c taps, see m_folded). */
    void DesignInto(float* folded);
    /** The response tap 0 first (2c taps) from c folded ones. */
    std::vector<float> Unfold(const float* folded) const;

    int32_t m_halfLength = 0;
    /**
     * Response and per-sample increment, folded: the design is 2c + 1 taps
     * exactly symmetric about tap c with both end taps 0, so entry m (1 ..
     * c - 1) holds taps c + m and c - m, and entry 0 half of tap c (see
     * CSymmetricFIR).
     */
    std::vector<float> m_folded;
    std::vector<float> m_foldedIncrement;
    float m_linear[InputCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float m_linearIncrement[InputCount] = {};
    /** The overall gain at the start of a ramp: it moves as start + done x increment, free of summed
     * rounding. */
    float m_rampStartGain = 1.0f;
    /** sin^2(pi t / 2c), t = 0 .. 2c - 1: 1 at the centre tap, 0 at tap 0. */
    std::vector<double> m_window;
    std::vector<float> m_magnitudes;
    /** The even spectrum of a design, bins 0 .. 2c - 1 (real). */
    std::vector<double> m_spectrum;
    std::vector<double> m_outReal;
    std::vector<double> m_outImag;
    /** A chunk's outputs where they cannot go straight to the output channel. */
    std::vector<float> m_chunkOutput;
};
