#pragma once

#include "core/TArray.h"
#include "params/TLUTParamFunction.h"
#include "products/analyzer/CFftTables.h"

#include <cstdint>
#include <vector>

/**
 * The measuring core of the spectrum analyzer: cuts one sample stream into
 * Hann-windowed frames that overlap by the frame count, keeps a smoothed
 * power per FFT bin (separate attack and release), and on request turns the
 * powers into three dB curves over frequency (instant, peak hold, average
 * since the last reset) and the instant curve's centroid and lowest and
 * highest frequency above the floor.
 *
 * Threads: everything runs on the audio thread. Configure allocates only
 * beyond the room Prepare reserved, so a module that prepares for its largest
 * settings can change them while processing.
 */
class CSpectrumAnalyzer
{
public:
    using CCurve = CSplineLUTParamFunction;

    static constexpr float kFloor = -120.0f;
    /** Frames beyond this are not kept: at rates below 5 kHz more would complete every few samples. */
    static constexpr int32_t kMaxFrameCount = 64;
    /** Curve points beyond this are not kept: only absurdly low rates reach it. */
    static constexpr int32_t kMaxBinCount = 65536;

    CSpectrumAnalyzer();
    CSpectrumAnalyzer(const CSpectrumAnalyzer&) = delete;
    CSpectrumAnalyzer& operator=(const CSpectrumAnalyzer&) = delete;

    /**
     * Reserves frames, window, FFT tables, bin powers and curves for every
     * Configure up to these sizes, which then allocates nothing. Off the audio thread.
     */
    void Prepare(int32_t maxFftSize, int32_t maxFrameCount, int32_t maxBinCount);
    /** The bin count K that Configure gives for these settings (limited to 1 .. kMaxBinCount). */
    static int32_t BinCount(int32_t fftSize, double sampleRate, float maxFrequency);

    /**
     * (Re)builds frames, window, curves and smoothing coefficients. fftSize
     * is a power of two (2 .. 16384, others are ignored); times in samples; a
     * frame count of 0 counts as 1 and the count is limited to
     * min(kMaxFrameCount, fftSize). A sample rate that is not positive is ignored.
     */
    void Configure(int32_t fftSize, double sampleRate, float attack, float release, int32_t frameCount,
                   float maxFrequency);
    /** Feeds every frame; completes frames and updates the bin powers. Audio thread. */
    void PushSample(float x);
    /** PushSample for `count` samples `stride` apart (0 repeats one), in runs between frame completions. */
    void PushSamples(const float* x, int64_t stride, int32_t count);
    /**
     * Rebuilds the three curves from the bin powers; false when nothing
     * changed since the last call. Its instant levels give the statistics
     * that the next UpdateStatistics reports.
     */
    bool UpdateSpectrum();
    /**
     * The three frequencies of the instant levels as the last UpdateSpectrum
     * showed them, or as PrepareStatistics found them since.
     */
    void UpdateStatistics();
    /**
     * When the spectrum changed since the curves were last rebuilt: the
     * instant levels and their statistics now, as UpdateSpectrum would find
     * them, without touching the curves (which UpdateSpectrum then builds
     * from these levels). Lets the frequencies follow the input while
     * nothing reads the curves.
     */
    void PrepareStatistics();
    void ResetPeak();
    void ResetAverage();
    /** Clears the bin powers and restarts the frames; the curves are kept. */
    void ResetState();
    void SetAbsoluteThreshold(bool enabled, float thresholddB);
    /** Also enables the relative threshold (which then stays on). */
    void SetRelativeThreshold(float fraction);
    void SetSlope(float dBPerOctave);
    void SetOffset(float offsetdB);
    void SetPeakDecay(float dBPerSample);
    /**
     * Samples the engine needs after the input falls silent: until a
     * full-scale bin, raised by the offset and by the slope at the highest
     * bin, has fallen to the floor, both smoothed and as a decaying peak.
     */
    int32_t GetTailSize() const;

    const CCurve& GetInstantCurve() const { return m_instant; }
    const CCurve& GetPeakCurve() const { return m_peak; }
    const CCurve& GetAverageCurve() const { return m_average; }
    CCurve& GetInstantCurve() { return m_instant; }
    CCurve& GetPeakCurve() { return m_peak; }
    CCurve& GetAverageCurve() { return m_average; }
    float GetCenterFrequency() const { return m_centerFrequency; }
    float GetMinFrequency() const { return m_minFrequency; }
    float GetMaxFrequency() const { return m_maxFrequency; }

    int32_t GetFftSize() const { return m_fftSize; }
    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t GetBinCount() const { return m_powers.GetSize(); }
    float GetBinPower(int32_t bin) const { return m_powers[bin]; }
    float GetAttackCoefficient() const { return m_attackCoefficient; }
    float GetReleaseCoefficient() const { return m_releaseCoefficient; }
    int32_t GetAverageCount() const { return m_averageCount; }

private:
    struct CFrame
    {
        TArray<double> buffer;
        int32_t position = 0;
    };

    void CompleteFrame(double* data);
    void SetAllCurves(float level);
    /** The instant levels from the bin powers and their three frequencies. */
    void ComputeLevels();
    /** The threshold below which a bin shows the floor, as a power. */
    double LevelThreshold() const;

    TArray<float> m_powers;
    CCurve m_instant;
    CCurve m_peak;
    CCurve m_average;
    int32_t m_averageCount = 0;
    float m_centerFrequency = 0.0f;
    float m_minFrequency = 0.0f;
    float m_maxFrequency = 0.0f;
    float m_attackCoefficient = 0.0f;
    float m_releaseCoefficient = 0.0f;
    float m_releaseTime = 0.0f;
    int32_t m_fftSize = 0;
    float m_absoluteThreshold = 1e-6f;
    float m_relativeThreshold = 0.0f;
    float m_peakDecay = 0.0f;
    float m_slopeExponent = 0.0f;
    float m_offset = 1.0f;
    bool m_absoluteThresholdEnabled = false;
    bool m_relativeThresholdEnabled = false;
    bool m_spectrumChanged = true;
    int32_t m_samplesSinceUpdate = 0;
    /** Prepared frames; the first m_frameCount are in use. */
    std::vector<CFrame> m_frames;
    int32_t m_frameCount = 0;
    CFftTables m_fftTables;
    TArray<double> m_window;
    double m_windowSum = 0.0;
    /** The instant level of every bin as ComputeLevels last found it (valid while m_levelsValid). */
    TArray<float> m_levels;
    bool m_levelsValid = false;
    /** k^(slope exponent) per bin, for the exponent and bin count they were computed for. */
    TArray<double> m_slopeFactors;
    float m_slopeFactorsExponent = 0.0f;
    /** The frequencies of m_levels, which UpdateStatistics reports. */
    float m_levelsCenter = 0.0f;
    float m_levelsMin = 0.0f;
    float m_levelsMax = 0.0f;
};
