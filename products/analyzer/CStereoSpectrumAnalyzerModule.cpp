/*
 * Merges two mono analyzers into one set of outputs and curves, listing the unchanged left and
 * right entries first and the combined ones after them. Curves are bound once per object, as
 * pointers to the sides' curves and to this object's own combinations, while combined output
 * values are recomputed on each UpdateOutputs. UpdateCurves refreshes both sides and moves their
 * change flags into the longer list. The description lists use the same index order, so they must
 * change together with the bindings.
 */
#include "products/analyzer/CStereoSpectrumAnalyzerModule.h"

#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "params/IChangeFlag.h"
#include "params/T2ParamsFunction.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CStereoCurveInfoVector.h"
#include "plugin/dsp/CStereoParamInfoVector.h"

#include <string>
#include <vector>

namespace
{
using L = CFunctionsLibrary;

/** The process-wide Max function: the library keeps a shared instance of Average only. */
I2ParamsFunction* SharedMax()
{
    static T2ParamsFunction<&L::Max> s_max;
    return &s_max;
}

enum class ECombine
{
    Average,
    Minimum,
    Maximum
};

/** How output k of the mono module combines its left and right values. */
ECombine CombinationOf(int32_t output)
{
    // Each group of three runs centre, lowest, highest, so the remainder picks the rule: output 5,
    // the highest pitch, gives 5 % 3 = 2 and takes the maximum. Reordering the mono outputs would
    // break this silently.
    switch (output % 3)
    {
    case 0:
        return ECombine::Average;
    case 1:
        return ECombine::Minimum;
    default:
        return ECombine::Maximum;
    }
}
} // namespace

CStereoSpectrumAnalyzerModule::CStereoSpectrumAnalyzerModule()
    : m_allCurveFunctions(kCurveCount), m_combinedValues(kOutputCount), m_allChangeFlags(kCurveCount)
{
    m_outputParameters.Assign(GetOutputDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    // Defaults serve until the first UpdateOutputs; the descriptions must be assigned before this
    // loop reads them.
    for (int32_t i = 0; i < kOutputCount; ++i)
    {
        m_combinedValues.SetValue(i, m_outputParameters.GetAt(i)->GetDefault());
    }
    BindCombinations();
}

CStereoSpectrumAnalyzerModule::CStereoSpectrumAnalyzerModule(const CStereoSpectrumAnalyzerModule& other)
    : TStereoPairModule<CSpectrumAnalyzerModule>(other), m_allCurveFunctions(kCurveCount),
      m_combinedValues(other.m_combinedValues), m_allChangeFlags(other.m_allChangeFlags)
{
    // The curve list and combinations hold pointers, so they are rebuilt here; copied ones would
    // point into `other`.
    BindCombinations();
}

void CStereoSpectrumAnalyzerModule::BindCombinations()
{
    // The base is named explicitly because this class's override returns m_allCurveFunctions, the
    // very list being filled.
    ICurveFunctionList& pair = TStereoPairModule<CSpectrumAnalyzerModule>::GetCurveFunctions();
    for (int32_t i = 0; i < 2 * kMonoCurves; ++i)
    {
        m_allCurveFunctions.SetAt(i, pair.GetAt(i));
    }
    for (int32_t k = 0; k < kMonoCurves; ++k)
    {
        // Slots 0 to 2 are left, 3 to 5 right, 6 to 8 averages and 9 to 11 maxima. For k = 1,
        // combination 4 joins curves 1 and 4, the two peak spectra, and lands in slot 10.
        m_combinations[k].Bind(pair.GetAt(k), pair.GetAt(k + kMonoCurves),
                               T2ParamsFunction<&L::Average>::GetInstance());
        m_combinations[kMonoCurves + k].Bind(pair.GetAt(k), pair.GetAt(k + kMonoCurves), SharedMax());
    }
    for (int32_t i = 0; i < 2 * kMonoCurves; ++i)
    {
        m_allCurveFunctions.SetAt(2 * kMonoCurves + i, &m_combinations[i]);
    }
}

const IModuleInfo& CStereoSpectrumAnalyzerModule::GetDescription() const
{
    static const CModuleInfo s_info("Stereo Lumbrae Pro", "1.0", "Torvane Audio",
                                    "Spectrum Analyzer (Stereo)");
    return s_info;
}

void CStereoSpectrumAnalyzerModule::UpdateOutputs()
{
    TStereoPairModule<CSpectrumAnalyzerModule>::UpdateOutputs();
    const IConstValueArray& pair = TStereoPairModule<CSpectrumAnalyzerModule>::GetOutputValues();
    for (int32_t i = 0; i < 2 * kMonoOutputs; ++i)
    {
        m_combinedValues.SetValue(i, pair.GetValue(i));
    }
    for (int32_t k = 0; k < kMonoOutputs; ++k)
    {
        const float left = pair.GetValue(k);
        const float right = pair.GetValue(kMonoOutputs + k);
        float value = left;
        switch (CombinationOf(k))
        {
        case ECombine::Average:
            // Each output is averaged in its own unit, so a combined pitch need not match the
            // combined frequency: 110 and 440 Hz average to 275 Hz, but notes 45 and 69 average to
            // 57, which is 220 Hz.
            value = (left + right) / 2.0f;
            break;
        case ECombine::Minimum:
            value = right < left ? right : left;
            break;
        case ECombine::Maximum:
            value = left < right ? right : left;
            break;
        }
        m_combinedValues.SetValue(2 * kMonoOutputs + k, value);
    }
}

void CStereoSpectrumAnalyzerModule::UpdateCurves()
{
    m_left.UpdateCurves();
    m_right.UpdateCurves();
    IChangeFlagList& pair = TStereoPairModule<CSpectrumAnalyzerModule>::GetCurveChangeFlags();
    bool any = false;
    for (int32_t j = 0; j < 2 * kMonoCurves; ++j)
    {
        IChangeFlag* flag = pair.GetAt(j);
        if (flag->IsSet())
        {
            m_allChangeFlags.GetFlag(j).Set();
            // Clearing the side's flag makes this a transfer: the next call sees only new changes,
            // while the flag set above stays up, since nothing here lowers it.
            flag->Clear();
            any = true;
        }
    }
    if (any)
    {
        for (int32_t j = 2 * kMonoCurves; j < kCurveCount; ++j)
        {
            m_allChangeFlags.GetFlag(j).Set();
        }
    }
}

const IParamInfoList& CStereoSpectrumAnalyzerModule::GetOutputDescriptions()
{
    static const CParamInfoPtrList s_list = []
    {
        CStereoParamInfoVector pair;
        pair.Build(CSpectrumAnalyzerModule::GetOutputDescriptions(), 0, -1);
        std::vector<CParamInfo> items;
        items.reserve(kOutputCount);
        for (int32_t i = 0; i < pair.GetCount(); ++i)
        {
            items.emplace_back(*pair.GetAt(i));
        }
        for (int32_t k = 0; k < kMonoOutputs; ++k)
        {
            CParamInfo combined(*pair.GetAt(k));
            std::string name = combined.GetName();
            // The last match is taken, so an earlier "(L)" in the name stays; a name without one
            // is kept as it is.
            const std::string::size_type at = name.rfind("(L)");
            if (at != std::string::npos)
            {
                name.replace(at, 3, "(LR)");
            }
            combined.SetName(name.c_str());
            items.push_back(combined);
        }
        return CParamInfoPtrList(static_cast<int32_t>(items.size()), items.data());
    }();
    return s_list;
}

const ICurveInfoList& CStereoSpectrumAnalyzerModule::GetCurveDescriptions()
{
    static const CCurveInfoPtrList s_list = []
    {
        CStereoCurveInfoVector pair;
        pair.Build(CSpectrumAnalyzerModule::GetCurveDescriptions());
        std::vector<CCurveInfo> curves;
        curves.reserve(kCurveCount);
        for (int32_t i = 0; i < pair.GetCount(); ++i)
        {
            curves.emplace_back(*pair.GetAt(i));
        }
        // This order must match BindCombinations: averages first, then maxima.
        const char* const names[2 * kMonoCurves] = {
            "Average Instant Spectrum", "Average Peak Spectrum", "Average Averaged Spectrum",
            "Max Instant Spectrum",     "Max Peak Spectrum",     "Max Average Spectrum",
        };
        for (int32_t i = 0; i < 2 * kMonoCurves; ++i)
        {
            // The axes come from the left curve of the same kind: i = 4, the peak maximum, reads
            // curve 1.
            const ICurveInfo& left = *pair.GetAt(i % kMonoCurves);
            curves.emplace_back(names[i], "", *left.GetXInfo(), *left.GetYInfo());
        }
        return CCurveInfoPtrList(static_cast<int32_t>(curves.size()), curves.data());
    }();
    return s_list;
}
