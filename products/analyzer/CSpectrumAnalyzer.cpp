#include "products/analyzer/CSpectrumAnalyzer.h"

#include "products/analyzer/RealFft.h"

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
    return n >= 2 && (n & (n - 1)) == 0;
}

/** exp(N (-ln 10) / (frames x time x 0.5)): the gap to a constant power shrinks to 1 % over `time`. */
float SmoothingCoefficient(int32_t fftSize, int32_t frameCount, float time)
{
    if (!(time > 0.0f))
    {
        return 0.0f;
    }
    return static_cast<float>(
        std::exp(fftSize * -std::log(10.0) / (static_cast<double>(frameCount) * time * 0.5)));
}
} // namespace

CSpectrumAnalyzer::CSpectrumAnalyzer() = default;

void CSpectrumAnalyzer::Prepare(int32_t maxFftSize, int32_t maxFrameCount, int32_t maxBinCount)
{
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
        TArray<float> powers(maxBinCount);
        for (int32_t i = 0; i < m_powers.GetSize(); ++i)
        {
            powers[i] = m_powers[i];
        }
        const int32_t size = m_powers.GetSize();
        m_powers.Assign(powers);
        m_powers.Resize(size, false);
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
    const double bins = static_cast<double>(fftSize) / sampleRate * maxFrequency + 0.5;
    if (!(bins >= 0.0))
    {
        return 1;
    }
    if (bins >= kMaxBinCount - 1)
    {
        return kMaxBinCount;
    }
    return static_cast<int32_t>(bins) + 1;
}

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
        m_statisticsChanged = true;
        if (static_cast<int32_t>(m_frames.size()) < frameCount)
        {
            m_frames.resize(static_cast<size_t>(frameCount));
        }
        m_frameCount = frameCount;
        for (int32_t j = 0; j < frameCount; ++j)
        {
            CFrame& frame = m_frames[static_cast<size_t>(j)];
            frame.buffer.Resize(fftSize, false);
            frame.position = -static_cast<int32_t>(static_cast<int64_t>(j) * fftSize / frameCount);
        }
        m_fftTables.SetSize(fftSize);
        if (m_window.GetSize() != fftSize)
        {
            m_window.Resize(fftSize, false);
            m_windowSum = 0.0;
            for (int32_t i = 0; i < fftSize; ++i)
            {
                m_window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (fftSize - 1));
                m_windowSum += m_window[i];
            }
        }
    }

    const int32_t binCount = BinCount(fftSize, sampleRate, maxFrequency);
    if (binCount != m_instant.GetTable().GetCount())
    {
        m_spectrumChanged = true;
        m_statisticsChanged = true;
        // The axis runs to fs / (N - 1) x K, about 0.15 % above the bins' own
        // frequencies k fs / N at N = 2048; kept as the curves have always shown it.
        const float xMax = static_cast<float>(sampleRate / (fftSize - 1) * binCount);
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
        SetAllCurves(kFloor);
        m_averageCount = 0;
    }

    m_releaseTime = release;
    m_releaseCoefficient = SmoothingCoefficient(fftSize, frameCount, release);
    m_attackCoefficient = SmoothingCoefficient(fftSize, frameCount, attack);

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
}

void CSpectrumAnalyzer::PushSample(float x)
{
    ++m_samplesSinceUpdate;
    const int32_t n = m_fftSize;
    const double* window = m_window.GetData();
    for (int32_t j = 0; j < m_frameCount; ++j)
    {
        CFrame& frame = m_frames[static_cast<size_t>(j)];
        int32_t p = frame.position;
        double* data = frame.buffer.GetData();
        if (p >= 0)
        {
            data[p] = x * window[p];
        }
        ++p;
        if (p == n)
        {
            p = 0;
            CompleteFrame(data);
        }
        frame.position = p;
    }
}

void CSpectrumAnalyzer::CompleteFrame(double* a)
{
    m_spectrumChanged = true;
    m_statisticsChanged = true;
    const int32_t n = m_fftSize;
    RealFft(n, 1, a, m_fftTables.GetIp(), m_fftTables.GetW());
    const int32_t binCount = m_powers.GetSize();
    const int32_t half = n / 2;
    const int32_t bins = half + 1 < binCount ? half + 1 : binCount;
    const double scale = 4.0 / (m_windowSum * m_windowSum);
    float* powers = m_powers.GetData();
    for (int32_t k = 0; k < bins; ++k)
    {
        double squared;
        if (k == 0)
        {
            squared = a[0] * a[0];
        }
        else if (k == half)
        {
            squared = a[1] * a[1];
        }
        else
        {
            squared = a[2 * k] * a[2 * k] + a[2 * k + 1] * a[2 * k + 1];
        }
        const float e = static_cast<float>(squared * scale);
        const float f = powers[k];
        const float c = e < f ? m_releaseCoefficient : m_attackCoefficient;
        // Flushed also when not finite: a NaN sample must not stay in the smoothed powers.
        powers[k] = Flush(e + c * (f - e));
    }
}

bool CSpectrumAnalyzer::UpdateSpectrum()
{
    if (!m_spectrumChanged)
    {
        return false;
    }
    m_spectrumChanged = false;
    const int32_t count = m_instant.GetTable().GetCount();
    const double floorPower = std::pow(10.0, kFloor / 10.0);
    double threshold = floorPower;
    if (m_absoluteThresholdEnabled && m_absoluteThreshold > threshold)
    {
        threshold = m_absoluteThreshold;
    }
    if (m_relativeThresholdEnabled)
    {
        float loudest = 0.0f;
        for (int32_t k = 0; k < count; ++k)
        {
            if (m_powers[k] > loudest)
            {
                loudest = m_powers[k];
            }
        }
        const double x = loudest > floorPower ? loudest : floorPower;
        const double relative =
            std::pow(10.0, (kFloor + m_relativeThreshold * (10.0 * std::log10(x) - kFloor)) / 10.0);
        if (relative > threshold)
        {
            threshold = relative;
        }
    }
    const float n = static_cast<float>(m_averageCount);
    const float decay = static_cast<float>(m_samplesSinceUpdate) * m_peakDecay;
    auto& instant = m_instant.GetTable();
    auto& peak = m_peak.GetTable();
    auto& average = m_average.GetTable();
    for (int32_t k = 0; k < count; ++k)
    {
        const float decayed = peak.GetSample(k) - decay;
        // In double: a loud bin times the offset and slope must not overflow a float.
        double v = static_cast<double>(m_powers[k]) * m_offset;
        if (k > 0 && m_slopeExponent != 0.0f)
        {
            v *= std::pow(static_cast<double>(k), static_cast<double>(m_slopeExponent));
        }
        const float level = v >= threshold ? static_cast<float>(10.0 * std::log10(v)) : kFloor;
        peak.SetSample(k, level > decayed ? level : decayed);
        average.SetSample(k, (level + n * average.GetSample(k)) / (n + 1.0f));
        instant.SetSample(k, level);
    }
    ++m_averageCount;
    m_samplesSinceUpdate = 0;
    // The frequencies follow every new instant curve, the last one before the input stops included.
    m_statisticsChanged = true;
    return true;
}

void CSpectrumAnalyzer::UpdateStatistics()
{
    if (!m_statisticsChanged)
    {
        return;
    }
    m_statisticsChanged = false;
    const auto& instant = m_instant.GetTable();
    const int32_t count = instant.GetCount();
    const double x0 = instant.GetMin();
    const double x1 = instant.GetMax();
    double sum = 0.0;
    double weighted = 0.0;
    int32_t first = -1;
    int32_t last = -1;
    const double floorPower = std::pow(10.0, kFloor / 10.0);
    for (int32_t k = 0; k < count; ++k)
    {
        const float level = instant.GetSample(k);
        // Most points of a quiet spectrum sit at the floor: its power is known.
        const double power = level == kFloor ? floorPower : std::pow(10.0, level / 10.0);
        sum += power;
        weighted += k * power;
        if (level > kFloor)
        {
            if (first < 0)
            {
                first = k;
            }
            last = k;
        }
    }
    const double centroid = sum != 0.0 ? weighted / sum : 0.0;
    const double span = count > 1 ? (x1 - x0) / (count - 1) : 0.0;
    if (first < 0)
    {
        m_centerFrequency = static_cast<float>(x0);
        m_minFrequency = static_cast<float>(x0);
        m_maxFrequency = static_cast<float>(x0);
        return;
    }
    m_centerFrequency = static_cast<float>(x0 + span * centroid);
    m_minFrequency = static_cast<float>(x0 + span * first);
    m_maxFrequency = static_cast<float>(x0 + span * last);
}

void CSpectrumAnalyzer::ResetPeak()
{
    const int32_t count = m_instant.GetTable().GetCount();
    for (int32_t k = 0; k < count; ++k)
    {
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
    m_averageCount = 1;
    m_spectrumChanged = true;
}

void CSpectrumAnalyzer::ResetState()
{
    for (int32_t k = 0; k < m_powers.GetSize(); ++k)
    {
        m_powers[k] = 0.0f;
    }
    for (int32_t j = 0; j < m_frameCount; ++j)
    {
        CFrame& frame = m_frames[static_cast<size_t>(j)];
        frame.position =
            -static_cast<int32_t>(static_cast<int64_t>(j) * frame.buffer.GetSize() / m_frameCount);
    }
    m_samplesSinceUpdate = 0;
}

void CSpectrumAnalyzer::SetAbsoluteThreshold(bool enabled, float thresholddB)
{
    const float threshold = static_cast<float>(std::pow(10.0, thresholddB / 10.0));
    if (threshold != m_absoluteThreshold)
    {
        m_absoluteThreshold = threshold;
        // Raised, never cleared here: clearing would drop a pending change of the curves.
        m_spectrumChanged = m_spectrumChanged || enabled;
        m_statisticsChanged = true;
    }
    if (enabled != m_absoluteThresholdEnabled)
    {
        m_absoluteThresholdEnabled = enabled;
        m_spectrumChanged = true;
    }
}

void CSpectrumAnalyzer::SetRelativeThreshold(float fraction)
{
    if (fraction != m_relativeThreshold)
    {
        m_relativeThreshold = fraction;
        m_spectrumChanged = true;
        m_statisticsChanged = true;
    }
    // Once set, the relative threshold stays on; at 0 it equals the floor and changes nothing.
    if (!m_relativeThresholdEnabled)
    {
        m_relativeThresholdEnabled = true;
        m_spectrumChanged = true;
    }
}

void CSpectrumAnalyzer::SetSlope(float dBPerOctave)
{
    const float exponent = static_cast<float>(dBPerOctave * std::log(10.0) / (10.0 * std::log(2.0)));
    if (exponent != m_slopeExponent)
    {
        m_slopeExponent = exponent;
        m_spectrumChanged = true;
        m_statisticsChanged = true;
    }
}

void CSpectrumAnalyzer::SetOffset(float offsetdB)
{
    const float offset = static_cast<float>(std::pow(10.0, offsetdB / 10.0));
    if (offset != m_offset)
    {
        m_offset = offset;
        m_spectrumChanged = true;
        m_statisticsChanged = true;
    }
}

void CSpectrumAnalyzer::SetPeakDecay(float dBPerSample)
{
    m_peakDecay = dBPerSample;
}

int32_t CSpectrumAnalyzer::GetTailSize() const
{
    // A full-scale bin starts at 0 dB, raised by the offset and by the slope at the highest bin; the curves
    // reach the floor once that has fallen to it.
    const int32_t bins = m_powers.GetSize();
    const double slopeBoost = m_slopeExponent > 0.0f && bins > 2
                                  ? 10.0 * m_slopeExponent * std::log10(static_cast<double>(bins - 1))
                                  : 0.0;
    const double boost = 10.0 * std::log10(static_cast<double>(m_offset)) + slopeBoost;
    const double fall = std::fabs(static_cast<double>(kFloor)) + (boost > 0.0 ? boost : 0.0);
    const double a = fall * m_releaseTime * 0.05;
    const double b = m_peakDecay > 1e-5f ? fall / m_peakDecay : 0.0;
    double tail = (a > b ? a : b);
    tail = std::isfinite(tail) ? std::trunc(tail) : 0.0;
    // Limited so that hostile times cannot overflow the count.
    const double limit = INT_MAX / 2;
    return static_cast<int32_t>((tail < limit ? tail : limit) + 2.0 * m_fftSize);
}
