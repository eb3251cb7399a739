#pragma once

// Helpers shared by the three-band equalizer's tests: multichannel runs and a
// response measured from the impulse response.

#include "core/CValueVector.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "testing/DSPTestSupport.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

namespace threebandtest
{
using Channels = std::vector<std::vector<float>>;

/** Runs `module` over `input` in blocks of `block`, replacing (or adding into `output`). */
inline void RunChannels(IDSPModule& module, const Channels& input, Channels& output, int32_t block,
                        bool adding = false, const IValueVectorList* sources = nullptr)
{
    const auto channels = static_cast<int32_t>(input.size());
    const auto length = static_cast<int32_t>(input[0].size());
    Channels in = input;
    for (int32_t first = 0; first < length; first += block)
    {
        const int32_t count = std::min(block, length - first);
        std::vector<CStridedChannelView> inViews, outViews;
        for (int32_t c = 0; c < channels; ++c)
        {
            inViews.emplace_back(in[c].data() + first, 0, count);
            outViews.emplace_back(output[c].data() + first, 0, count);
        }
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
}

/** The response at `frequency` of the first `length` samples of an impulse response (a DFT at one frequency).
 */
inline std::complex<double> Response(const std::vector<float>& impulseResponse, double frequency,
                                     double sampleRate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * dsptest::kPi * frequency / sampleRate;
    for (size_t n = 0; n < impulseResponse.size(); ++n)
    {
        sum += static_cast<double>(impulseResponse[n]) * std::polar(1.0, -w * static_cast<double>(n));
    }
    return sum;
}

inline double MagnitudeDb(const std::vector<float>& impulseResponse, double frequency, double sampleRate)
{
    return dsptest::ToDb(std::abs(Response(impulseResponse, frequency, sampleRate)));
}

/** The values of the preset called `name`; empty when there is none. */
inline CValueVector PresetValues(const IDSPModule& module, const char* name)
{
    const IPresetList& presets = module.GetPresets();
    for (int32_t i = 0; i < presets.GetCount(); ++i)
    {
        if (std::strcmp(presets.GetAt(i)->GetName(), name) == 0)
        {
            const IConstValueArray& values = presets.GetAt(i)->GetValues();
            CValueVector copy(values.GetCount());
            for (int32_t k = 0; k < values.GetCount(); ++k)
            {
                copy.SetValue(k, values.GetValue(k));
            }
            return copy;
        }
    }
    return CValueVector();
}
} // namespace threebandtest
