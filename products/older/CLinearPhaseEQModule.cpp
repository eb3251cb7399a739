/*
 * Turns ten dB settings into a symmetric impulse response and convolves one channel with it, chunk
 * by chunk. OnInitialize has to come first, since it picks the half length and sizes the buffers.
 * A design then goes through LinearGain, FillMagnitudes and DesignInto; SetParameters and
 * PrepareBlock both take that path and share the magnitude table and transform buffers. Run
 * prepares a block once, then repeats Append, filter and Consume, so the history leads with the
 * last 2c - 1 inputs again. The overall gain stays out of the response and multiplies the filtered
 * output.
 */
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
#include "products/older/detail/CSymmetricFIR.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// These numbers only make the labels; the design places the bands by bin. At 44.1 kHz c is 128 and
// a bin is 44100 / 256 = 172.27 Hz wide, so the band labelled 11008 sits on bin 64, at 11025 Hz.
constexpr float kBandFrequencies[CLinearPhaseEQModule::kBandCount] = {86,   172,  344,   688,  1376,
                                                                      2752, 5504, 11008, 16500};

/**
 * 10^(dB / 20), worked out in double and rounded once, so 0 dB is exactly 1
 * and a flat setting passes the signal unchanged. The argument is clamped to
 * -60..60 dB and NaN reads as -60 dB, as in the other older products' table.
 */
float LinearGain(float decibels)
{
    // NaN is tested first because std::clamp would hand it through. The clamp matters for ramp
    // ends, which PrepareBlock extrapolates and which can leave the parameters' -40..40 range.
    const double clamped =
        std::isnan(decibels) ? -60.0 : std::clamp(static_cast<double>(decibels), -60.0, 60.0);
    return static_cast<float>(std::pow(10.0, clamped * 0.05));
}

// The smallest power of two not below `value`, and 1 for anything up to 1. The shift would
// overflow above 2^30; HalfLengthFor stays under 16385.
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
    // 688 gives "688 Hz", 1376 gives "1.4 kHz", and 11008 gives "11 kHz" because its fraction,
    // 0.008, is below a tenth.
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
        // The order is the contract: band n lands at index n, the v[n] that FillMagnitudes reads,
        // with the overall gain at 0.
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
        // In input order: overall gain 0 dB, then 1 dB on the nine bands.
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
    // Written as a negated test so that NaN, which fails every comparison, also takes the smallest
    // design.
    if (!(bins >= 0.0))
    {
        return kMinHalfLength;
    }
    // Caught before the cast, because converting an infinite or huge double to int32_t is
    // undefined.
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

void CLinearPhaseEQModule::SizeHistory(std::vector<float>& history) const
{
    // Only grows: a smaller design keeps the larger history. Its start stays zero until inputs arrive.
    const auto size = static_cast<size_t>(2 * m_halfLength - 1 + kChunk + CSymmetricFIR::kOverrun);
    if (history.size() < size)
    {
        history.assign(size, 0.0f);
    }
}

// All working buffers get their size here, so the block path runs without resizing them. The
// design at the end needs the window and spectrum already in place.
void CLinearPhaseEQModule::OnInitialize(const IConstValueArray&)
{
    m_halfLength = HalfLengthFor(m_sampleRate);
    const int32_t c = m_halfLength;
    const int32_t n = 2 * c;
    m_magnitudes.assign(static_cast<size_t>(c), 0.0f);
    m_folded.assign(static_cast<size_t>(c), 0.0f);
    m_foldedIncrement.assign(static_cast<size_t>(c), 0.0f);
    m_spectrum.assign(static_cast<size_t>(n), 0.0);
    m_outReal.assign(static_cast<size_t>(n), 0.0);
    m_outImag.assign(static_cast<size_t>(n), 0.0);
    m_chunkOutput.assign(static_cast<size_t>(kChunk), 0.0f);
    SizeHistory(m_history);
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
    DesignInto(m_folded.data());
}

// Spreads nine band gains over c bins. Bin 0 takes v[1], bins 1, 2, 4, 8 and so on take v[2],
// v[3], v[4], v[5], and bins between are interpolated linearly. The result is linear in `v`, which
// lets PrepareBlock pass increments instead of gains.
void CLinearPhaseEQModule::FillMagnitudes(const float* v)
{
    const int32_t c = m_halfLength;
    float* q = m_magnitudes.data();
    q[0] = v[1];
    int32_t i = 2;
    int32_t w = 1;
    int32_t m = 2;
    // `w` is the bin where the current octave starts, `m` the bin where it ends and `i` the band
    // at `w`. At j = 4 the value is v[4] exactly; then w = 4, i = 4, m = 8, and bin 5 is a quarter
    // of the way to v[5].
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
    // The last band sits half an octave above `w`, hence the doubled slope. With c = 128 the first
    // loop stops at w = 64, i = 8, so bin 96 reaches v[9]. With c = 8 it runs out of bins first,
    // at w = 4, and this part rewrites bins 5 to 7 to end on v[5].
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

// Reads m_magnitudes, so FillMagnitudes must have run for the same values just before. The
// spectrum and output buffers are shared scratch, so two designs must not overlap in time.
void CLinearPhaseEQModule::DesignInto(float* folded)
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
    // Taps c .. n - 1 from the transform, and taps 1 .. c - 1 their mirror images, so the response is
    // exactly symmetric whatever the transform's rounding; tap 0 and tap n are the window's zeros. The
    // centre tap is kept halved, exactly.
    for (int32_t m = 0; m < c; ++m)
    {
        folded[m] = static_cast<float>(m_outReal[c + m] * m_window[c + m]);
    }
    // Entry 0 has no mirror image, yet the folded form treats it as one of a pair; Unfold doubles
    // it to get tap c back.
    folded[0] *= 0.5f;
}

std::vector<float> CLinearPhaseEQModule::Unfold(const float* folded) const
{
    const int32_t c = m_halfLength;
    std::vector<float> response(static_cast<size_t>(2 * c), 0.0f);
    response[c] = 2.0f * folded[0];
    for (int32_t m = 1; m < c; ++m)
    {
        response[c + m] = folded[m];
        response[c - m] = folded[m];
    }
    return response;
}

// Leaves the response in use alone but overwrites m_magnitudes, so GetMagnitudes then reports this
// design. The tables must have been sized by OnInitialize.
std::vector<float> CLinearPhaseEQModule::DesignFor(const float* linearValues)
{
    std::vector<float> folded(static_cast<size_t>(m_halfLength));
    FillMagnitudes(linearValues);
    DesignInto(folded.data());
    return Unfold(folded.data());
}

std::vector<float> CLinearPhaseEQModule::GetResponse() const
{
    return Unfold(m_folded.data());
}

// The new response replaces the old one at once, without a ramp. Gradual changes come through the
// sources given to Process.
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
    DesignInto(m_folded.data());
}

// The sources are read as value, slope per sample and second derivative, all in dB. Returns true
// when the caller has to advance the filter sample by sample; without sources the previous
// response and gain stay.
bool CLinearPhaseEQModule::PrepareBlock(const IValueVectorList* sources, int32_t count)
{
    const int32_t k = sources != nullptr ? sources->GetCount() : 0;
    if (k == 0 || m_halfLength == 0)
    {
        return false;
    }
    // Stands in for a null vector, so SourceValue has an array to read from.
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
            // The ramp is straight in linear gain, not in dB. From 0 dB with a slope of 0.078125
            // over 256 samples the end is 20 dB, so the gain goes from 1 to 10 in steps of 9 /
            // 256.
            m_linearIncrement[j] = (LinearGain(end) - m_linear[j]) / n;
        }
    }
    m_rampStartGain = m_linear[0];
    if (ramp)
    {
        // The design is linear in the magnitudes, so designing the increments gives the step of
        // each tap. This has to precede the design of the values, because both use m_magnitudes.
        FillMagnitudes(m_linearIncrement);
        DesignInto(m_foldedIncrement.data());
    }
    // The table of the values themselves is the one left for inspection.
    FillMagnitudes(m_linear);
    DesignInto(m_folded.data());
    return ramp;
}

void CLinearPhaseEQModule::Append(std::vector<float>& history, const float* x, int32_t stride,
                                  int32_t count) const
{
    // New inputs go right after the 2c - 1 old ones. Output i is centred on index c - 1 + i while
    // its own input is at 2c - 1 + i, which is the delay of c samples. More than kChunk inputs
    // would run past the room SizeHistory leaves.
    float* chunk = history.data() + 2 * m_halfLength - 1;
    if (stride == 1)
    {
        std::memcpy(chunk, x, static_cast<size_t>(count) * sizeof(float));
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        chunk[i] = x[i * stride];
    }
}

void CLinearPhaseEQModule::Consume(std::vector<float>& history, int32_t count) const
{
    // memmove, since source and destination overlap whenever `count` is below 2c - 1.
    std::memmove(history.data(), history.data() + count,
                 static_cast<size_t>(2 * m_halfLength - 1) * sizeof(float));
}

void CLinearPhaseEQModule::FilterChunk(const std::vector<float>& history, float* out, int32_t stride,
                                       int32_t count, bool add)
{
    // The kernel stores contiguous samples, so only a plain store at stride 1 can go straight to
    // the channel. Otherwise the chunk passes through m_chunkOutput, which holds kChunk samples.
    const bool direct = stride == 1 && !add;
    float* target = direct ? out : m_chunkOutput.data();
    CSymmetricFIR::FilterBlock(m_folded.data(), m_halfLength, Centre(history), m_linear[0], target, count);
    if (direct)
    {
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (add)
        {
            out[i * stride] += target[i];
        }
        else
        {
            out[i * stride] = target[i];
        }
    }
}

float CLinearPhaseEQModule::FilterSample(const std::vector<float>& history, int32_t i) const
{
    return m_linear[0] * CSymmetricFIR::Filter(m_folded.data(), m_halfLength, Centre(history) + i);
}

float CLinearPhaseEQModule::FilterSampleAndAdvance(const std::vector<float>& history, int32_t i, int32_t done)
{
    // The output uses the response and gain before the step, so the first sample of a block still
    // has the starting values and the end values are reached after the last one.
    const float y = m_linear[0] * CSymmetricFIR::FilterAndAdvance(m_folded.data(), m_foldedIncrement.data(),
                                                                  m_halfLength, Centre(history) + i);
    m_linear[0] = m_rampStartGain + static_cast<float>(done) * m_linearIncrement[0];
    return y;
}

template <bool Add>
void CLinearPhaseEQModule::Run(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                               const IValueVectorList* sources)
{
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1 || m_halfLength == 0)
    {
        return;
    }
    // Called once for the whole block, outside the chunk loop, so that the ramp spans `count`
    // samples and not one chunk.
    const bool ramp = PrepareBlock(sources, count);
    const IAudioChannel& in = inputs.GetChannel(0);
    IAudioChannel& out = outputs.GetChannel(0);
    const float* source = in.GetData();
    float* target = out.GetData();
    const int32_t inStride = in.GetStride();
    const int32_t outStride = out.GetStride();
    for (int32_t first = 0; first < count; first += kChunk)
    {
        const int32_t n = std::min(kChunk, count - first);
        // The whole chunk is read before any of it is written: the host may process in place.
        Append(m_history, source + first * inStride, inStride, n);
        float* chunkOut = target + first * outStride;
        if (ramp)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                // The count of samples passed runs from the start of the block, not of the chunk:
                // sample 0 of the second chunk passes 257.
                const float y = FilterSampleAndAdvance(m_history, i, first + i + 1);
                if (Add)
                {
                    chunkOut[i * outStride] += y;
                }
                else
                {
                    chunkOut[i * outStride] = y;
                }
            }
        }
        else
        {
            FilterChunk(m_history, chunkOut, outStride, n, Add);
        }
        Consume(m_history, n);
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

// Only the audio memory is cleared; the response, the gain and the parameters stay as they are.
void CLinearPhaseEQModule::ResetState()
{
    std::fill(m_history.begin(), m_history.end(), 0.0f);
}

void CLinearPhaseEQModule::SkipSamples(int32_t count)
{
    // Skipped time breaks the continuity of the input, so old samples must not ring into what
    // follows. A count of zero or less keeps the history.
    if (count > 0)
    {
        ResetState();
    }
}
