#pragma once

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IDSPModule.h"
#include "testing/DSPTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eqtest
{
// The signal helpers shared with the building blocks' tests.
using dsptest::Defaults;
using dsptest::FitAmplitude;
using dsptest::kPi;
using dsptest::Noise;
using dsptest::Sine;
using dsptest::ToDb;

/** The index of the input named `name`, or -1. */
inline int32_t InputIndex(const IDSPModule& module, const std::string& name)
{
    const IParamInfoList& list = module.GetInputParameters();
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        if (name == list.GetAt(i)->GetName())
        {
            return i;
        }
    }
    return -1;
}

/** Input values: the defaults with some inputs set by name. */
struct Settings
{
    explicit Settings(const IDSPModule& module) : module(module), values(Defaults(module)) {}
    Settings& Set(const std::string& name, float value)
    {
        values.SetValue(InputIndex(module, name), value);
        return *this;
    }
    const IDSPModule& module;
    CValueVector values;
};

/** A parameter source of one vector (the values at the block start). */
inline CValueVectorSet Still(const IConstValueArray& values)
{
    CValueVectorSet set(1, values.GetCount());
    for (int32_t i = 0; i < values.GetCount(); ++i)
    {
        set.GetVector(0).SetValue(i, values.GetValue(i));
    }
    return set;
}

/** A mono module over `input` in blocks; every block gets `sources`. */
inline std::vector<float> RunMono(IDSPModule& module, const std::vector<float>& input, int32_t block,
                                  const IValueVectorList* sources = nullptr)
{
    std::vector<float> in(input);
    std::vector<float> out(input.size(), 0.0f);
    for (size_t first = 0; first < input.size(); first += block)
    {
        const int32_t count = static_cast<int32_t>(std::min<size_t>(block, input.size() - first));
        CStridedChannelView inView(in.data() + first, 0, count);
        CStridedChannelView outView(out.data() + first, 0, count);
        CSingleChannelList inList(&inView, false);
        CSingleChannelList outList(&outView, false);
        module.Process(inList, outList, count, sources);
    }
    return out;
}

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

/**
 * A two-channel module over `input` in blocks of `block` samples, through
 * interleaved host-style buffers (stride 2), as the effect lays its views.
 */
inline Stereo RunStereo(IDSPModule& module, const Stereo& input, int32_t block,
                        const IValueVectorList* sources = nullptr)
{
    const size_t length = input.left.size();
    std::vector<float> in(2 * length);
    for (size_t i = 0; i < length; ++i)
    {
        in[2 * i] = input.left[i];
        in[2 * i + 1] = input.right[i];
    }
    std::vector<float> out(2 * length, 0.0f);
    for (size_t first = 0; first < length; first += block)
    {
        const int32_t count = static_cast<int32_t>(std::min<size_t>(block, length - first));
        const int32_t size = 2 * count;
        CStridedChannelView inViews[2] = {CStridedChannelView(in.data() + 2 * first, 0, size, 2),
                                          CStridedChannelView(in.data() + 2 * first, 1, size, 2)};
        CStridedChannelView outViews[2] = {CStridedChannelView(out.data() + 2 * first, 0, size, 2),
                                           CStridedChannelView(out.data() + 2 * first, 1, size, 2)};
        CAudioChannelArray inList(inViews, false, 2);
        CAudioChannelArray outList(outViews, false, 2);
        module.Process(inList, outList, count, sources);
    }
    Stereo result{std::vector<float>(length), std::vector<float>(length)};
    for (size_t i = 0; i < length; ++i)
    {
        result.left[i] = out[2 * i];
        result.right[i] = out[2 * i + 1];
    }
    return result;
}

/** The names of a description list, in order. */
template <class TList> std::vector<std::string> Names(const TList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        names.emplace_back(list.GetAt(i)->GetName());
    }
    return names;
}
} // namespace eqtest
