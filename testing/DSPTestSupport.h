/*
 * Generates test signals, runs modules over them block by block and measures the result. RunModule
 * handles one channel and returns a new output, while RunChannels cuts several channels into
 * blocks for ProcessBlock and writes into the caller's buffers. Sources, Defaults and Values build
 * the parameter values that such runs need. The helpers check no sizes, so block lengths must be
 * positive and ranges must lie within the vectors.
 */
#pragma once

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IDSPModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace dsptest
{
constexpr double kPi = 3.14159265358979323846;

// Takes an amplitude ratio: 10 gives 20 dB, and 0 gives minus infinity.
inline double ToDb(double gain)
{
    return 20.0 * std::log10(gain);
}

// The phase is zero at sample 0. At 1000 Hz and 48000 Hz a period is 48 samples, so sample 12
// holds the positive peak.
inline std::vector<float> Sine(double frequency, double sampleRate, int32_t count, double amplitude = 1.0)
{
    std::vector<float> samples(count);
    for (int32_t i = 0; i < count; ++i)
    {
        samples[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / sampleRate));
    }
    return samples;
}

// The fixed default seed makes runs repeatable: the same arguments give the same samples with the
// same standard library.
inline std::vector<float> Noise(int32_t count, double amplitude, uint32_t seed = 7)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> distribution(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (float& sample : samples)
    {
        sample = static_cast<float>(distribution(generator));
    }
    return samples;
}

/**
 * The amplitude of the sinusoid at `frequency` in samples [first, first + count),
 * by a least-squares fit of a*sin + b*cos (exact for a pure sinusoid whatever the window).
 */
inline double FitAmplitude(const std::vector<float>& x, int32_t first, int32_t count, double frequency,
                           double sampleRate)
{
    // Sums for the two normal equations of the fit: products of sine and cosine with each other,
    // and of the signal with each.
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (int32_t i = first; i < first + count; ++i)
    {
        const double w = 2.0 * kPi * frequency * i / sampleRate;
        const double s = std::sin(w);
        const double c = std::cos(w);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x[i] * s;
        xc += x[i] * c;
    }
    // The determinant must not vanish, or the divisions below fail. That needs at least two
    // samples and a frequency strictly between 0 and half the sample rate; at 0 every sine is
    // zero.
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;
    // Combining both parts makes the result independent of phase: 3*sin + 4*cos has amplitude 5.
    return std::sqrt(a * a + b * b);
}

/** Runs a one-channel module over `input` in blocks, each block with the same sources. */
inline std::vector<float> RunModule(IDSPModule& module, const std::vector<float>& input, int32_t block,
                                    const IValueVectorList* sources = nullptr)
{
    std::vector<float> output(input.size(), 0.0f);
    // The module is given views of this copy, so the caller's input stays unchanged even if the
    // module writes to it.
    std::vector<float> in(input);
    for (size_t first = 0; first < input.size(); first += block)
    {
        // The last block takes what is left: 1000 samples in blocks of 256 run as 256, 256, 256
        // and 232.
        const int32_t count = static_cast<int32_t>(std::min<size_t>(block, input.size() - first));
        CStridedChannelView inView(in.data() + first, 0, count);
        CStridedChannelView outView(output.data() + first, 0, count);
        CSingleChannelList inList(&inView, false);
        CSingleChannelList outList(&outView, false);
        module.Process(inList, outList, count, sources);
    }
    return output;
}

/**
 * One block of `module`: samples [first, first + count) of every channel of `in` into the same samples of
 * `out` (replacing them, or adding into them).
 */
inline void ProcessBlock(IDSPModule& module, std::vector<std::vector<float>>& in,
                         std::vector<std::vector<float>>& out, int32_t first, int32_t count,
                         const IValueVectorList* sources = nullptr, bool adding = false)
{
    // `in` sets the channel count, so `out` needs at least as many channels, each reaching to
    // first + count.
    const auto channels = static_cast<int32_t>(in.size());
    std::vector<CStridedChannelView> inViews, outViews;
    for (int32_t c = 0; c < channels; ++c)
    {
        inViews.emplace_back(in[c].data() + first, 0, count);
        outViews.emplace_back(out[c].data() + first, 0, count);
    }
    // The lists take the address of the views only once both vectors are filled, because growing a
    // vector can move its elements.
    CAudioChannelArray inList(inViews.data(), false, channels);
    CAudioChannelArray outList(outViews.data(), false, channels);
    if (adding)
    {
        module.ProcessAccumulating(inList, outList, count, sources);
    }
    else
    {
        module.Process(inList, outList, count, sources);
    }
}

/** Runs `module` over `input` in blocks of `block`, replacing (or adding into) `output`. */
inline void RunChannels(IDSPModule& module, const std::vector<std::vector<float>>& input,
                        std::vector<std::vector<float>>& output, int32_t block, bool adding = false,
                        const IValueVectorList* sources = nullptr)
{
    // Channel 0 sets the length, so there must be at least one channel and no other may be
    // shorter. `output` must already have its full size.
    const auto length = static_cast<int32_t>(input[0].size());
    std::vector<std::vector<float>> in = input;
    for (int32_t first = 0; first < length; first += block)
    {
        ProcessBlock(module, in, output, first, std::min(block, length - first), sources, adding);
    }
}

/** A parameter source of the given vectors. */
inline CValueVectorSet Sources(std::initializer_list<std::initializer_list<float>> vectors)
{
    // The first vector sets the width of the set, so later ones must not be longer. {{0}, {0.5}}
    // gives two vectors of one value each, and an empty list gives none.
    const int32_t valueCount = vectors.size() > 0 ? static_cast<int32_t>(vectors.begin()->size()) : 0;
    CValueVectorSet set(static_cast<int32_t>(vectors.size()), valueCount);
    int32_t v = 0;
    for (const auto& values : vectors)
    {
        int32_t i = 0;
        for (float value : values)
        {
            set.GetVector(v).SetValue(i++, value);
        }
        ++v;
    }
    return set;
}

/** The defaults of a module's inputs. */
inline CValueVector Defaults(const IDSPModule& module)
{
    // The values keep the order of the parameter list, so value i belongs to parameter i.
    const IParamInfoList& list = module.GetInputParameters();
    CValueVector values(list.GetCount());
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        values.SetValue(i, list.GetAt(i)->GetDefault());
    }
    return values;
}

/** Input values as a vector. */
inline CValueVector Values(std::initializer_list<float> values)
{
    return CValueVector(static_cast<int32_t>(values.size()), values.begin());
}
} // namespace dsptest
