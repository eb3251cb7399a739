#include "products/older/CLinearPhaseEQModule.h"

#include "core/CValueVector.h"
#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/MonoPins.h"
#include "plugin/dsp/SourceValue.h"
#include "products/older/detail/CRadix2FFT.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
/** Four lanes of floats: the compiler's SIMD vectors, SSE on x86-64. */
typedef float Lanes __attribute__((vector_size(16)));

inline Lanes Load(const float* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(float* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

/** sum a[k] b[k] over n taps (a multiple of 16), in four interleaved four-lane sums. */
inline float Dot(const float* a, const float* b, int32_t n)
{
    Lanes s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
    for (int32_t k = 0; k < n; k += 16)
    {
        s0 += Load(a + k) * Load(b + k);
        s1 += Load(a + k + 4) * Load(b + k + 4);
        s2 += Load(a + k + 8) * Load(b + k + 8);
        s3 += Load(a + k + 12) * Load(b + k + 12);
    }
    const Lanes s = (s0 + s1) + (s2 + s3);
    return (s[0] + s[1]) + (s[2] + s[3]);
}

/** sum a[k] b[k] as Dot, then a[k] += step[k]: the ramp's advance in the same pass over a. */
inline float DotAndAdvance(float* a, const float* b, const float* step, int32_t n)
{
    Lanes s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
    for (int32_t k = 0; k < n; k += 16)
    {
        const Lanes a0 = Load(a + k), a1 = Load(a + k + 4), a2 = Load(a + k + 8), a3 = Load(a + k + 12);
        s0 += a0 * Load(b + k);
        s1 += a1 * Load(b + k + 4);
        s2 += a2 * Load(b + k + 8);
        s3 += a3 * Load(b + k + 12);
        Store(a + k, a0 + Load(step + k));
        Store(a + k + 4, a1 + Load(step + k + 4));
        Store(a + k + 8, a2 + Load(step + k + 8));
        Store(a + k + 12, a3 + Load(step + k + 12));
    }
    const Lanes s = (s0 + s1) + (s2 + s3);
    return (s[0] + s[1]) + (s[2] + s[3]);
}

constexpr float kBandFrequencies[CLinearPhaseEQModule::kBandCount] = {86,   172,  344,   688,  1376,
                                                                      2752, 5504, 11008, 16500};

/**
 * 10^(dB / 20), worked out in double and rounded once, so 0 dB is exactly 1
 * and a flat setting passes the signal unchanged. The argument is clamped to
 * -60..60 dB and NaN reads as -60 dB, as in the other older products' table.
 */
float LinearGain(float decibels)
{
    const double clamped =
        std::isnan(decibels) ? -60.0 : std::clamp(static_cast<double>(decibels), -60.0, 60.0);
    return static_cast<float>(std::pow(10.0, clamped * 0.05));
}

int32_t NextPowerOfTwo(int32_t value)
{
    int32_t power = 1;
    while (power < value)
    {
        power <<= 1;
    }
    return power;
}
} // namespace

CLinearPhaseEQModule::CLinearPhaseEQModule()
{
    m_inputParameters.Assign(GetParameterDescriptions());
}

void CLinearPhaseEQModule::FormatBandLabel(float frequency, char* text, int32_t size)
{
    const float k = frequency / 1000.0f;
    if (k <= 1.0f)
    {
        std::snprintf(text, static_cast<size_t>(size), "%.0f Hz", frequency);
    }
    else if (k - std::floor(k) >= 0.1f)
    {
        std::snprintf(text, static_cast<size_t>(size), "%.1f kHz", k);
    }
    else
    {
        std::snprintf(text, static_cast<size_t>(size), "%.0f kHz", k);
    }
}

const IParamInfoList& CLinearPhaseEQModule::GetParameterDescriptions()
{
    static const CParamInfoPtrList s_list = []
    {
        std::vector<CParamInfo> parameters;
        parameters.emplace_back("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        for (float frequency : kBandFrequencies)
        {
            char label[32];
            FormatBandLabel(frequency, label, sizeof label);
            parameters.emplace_back(label, ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "");
        }
        return CParamInfoPtrList(InputCount, parameters.data());
    }();
    return s_list;
}

const IModuleInfo& CLinearPhaseEQModule::GetDescription() const
{
    static const CModuleInfo s_info("Plessan", "1.0", "Torvane Audio", "Linear phase equalizer");
    return s_info;
}

const IPresetList& CLinearPhaseEQModule::GetPresets() const
{
    static const CPresetList s_list = []
    {
        float flat[InputCount] = {};
        float random[InputCount] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const CPreset presets[2] = {
            CPreset(nullptr, CValueVector(InputCount, flat), "Flat", ""),
            CPreset(reinterpret_cast<const void*>(1), CValueVector(InputCount, random), "Random", ""),
        };
        return CPresetList(2, presets);
    }();
    return s_list;
}

const IPinsInfo& CLinearPhaseEQModule::GetPins() const
{
    return GetMonoPins();
}

int32_t CLinearPhaseEQModule::HalfLengthFor(double sampleRate)
{
    // fs / 344, truncated; rates outside any sensible range take the working limits.
    const double bins = std::floor(sampleRate * 0.0029069767441860465);
    if (!(bins >= 0.0))
    {
        return kMinHalfLength;
    }
    if (bins >= 4.0 * kMaxHalfLength)
    {
        return kMaxHalfLength;
    }
    const auto b = static_cast<int32_t>(bins);
    // The power of two nearest b, with three quarters of the next power above as the tie line.
    const int32_t power = b >= 2 && (b & (b - 1)) == 0 ? b : NextPowerOfTwo(b + 1);
    const int32_t half = b > (power + power / 2) / 2 ? power : power / 2;
    return std::clamp(half, kMinHalfLength, kMaxHalfLength);
}

void CLinearPhaseEQModule::SizeDelayLine(std::vector<float>& delay) const
{
    // Only grows: a smaller design keeps the larger line.
    if (static_cast<int32_t>(delay.size()) < 2 * m_delaySize)
    {
        delay.assign(static_cast<size_t>(2 * m_delaySize), 0.0f);
    }
}

void CLinearPhaseEQModule::OnInitialize(const IConstValueArray&)
{
    m_halfLength = HalfLengthFor(m_sampleRate);
    const int32_t c = m_halfLength;
    const int32_t n = 2 * c;
    m_magnitudes.assign(static_cast<size_t>(c), 0.0f);
    m_response.assign(static_cast<size_t>(n), 0.0f);
    m_increment.assign(static_cast<size_t>(n), 0.0f);
    m_spectrum.assign(static_cast<size_t>(n), 0.0);
    m_outReal.assign(static_cast<size_t>(n), 0.0);
    m_outImag.assign(static_cast<size_t>(n), 0.0);
    m_delaySize = std::max(m_delaySize, NextPowerOfTwo(n));
    SizeDelayLine(m_delay);
    m_window.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        const double s = std::sin(M_PI * i / n);
        m_window[i] = s * s;
    }
    m_latency = c;
    m_tailSize = n;
    // Until parameters arrive: the flat design at unity gain.
    float unity[InputCount];
    std::fill(std::begin(unity), std::end(unity), 1.0f);
    std::copy(std::begin(unity), std::end(unity), std::begin(m_linear));
    std::fill(std::begin(m_linearIncrement), std::end(m_linearIncrement), 0.0f);
    FillMagnitudes(unity);
    DesignInto(m_response.data());
}

void CLinearPhaseEQModule::FillMagnitudes(const float* v)
{
    const int32_t c = m_halfLength;
    float* q = m_magnitudes.data();
    q[0] = v[1];
    int32_t i = 2;
    int32_t w = 1;
    int32_t m = 2;
    for (int32_t j = 1; i < 8 && j < c; ++j)
    {
        q[j] = v[i] + (v[i + 1] - v[i]) * static_cast<float>(j - w) / static_cast<float>(w);
        if (j == m)
        {
            w *= 2;
            ++i;
            m *= 2;
        }
    }
    const int32_t e = w + w / 2;
    for (int32_t j = w + 1; j <= e && j < c; ++j)
    {
        q[j] = v[i] + (v[i + 1] - v[i]) * 2.0f * static_cast<float>(j - w) / static_cast<float>(w);
    }
    for (int32_t j = e + 1; j < c; ++j)
    {
        q[j] = v[i + 1];
    }
}

void CLinearPhaseEQModule::DesignInto(float* reversed)
{
    const int32_t c = m_halfLength;
    const int32_t n = 2 * c;
    const float* q = m_magnitudes.data();
    // A real, even spectrum: bin k and bin n - k carry the same gain, the band above the last table entry
    // (Nyquist included) keeps that entry's. The delay of c samples is the factor (-1)^k, so the inverse
    // transform is real and symmetric about tap c.
    for (int32_t k = 0; k < c; ++k)
    {
        m_spectrum[k] = (k & 1) != 0 ? -static_cast<double>(q[k]) : static_cast<double>(q[k]);
    }
    m_spectrum[c] = (c & 1) != 0 ? -static_cast<double>(q[c - 1]) : static_cast<double>(q[c - 1]);
    for (int32_t k = c + 1; k < n; ++k)
    {
        m_spectrum[k] = m_spectrum[n - k];
    }
    CRadix2FFT::Transform(n, m_spectrum.data(), nullptr, m_outReal.data(), m_outImag.data(), true);
    // Taps c .. n - 1 from the transform, taps 1 .. c - 1 as their mirror images, so the response is exactly
    // symmetric whatever the transform's rounding; tap 0 and tap n are the window's zeros, and tap n is
    // left out of the stored response.
    for (int32_t m = 0; m < c; ++m)
    {
        const auto tap = static_cast<float>(m_outReal[c + m] * m_window[c + m]);
        reversed[n - 1 - (c + m)] = tap;
        reversed[n - 1 - (c - m)] = tap;
    }
    reversed[n - 1] = 0.0f;
}

std::vector<float> CLinearPhaseEQModule::DesignFor(const float* linearValues)
{
    std::vector<float> reversed(static_cast<size_t>(GetFilterLength()));
    FillMagnitudes(linearValues);
    DesignInto(reversed.data());
    return std::vector<float>(reversed.rbegin(), reversed.rend());
}

std::vector<float> CLinearPhaseEQModule::GetResponse() const
{
    return std::vector<float>(m_response.rbegin(), m_response.rend());
}

void CLinearPhaseEQModule::SetParameters(const IConstValueArray& values)
{
    if (m_sampleRate == 0.0 || m_halfLength == 0)
    {
        return;
    }
    for (int32_t j = 0; j < InputCount; ++j)
    {
        m_linear[j] = LinearGain(SourceValue(values, j));
    }
    FillMagnitudes(m_linear);
    DesignInto(m_response.data());
}

bool CLinearPhaseEQModule::PrepareBlock(const IValueVectorList* sources, int32_t count)
{
    const int32_t k = sources != nullptr ? sources->GetCount() : 0;
    if (k == 0 || m_halfLength == 0)
    {
        return false;
    }
    static const CValueVector s_none;
    const IConstValueArray* s0 = sources->GetAt(0);
    const IConstValueArray* s1 = k > 1 ? sources->GetAt(1) : nullptr;
    const IConstValueArray* s2 = k > 2 ? sources->GetAt(2) : nullptr;
    // A block of no samples has nothing to ramp over: its values apply at once.
    const bool ramp = k >= 2 && count > 0;
    const auto n = static_cast<float>(count);
    for (int32_t j = 0; j < InputCount; ++j)
    {
        const float start = SourceValue(s0 != nullptr ? *s0 : s_none, j);
        m_linear[j] = LinearGain(start);
        if (ramp)
        {
            float end = start + n * SourceValue(s1 != nullptr ? *s1 : s_none, j);
            if (s2 != nullptr)
            {
                end += n * n * SourceValue(*s2, j) * 0.5f;
            }
            m_linearIncrement[j] = (LinearGain(end) - m_linear[j]) / n;
        }
    }
    m_rampStartGain = m_linear[0];
    if (ramp)
    {
        FillMagnitudes(m_linearIncrement);
        DesignInto(m_increment.data());
    }
    // The table of the values themselves is the one left for inspection.
    FillMagnitudes(m_linear);
    DesignInto(m_response.data());
    return ramp;
}

float CLinearPhaseEQModule::FilterSample(std::vector<float>& delay, int32_t& position, float x) const
{
    const int32_t n = 2 * m_halfLength;
    return m_linear[0] * Dot(m_response.data(), Write(delay, position, x) - n + 1, n);
}

float CLinearPhaseEQModule::FilterSampleAndAdvance(std::vector<float>& delay, int32_t& position, float x,
                                                   int32_t done)
{
    const int32_t n = 2 * m_halfLength;
    const float y = m_linear[0] * DotAndAdvance(m_response.data(), Write(delay, position, x) - n + 1,
                                                m_increment.data(), n);
    m_linear[0] = m_rampStartGain + static_cast<float>(done) * m_linearIncrement[0];
    return y;
}

const float* CLinearPhaseEQModule::Write(std::vector<float>& delay, int32_t& position, float x) const
{
    const int32_t index = position & (m_delaySize - 1);
    delay[index] = x;
    delay[index + m_delaySize] = x;
    position = (position + 1) & (m_delaySize - 1);
    return delay.data() + index + m_delaySize;
}

template <bool Add>
void CLinearPhaseEQModule::Run(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                               const IValueVectorList* sources)
{
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1 || m_halfLength == 0)
    {
        return;
    }
    const bool ramp = PrepareBlock(sources, count);
    const IAudioChannel& in = inputs.GetChannel(0);
    IAudioChannel& out = outputs.GetChannel(0);
    const float* source = in.GetData();
    float* target = out.GetData();
    const int32_t inStride = in.GetStride();
    const int32_t outStride = out.GetStride();
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = source[i * inStride];
        const float y = ramp ? FilterSampleAndAdvance(m_delay, m_position, x, i + 1)
                             : FilterSample(m_delay, m_position, x);
        if (Add)
        {
            target[i * outStride] += y;
        }
        else
        {
            target[i * outStride] = y;
        }
    }
}

void CLinearPhaseEQModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                   const IValueVectorList* sources)
{
    Run<false>(inputs, outputs, count, sources);
}

void CLinearPhaseEQModule::ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                               int32_t count, const IValueVectorList* sources)
{
    Run<true>(inputs, outputs, count, sources);
}

void CLinearPhaseEQModule::ResetState()
{
    std::fill(m_delay.begin(), m_delay.end(), 0.0f);
}

void CLinearPhaseEQModule::SkipSamples(int32_t count)
{
    if (count > 0)
    {
        ResetState();
    }
}
