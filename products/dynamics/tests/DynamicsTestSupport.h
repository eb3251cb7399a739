#pragma once

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IParamInfoList.h"
#include "testing/DSPTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace dyntest
{
using dsptest::FitAmplitude;
using dsptest::kPi;
using dsptest::Noise;
using dsptest::Sine;
using dsptest::ToDb;

/** The defaults of a module's inputs. */
inline CValueVector Defaults(const IDSPModule& module)
{
    const IParamInfoList& list = module.GetInputParameters();
    CValueVector values(list.GetCount());
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        values.SetValue(i, list.GetAt(i)->GetDefault());
    }
    return values;
}

/** The defaults with some inputs changed. */
inline CValueVector With(const IDSPModule& module, std::initializer_list<std::pair<int32_t, float>> changes)
{
    CValueVector values = Defaults(module);
    for (const auto& change : changes)
    {
        values.SetValue(change.first, change.second);
    }
    return values;
}

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

/** Runs `module` over channels 0..n-1 of `inputs` in blocks; `accumulate` adds onto `start`. */
inline std::vector<std::vector<float>> RunChannels(IDSPModule& module,
                                                   const std::vector<std::vector<float>>& inputs,
                                                   int32_t block, const IValueVectorList* sources = nullptr,
                                                   bool accumulate = false,
                                                   const std::vector<std::vector<float>>* start = nullptr)
{
    const int32_t channels = static_cast<int32_t>(inputs.size());
    const size_t length = inputs[0].size();
    std::vector<std::vector<float>> in(inputs);
    std::vector<std::vector<float>> out =
        start != nullptr ? *start : std::vector<std::vector<float>>(channels, std::vector<float>(length));
    for (size_t first = 0; first < length; first += block)
    {
        const int32_t count = static_cast<int32_t>(std::min<size_t>(block, length - first));
        std::vector<CStridedChannelView> inViews;
        std::vector<CStridedChannelView> outViews;
        for (int32_t c = 0; c < channels; ++c)
        {
            inViews.emplace_back(in[c].data() + first, 0, count);
            outViews.emplace_back(out[c].data() + first, 0, count);
        }
        CAudioChannelArray inList(inViews.data(), false, channels);
        CAudioChannelArray outList(outViews.data(), false, channels);
        if (accumulate)
        {
            module.ProcessAccumulating(inList, outList, count, sources);
        }
        else
        {
            module.Process(inList, outList, count, sources);
        }
    }
    return out;
}

inline Stereo RunStereo(IDSPModule& module, const std::vector<float>& left, const std::vector<float>& right,
                        int32_t block = 512, const IValueVectorList* sources = nullptr)
{
    auto out = RunChannels(module, {left, right}, block, sources);
    return {out[0], out[1]};
}

inline float PeakOf(const std::vector<float>& x, size_t first = 0, size_t last = SIZE_MAX)
{
    float peak = 0.0f;
    for (size_t i = first; i < std::min(last, x.size()); ++i)
    {
        peak = std::max(peak, std::fabs(x[i]));
    }
    return peak;
}

inline bool AllFinite(const std::vector<float>& x)
{
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

/** A one-vector source of these values. */
inline CValueVectorSet SourceOf(const CValueVector& values)
{
    CValueVectorSet set(1, values.GetCount());
    for (int32_t i = 0; i < values.GetCount(); ++i)
    {
        set.GetVector(0).SetValue(i, values.GetValue(i));
    }
    return set;
}
} // namespace dyntest
