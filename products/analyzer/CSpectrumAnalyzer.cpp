/*
 * Turns a stream of samples into smoothed bin powers and, on request, into dB curves and three
 * frequencies. PushSamples windows the input into staggered frames; CompleteFrame transforms a
 * full one in place and smooths the result into m_powers. Two flags join this side to the reading
 * side: m_spectrumChanged says that the curves lag behind, m_levelsValid that m_levels still fits
 * the powers and settings. ComputeLevels refreshes the levels when needed, and UpdateSpectrum
 * folds them into the curves. Until Configure has accepted a size there are no frames, and samples
 * are merely counted.
 */
#include "products/analyzer/CSpectrumAnalyzer.h"

#include "products/analyzer/RealFft.h"
#include "products/analyzer/detail/SpectrumKernels.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kPi = 3.14159265358979323846;

/** Zero and subnormal results become 0, NaN too; infinities become the largest float. */
float Flush(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // The exponent bits alone sort the value: all clear means zero or subnormal, all set means
    // infinity or NaN.
    const uint32_t exponent = bits & 0x7f800000u;
    if (exponent == 0)
    {
        return 0.0f;
    }
    if (exponent == 0x7f800000u)
    {
        return std::isnan(value) ? 0.0f : FLT_MAX;
    }
    return value;
}

bool IsPowerOfTwo(int32_t n)
{
    // n & (n - 1) clears the lowest set bit, so one single bit leaves 0: 8 & 7 is 0, but 12 & 11
    // is 8. Refusing 1 also keeps the divisor fftSize - 1 in Configure above zero.
    return n >= 2 && (n & (n - 1)) == 0;
}

/** exp(N (-ln 10) / (frames x time x 0.5)): the gap to a constant power shrinks to 1 % over `time`. */
float SmoothingCoefficient(int32_t fftSize, int32_t frameCount, float time)
{
    // Written as a negation so that a NaN time ends here too. A coefficient of 0 makes the
    // smoothed power jump straight to the new one.
    if (!(time > 0.0f))
    {
        return 0.0f;
    }
    // With N = 2048, 4 frames and a time of 22050 samples, a transform completes every 512 samples
    // and the coefficient is about 0.899. The 43 transforms within that time leave about 1 % of
    // the gap.
    return static_cast<float>(
        std::exp(fftSize * -std::log(10.0) / (static_cast<double>(frameCount) * time * 0.5)));
}
} // namespace

CSpectrumAnalyzer::CSpectrumAnalyzer() = default;

void CSpectrumAnalyzer::Prepare(int32_t maxFftSize, int32_t maxFrameCount, int32_t maxBinCount)
{
    // The upper limits are those that Configure works within, so a larger request reserves no room
    // that could not be used.
    maxFftSize = maxFftSize < 2 ? 2 : (maxFftSize > 16384 ? 16384 : maxFftSize);
    maxFrameCount = maxFrameCount < 1 ? 1 : (maxFrameCount > kMaxFrameCount ? kMaxFrameCount : maxFrameCount);
    maxBinCount = maxBinCount < 1 ? 1 : (maxBinCount > kMaxBinCount ? kMaxBinCount : maxBinCount);
    if (static_cast<int32_t>(m_frames.size()) < maxFrameCount)
    {
        m_frames.resize(static_cast<size_t>(maxFrameCount));
    }
    for (CFrame& frame : m_frames)
    {
        if (frame.buffer.GetCapacity() < maxFftSize)
        {
            // Growing and then returning to the old size leaves the room behind, while the
            // buffer's length still matches the size in use.
            const int32_t size = frame.buffer.GetSize();
            frame.buffer.Resize(maxFftSize, true);
            frame.buffer.Resize(size, false);
        }
    }
    if (m_window.GetCapacity() < maxFftSize)
    {
        // The window is rebuilt whenever its length changes, so nothing is kept.
        m_window.Resize(maxFftSize, true);
        m_window.Resize(0, false);
        m_windowSum = 0.0;
    }
    m_fftTables.Reserve(maxFftSize);
    if (m_powers.GetCapacity() < maxBinCount)
    {
        // The powers carry the smoothing from one frame to the next, so they are copied into the
        // larger array instead of being dropped.
        TArray<float> powers(maxBinCount);
        for (int32_t i = 0; i < m_powers.GetSize(); ++i)
        {
            powers[i] = m_powers[i];
        }
        const int32_t size = m_powers.GetSize();
        m_powers.Assign(powers);
        m_powers.Resize(size, false);
    }
    if (m_levels.GetCapacity() < maxBinCount)
    {
        // Recomputed from the powers before they are read again, so nothing is kept.
        m_levels.Resize(maxBinCount, true);
        // m_levels keeps the length of m_powers, since both are indexed by the same bins.
        m_levels.Resize(m_powers.GetSize(), false);
        m_levelsValid = false;
    }
    if (m_slopeFactors.GetCapacity() < maxBinCount)
    {
        m_slopeFactors.Resize(maxBinCount, true);
        // Length 0 does not match a configured bin count, so the next sloped ComputeLevels fills
        // the factors again.
        m_slopeFactors.Resize(0, false);
    }
    m_instant.GetTable().Reserve(maxBinCount);
    m_peak.GetTable().Reserve(maxBinCount);
    m_average.GetTable().Reserve(maxBinCount);
}

int32_t CSpectrumAnalyzer::BinCount(int32_t fftSize, double sampleRate, float maxFrequency)
{
    if (!(sampleRate > 0.0))
    {
        return 1;
    }
    // For 2048 points at 44100 Hz and a limit of 22000 Hz this is 1021.68 + 0.5, which is cut to
    // 1022. The result is 1023 bins, as bin 0 counts too.
    const double bins = static_cast<double>(fftSize) / sampleRate * maxFrequency + 0.5;
    // True for a negative frequency and for NaN, both of which leave only bin 0.
    if (!(bins >= 0.0))
    {
        return 1;
    }
    // Compared as a double before the cast: converting a value too large for int32_t, or infinity,
    // would be undefined.
    if (bins >= kMaxBinCount - 1)
    {
        return kMaxBinCount;
    }
    return static_cast<int32_t>(bins) + 1;
}

// Works in stages: frames and window follow the FFT size and frame count, powers and curves follow
// the bin count, and the coefficients are renewed on each accepted call. Refused settings return
// before anything is stored, so the previous configuration stays in force.
void CSpectrumAnalyzer::Configure(int32_t fftSize, double sampleRate, float attack, float release,
                                  int32_t frameCount, float maxFrequency)
{
    if (!IsPowerOfTwo(fftSize) || fftSize > 16384 || !(sampleRate > 0.0) || !std::isfinite(sampleRate))
    {
        return;
    }
    if (frameCount <= 0)
    {
        frameCount = 1;
    }
    // Mended: more frames than this would only repeat transforms every few samples
    // (reached at host rates below 5 kHz) and make memory grow without bound.
    const int32_t frameLimit = fftSize < kMaxFrameCount ? fftSize : kMaxFrameCount;
    // With no more frames than samples in a frame, the start positions set below all differ.
    if (frameCount > frameLimit)
    {
        frameCount = frameLimit;
    }

    bool sizeChanged = false;
    if (frameCount != m_frameCount || fftSize != m_fftSize)
    {
        sizeChanged = fftSize != m_fftSize;
        m_fftSize = fftSize;
        m_spectrumChanged = true;
        m_levelsValid = false;
        if (static_cast<int32_t>(m_frames.size()) < frameCount)
        {
            m_frames.resize(static_cast<size_t>(frameCount));
        }
        m_frameCount = frameCount;
        for (int32_t j = 0; j < frameCount; ++j)
        {
            CFrame& frame = m_frames[static_cast<size_t>(j)];
            frame.buffer.Resize(fftSize, false);
            // A negative position is the number of samples a frame still skips before it starts to
            // fill. For N = 2048 and 4 frames the positions are 0, -512, -1024 and -1536, so after
            // the first fill one frame completes every 512 samples.
            frame.position = -static_cast<int32_t>(static_cast<int64_t>(j) * fftSize / frameCount);
        }
        m_fftTables.SetSize(fftSize);
        if (m_window.GetSize() != fftSize)
        {
            m_window.Resize(fftSize, false);
            m_windowSum = 0.0;
            for (int32_t i = 0; i < fftSize; ++i)
            {
                // Dividing by fftSize - 1 makes the window symmetric, with zeros at both ends. The
                // sum is kept for the power scale in CompleteFrame; for N = 2048 it is 1023.5.
                m_window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (fftSize - 1));
                m_windowSum += m_window[i];
            }
        }
    }

    const int32_t binCount = BinCount(fftSize, sampleRate, maxFrequency);
    if (binCount != m_instant.GetTable().GetCount())
    {
        m_spectrumChanged = true;
        // The axis runs to fs / (N - 1) x K, about 0.15 % above the bins' own
        // frequencies k fs / N at N = 2048; kept as the curves have always shown it.
        const float xMax = static_cast<float>(sampleRate / (fftSize - 1) * binCount);
        // The three curves share one count and one axis, so index k means the same frequency in
        // each of them and in m_levels.
        for (CCurve* curve : {&m_instant, &m_peak, &m_average})
        {
            curve->GetTable().SetCount(binCount);
            curve->GetTable().SetMax(xMax);
        }
        m_powers.Resize(binCount, false);
        for (int32_t k = 0; k < binCount; ++k)
        {
            m_powers[k] = 0.0f;
        }
        m_levels.Resize(binCount, false);
        SetAllCurves(kFloor);
        // A count of 0 gives the old average no weight: the next UpdateSpectrum starts it from the
        // level it finds.
        m_averageCount = 0;
    }

    // Kept in samples for GetTailSize; the smoothing itself uses only the coefficients.
    m_releaseTime = release;
    m_releaseCoefficient = SmoothingCoefficient(fftSize, frameCount, release);
    m_attackCoefficient = SmoothingCoefficient(fftSize, frameCount, attack);

    // Bin k stands for another frequency at another FFT size, so the old powers and held peaks go
    // even when the bin count happens to stay the same. This comes last because both resets work
    // on the arrays and frames set up above.
    if (sizeChanged)
    {
        ResetState();
        ResetPeak();
    }
}

void CSpectrumAnalyzer::SetAllCurves(float level)
{
    const int32_t count = m_instant.GetTable().GetCount();
    for (int32_t k = 0; k < count; ++k)
    {
        m_instant.GetTable().SetSample(k, level);
        m_peak.GetTable().SetSample(k, level);
        m_average.GetTable().SetSample(k, level);
    }
    // Every point at the floor: the three frequencies sit at the axis's start.
    m_levelsValid = false;
    m_levelsCenter = m_levelsMin = m_levelsMax = static_cast<float>(m_instant.GetTable().GetMin());
}

void CSpectrumAnalyzer::PushSample(float x)
{
    PushSamples(&x, 0, 1);
}

// Cuts the input into runs that end where some frame is full, so whole stretches can be windowed
// at once. Right after Configure with N = 2048 and 4 frames the first run can take 2048 samples;
// from then on no run is longer than 512.
void CSpectrumAnalyzer::PushSamples(const float* x, int64_t stride, int32_t count)
{
    if (count <= 0)
    {
        return;
    }
    // Held below the largest count, for an input that runs on while nothing rebuilds the curves.
    m_samplesSinceUpdate = m_samplesSinceUpdate < INT_MAX - count ? m_samplesSinceUpdate + count : INT_MAX;
    const int32_t n = m_fftSize;
    const double* window = m_window.GetData();
    int32_t done = 0;
    while (done < count && m_frameCount > 0)
    {
        // Up to the next sample that completes a frame: every frame fills (or skips) that run alike.
        int32_t run = count - done;
        for (int32_t j = 0; j < m_frameCount; ++j)
        {
            // A full frame goes back to 0 below, so position is less than n here and left is at
            // least 1, which keeps the outer loop moving. A frame at -512 with n = 2048 has 2560
            // samples left.
            const int32_t left = n - m_frames[static_cast<size_t>(j)].position;
            run = left < run ? left : run;
        }
        const float* in = x + done * stride;
        for (int32_t j = 0; j < m_frameCount; ++j)
        {
            CFrame& frame = m_frames[static_cast<size_t>(j)];
            double* data = frame.buffer.GetData();
            const int32_t start = frame.position;
            // i counts the samples of this run that the frame skips. From start = -512 a run of
            // 2048 skips 512 and writes from data[0]; a run of 100 skips all 100 and writes
            // nothing.
            int32_t i = start < 0 ? (-start < run ? -start : run) : 0;
            if (stride == 1)
            {
                spectrumkernels::ApplyWindow(in + i, window + start + i, data + start + i, run - i);
            }
            else
            {
                for (; i < run; ++i)
                {
                    data[start + i] = in[i * stride] * window[start + i];
                }
            }
            // Skipped samples count as well, which is how a negative position climbs to 0.
            frame.position = start + run;
        }
        done += run;
        // Frames that completed at the same sample are transformed in their order, as sample by sample.
        for (int32_t j = 0; j < m_frameCount; ++j)
        {
            CFrame& frame = m_frames[static_cast<size_t>(j)];
            if (frame.position == n)
            {
                // The frame can restart at once because the transform is done with its buffer on
                // return, and the next n samples overwrite it.
                frame.position = 0;
                CompleteFrame(frame.buffer.GetData());
            }
        }
    }
}

void CSpectrumAnalyzer::CompleteFrame(double* a)
{
    m_spectrumChanged = true;
    m_levelsValid = false;
    const int32_t n = m_fftSize;
    RealFft(n, 1, a, m_fftTables.GetIp(), m_fftTables.GetW());
    const int32_t binCount = m_powers.GetSize();
    const int32_t half = n / 2;
    // The curves may reach beyond half the sample rate: at 32000 Hz, N = 2048 and a 22000 Hz limit
    // there are 1409 bins but only 1025 results. The bins above keep the zeros they were given.
    const int32_t bins = half + 1 < binCount ? half + 1 : binCount;
    // A sine of amplitude 1 at a bin's centre gives a magnitude of half the window sum, so this
    // scale makes its power 1, which is 0 dB.
    const double scale = 4.0 / (m_windowSum * m_windowSum);
    float* powers = m_powers.GetData();
    auto smooth = [&](int32_t k, double squared)
    {
        const float e = static_cast<float>(squared * scale);
        const float f = powers[k];
        // A falling bin takes the release coefficient, a rising or equal one the attack. With c =
        // 0.9 a power of 1 followed by silence becomes 0.9, then 0.81.
        const float c = e < f ? m_releaseCoefficient : m_attackCoefficient;
        // Flushed also when not finite: a NaN sample must not stay in the smoothed powers.
        powers[k] = Flush(e + c * (f - e));
    };
    if (bins > 0)
    {
        smooth(0, a[0] * a[0]);
    }
    // Bins 0 and N/2 have one real value each, packed into a[0] and a[1], so they go through the
    // lambda above. The kernel takes the bins between them.
    spectrumkernels::SmoothPowers(a, powers, 1, bins < half ? bins : half, scale, m_attackCoefficient,
                                  m_releaseCoefficient);
    if (half < bins)
    {
        smooth(half, a[1] * a[1]);
    }
}

// Starts at the floor and lets each enabled threshold only raise it, so the highest one wins.
double CSpectrumAnalyzer::LevelThreshold() const
{
    const int32_t count = m_instant.GetTable().GetCount();
    const double floorPower = std::pow(10.0, kFloor / 10.0);
    double threshold = floorPower;
    if (m_absoluteThresholdEnabled && m_absoluteThreshold > threshold)
    {
        threshold = m_absoluteThreshold;
    }
    if (m_relativeThresholdEnabled)
    {
        const float loudest = spectrumkernels::LargestPower(m_powers.GetData(), count);
        // Raising silence to the floor power keeps log10 away from 0 and makes the relative
        // threshold equal to the floor.
        const double x = loudest > floorPower ? loudest : floorPower;
        // The fraction is measured in dB from the floor up to the loudest bin, before slope and
        // offset: with that bin at -20 dB, 0.5 gives -120 + 0.5 x 100 = -70 dB, a power of 1e-7.
        const double relative =
            std::pow(10.0, (kFloor + m_relativeThreshold * (10.0 * std::log10(x) - kFloor)) / 10.0);
        if (relative > threshold)
        {
            threshold = relative;
        }
    }
    return threshold;
}

void CSpectrumAnalyzer::ComputeLevels()
{
    m_levelsValid = true;
    const auto& instant = m_instant.GetTable();
    const int32_t count = instant.GetCount();
    const double floorPower = std::pow(10.0, kFloor / 10.0);
    const bool sloped = m_slopeExponent != 0.0f;
    // One power function per bin is costly, so the factors are kept until the exponent or the bin
    // count changes. An exponent of 0 would make them all 1 and passes a null pointer instead.
    if (sloped && (m_slopeFactors.GetSize() != count || m_slopeFactorsExponent != m_slopeExponent))
    {
        // Bin 0 is never scaled; the factors are those the level formula takes, bin by bin.
        m_slopeFactors.Resize(count, false);
        m_slopeFactorsExponent = m_slopeExponent;
        for (int32_t k = 0; k < count; ++k)
        {
            m_slopeFactors[k] =
                k > 0 ? std::pow(static_cast<double>(k), static_cast<double>(m_slopeExponent)) : 1.0;
        }
    }
    // The pass carries both directions: the fields set here are the input, while first, last, sum
    // and weighted are read back after the call.
    spectrumkernels::SLevelPass pass;
    pass.powers = m_powers.GetData();
    pass.slopeFactors = sloped ? m_slopeFactors.GetData() : nullptr;
    pass.count = count;
    pass.offset = m_offset;
    pass.threshold = LevelThreshold();
    pass.floor = kFloor;
    pass.floorPower = floorPower;
    pass.levels = m_levels.GetData();
    spectrumkernels::ComputeLevels(pass);

    const double x0 = instant.GetMin();
    const double x1 = instant.GetMax();
    // No bin stands above the floor, so the frequencies rest at the start of the axis, as
    // SetAllCurves leaves them.
    if (pass.first < 0)
    {
        m_levelsCenter = m_levelsMin = m_levelsMax = static_cast<float>(x0);
        return;
    }
    // count points enclose count - 1 steps; a single point has none, and the test avoids dividing
    // by zero.
    const double span = count > 1 ? (x1 - x0) / (count - 1) : 0.0;
    // The centre is the mean bin index weighted by power: a power of 1 at bin 10 and 3 at bin 20
    // give 70 / 4 = 17.5 steps.
    double center = x0 + span * (pass.sum != 0.0 ? pass.weighted / pass.sum : 0.0);
    // The sums came in four lanes with their own powers of ten: they agree with a bin-by-bin sum of
    // the library's powers to far less than this margin. Where even the margin does not decide the
    // float, the sums are taken again bin by bin, exactly as that loop would.
    const double margin = (1e-15 * count + 1e-13) * std::fabs(center);
    if (static_cast<float>(center - margin) != static_cast<float>(center + margin))
    {
        double sum = 0.0;
        double weighted = 0.0;
        for (int32_t k = 0; k < count; ++k)
        {
            const float level = m_levels[k];
            const double power = level == kFloor ? floorPower : std::pow(10.0, level / 10.0);
            sum += power;
            weighted += k * power;
        }
        center = x0 + span * (sum != 0.0 ? weighted / sum : 0.0);
    }
    m_levelsCenter = static_cast<float>(center);
    m_levelsMin = static_cast<float>(x0 + span * pass.first);
    m_levelsMax = static_cast<float>(x0 + span * pass.last);
}

bool CSpectrumAnalyzer::UpdateSpectrum()
{
    if (!m_spectrumChanged)
    {
        return false;
    }
    m_spectrumChanged = false;
    if (!m_levelsValid)
    {
        ComputeLevels();
    }
    const int32_t count = m_instant.GetTable().GetCount();
    const float n = static_cast<float>(m_averageCount);
    // The decay covers all samples since the last rebuild, also those of calls that returned
    // early. At 20 dB/s and 48000 Hz, 4800 samples lower the held peak by 2 dB.
    const float decay = static_cast<float>(m_samplesSinceUpdate) * m_peakDecay;
    auto& instant = m_instant.GetTable();
    auto& peak = m_peak.GetTable();
    auto& average = m_average.GetTable();
    for (int32_t k = 0; k < count; ++k)
    {
        const float decayed = peak.GetSample(k) - decay;
        const float level = m_levels[k];
        peak.SetSample(k, level > decayed ? level : decayed);
        // A running mean of dB levels, not of powers: three earlier entries at -40 and a new level
        // of -20 give (-20 - 120) / 4 = -35. Each rebuild counts as one entry, however many frames
        // lie behind it.
        average.SetSample(k, (level + n * average.GetSample(k)) / (n + 1.0f));
        instant.SetSample(k, level);
    }
    ++m_averageCount;
    m_samplesSinceUpdate = 0;
    return true;
}

void CSpectrumAnalyzer::PrepareStatistics()
{
    // m_spectrumChanged stays set, since the curves are still to be rebuilt.
    if (m_spectrumChanged && !m_levelsValid)
    {
        ComputeLevels();
    }
}

// Only copies what the last ComputeLevels found, so the reported values hold still until the next
// call even if levels are computed in between.
void CSpectrumAnalyzer::UpdateStatistics()
{
    m_centerFrequency = m_levelsCenter;
    m_minFrequency = m_levelsMin;
    m_maxFrequency = m_levelsMax;
}

void CSpectrumAnalyzer::ResetPeak()
{
    const int32_t count = m_instant.GetTable().GetCount();
    for (int32_t k = 0; k < count; ++k)
    {
        // The held peak restarts from the instant curve as last built, not from newer powers.
        m_peak.GetTable().SetSample(k, m_instant.GetTable().GetSample(k));
    }
    m_spectrumChanged = true;
}

void CSpectrumAnalyzer::ResetAverage()
{
    const int32_t count = m_instant.GetTable().GetCount();
    for (int32_t k = 0; k < count; ++k)
    {
        m_average.GetTable().SetSample(k, m_instant.GetTable().GetSample(k));
    }
    // The copied curve counts as the first entry, so the next level is averaged with it in equal
    // parts.
    m_averageCount = 1;
    m_spectrumChanged = true;
}

void CSpectrumAnalyzer::ResetState()
{
    for (int32_t k = 0; k < m_powers.GetSize(); ++k)
    {
        m_powers[k] = 0.0f;
    }
    m_levelsValid = false;
    for (int32_t j = 0; j < m_frameCount; ++j)
    {
        CFrame& frame = m_frames[static_cast<size_t>(j)];
        // The same stagger as in Configure; without it the frames would fill in step and complete
        // together.
        frame.position =
            -static_cast<int32_t>(static_cast<int64_t>(j) * frame.buffer.GetSize() / m_frameCount);
    }
    m_samplesSinceUpdate = 0;
}

void CSpectrumAnalyzer::SetAbsoluteThreshold(bool enabled, float thresholddB)
{
    // Levels are powers, hence the division by 10: -60 dB becomes 1e-6.
    const float threshold = static_cast<float>(std::pow(10.0, thresholddB / 10.0));
    if (threshold != m_absoluteThreshold)
    {
        m_absoluteThreshold = threshold;
        // Raised, never cleared here: clearing would drop a pending change of the curves.
        m_spectrumChanged = m_spectrumChanged || enabled;
        m_levelsValid = false;
    }
    if (enabled != m_absoluteThresholdEnabled)
    {
        m_absoluteThresholdEnabled = enabled;
        m_spectrumChanged = true;
        m_levelsValid = false;
    }
}

void CSpectrumAnalyzer::SetRelativeThreshold(float fraction)
{
    if (fraction != m_relativeThreshold)
    {
        m_relativeThreshold = fraction;
        m_spectrumChanged = true;
        m_levelsValid = false;
    }
    // Once set, the relative threshold stays on; at 0 it equals the floor and changes nothing.
    if (!m_relativeThresholdEnabled)
    {
        m_relativeThresholdEnabled = true;
        m_spectrumChanged = true;
        m_levelsValid = false;
    }
}

void CSpectrumAnalyzer::SetSlope(float dBPerOctave)
{
    // The exponent e solves 2^e = 10^(dB / 10), so each doubling of the bin index adds the given
    // dB. For 3 dB per octave it is about 0.9966, and bin 2 gets a factor of 1.995 over bin 1.
    const float exponent = static_cast<float>(dBPerOctave * std::log(10.0) / (10.0 * std::log(2.0)));
    if (exponent != m_slopeExponent)
    {
        m_slopeExponent = exponent;
        m_spectrumChanged = true;
        m_levelsValid = false;
    }
}

void CSpectrumAnalyzer::SetOffset(float offsetdB)
{
    const float offset = static_cast<float>(std::pow(10.0, offsetdB / 10.0));
    if (offset != m_offset)
    {
        m_offset = offset;
        m_spectrumChanged = true;
        m_levelsValid = false;
    }
}

void CSpectrumAnalyzer::SetPeakDecay(float dBPerSample)
{
    // Raises no flag: the new rate takes effect at the next rebuild, for all the samples counted
    // since the last one.
    m_peakDecay = dBPerSample;
}

int32_t CSpectrumAnalyzer::GetTailSize() const
{
    // A full-scale bin starts at 0 dB, raised by the offset and by the slope at the highest bin; the curves
    // reach the floor once that has fallen to it.
    const int32_t bins = m_powers.GetSize();
    // Only a rising slope lengthens the tail. With 1023 bins and 3 dB per octave the top bin is
    // lifted by about 30 dB.
    const double slopeBoost = m_slopeExponent > 0.0f && bins > 2
                                  ? 10.0 * m_slopeExponent * std::log10(static_cast<double>(bins - 1))
                                  : 0.0;
    const double boost = 10.0 * std::log10(static_cast<double>(m_offset)) + slopeBoost;
    const double fall = std::fabs(static_cast<double>(kFloor)) + (boost > 0.0 ? boost : 0.0);
    // Falling to 1 % is 20 dB per release time, hence the factor 1/20: 120 dB at 22050 samples
    // take 132300 samples.
    const double a = fall * m_releaseTime * 0.05;
    // A decay this small counts as a peak that is held for good, which adds no tail.
    const double b = m_peakDecay > 1e-5f ? fall / m_peakDecay : 0.0;
    double tail = (a > b ? a : b);
    tail = std::isfinite(tail) ? std::trunc(tail) : 0.0;
    // Limited so that hostile times cannot overflow the count.
    const double limit = INT_MAX / 2;
    // Two FFT lengths are added for the frames still filling when the input stops. Half of INT_MAX
    // plus at most 2 x 16384 still fits the result.
    return static_cast<int32_t>((tail < limit ? tail : limit) + 2.0 * m_fftSize);
}
