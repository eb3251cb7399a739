/*
 * Connects the one-channel engine to its descriptions, programs and pins, and turns the engine's
 * linear levels into dB meter values. The constructor assigns the parameter, output and curve
 * lists, which are statics built on first use and shared between instances, then seeds the outputs
 * from them. UpdateOutputs does no processing: it reads what the engine holds for channel 0 and
 * writes one value per output. The EOutput positions tie the output descriptions to those values,
 * so both must keep the same order.
 */
#include "products/dynamics/CMonoDynamicsModule.h"

#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/MonoPins.h"
#include "plugin/dsp/dynamics/DecibelLookups.h"
#include "products/dynamics/DynamicsPrograms.h"

#include <vector>

CMonoDynamicsModule::CMonoDynamicsModule()
    : TDynamicsModule<1>(kVariant, kOutputCount),
      m_presets(kMonoDynamicsProgramCount, GetMonoDynamicsPrograms())
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    // The pin table is a static built on first use: build it here, never on the audio thread.
    GetPins();
    // Runs after the output descriptions are assigned, since the defaults are read from them.
    // Until the first UpdateOutputs, levels and maxima thus show -60 dB and the three gains 0 dB.
    for (int32_t i = 0; i < kOutputCount; ++i)
    {
        m_outputValues.SetValue(i, m_outputParameters.GetAt(i)->GetDefault());
    }
}

// The base copy carries the settings and the engine; the preset list is built again over the
// shared static programs.
CMonoDynamicsModule::CMonoDynamicsModule(const CMonoDynamicsModule& other)
    : TDynamicsModule<1>(other), m_presets(kMonoDynamicsProgramCount, GetMonoDynamicsPrograms())
{
}

const IModuleInfo& CMonoDynamicsModule::GetDescription() const
{
    static const CModuleInfo s_info("Dynamics", "1.0", "Torvane Audio", "");
    return s_info;
}

const IPinsInfo& CMonoDynamicsModule::GetPins() const
{
    return GetMonoPins();
}

// Takes the first kInputCount rows of the shared input table in order, so a mono parameter's
// position equals its Dyn index, which the programs also use.
const IParamInfoList& CMonoDynamicsModule::GetParameterDescriptions()
{
    static const CParamInfoPtrList s_list = []
    {
        // Replaces only the name and comment of the row with this index; type, range, default and
        // unit still come from the shared table.
        struct Renamed
        {
            int32_t index;
            const char* name;
            const char* comment;
        };
        const Renamed renamed[] = {{DynDryWet, "Dry-Wet", "Amount of wet signal"},
                                   {DynListenSC, "Listen SC", "Listen to Side Chain signal"},
                                   {DynSCFilterOn, "SC Filter On", "Activate Side Chain filter"},
                                   {DynPeakRms, "Peak-RMS", "Envelope detection mode"},
                                   {DynOversampling, "Oversample", "2x over sampling stages"}};
        const DynamicsInputDescription* descriptions = GetDynamicsInputDescriptions();
        std::vector<CParamInfo> items;
        items.reserve(kInputCount);
        for (int32_t i = 0; i < kInputCount; ++i)
        {
            const DynamicsInputDescription& s = descriptions[i];
            const char* name = s.name;
            const char* comment = s.comment;
            for (const Renamed& r : renamed)
            {
                if (r.index == i)
                {
                    name = r.name;
                    comment = r.comment;
                }
            }
            items.emplace_back(name, s.type, s.min, s.max, s.defaultValue, s.unit, comment);
        }
        return CParamInfoPtrList(kInputCount, items.data());
    }();
    return s_list;
}

const IParamInfoList& CMonoDynamicsModule::GetOutputDescriptions()
{
    // Rows are matched to EOutput by position: the limiter gain is at 6 and the total gain at 7.
    // Swapping two rows would label one meter with another's name and range.
    static const CParamInfo s_outputs[kOutputCount] = {
        CParamInfo("Input", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Max Input", ParamTypeReal, -60.0f, 10.0f, -60.0f, "dB", ""),
        CParamInfo("Envelope", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Output", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Max Output", ParamTypeReal, -60.0f, 10.0f, -60.0f, "dB", ""),
        CParamInfo("Comp", ParamTypeReal, -60.0f, 60.0f, 0.0f, "dB", ""),
        CParamInfo("Limiter gain", ParamTypeReal, -60.0f, 0.0f, 0.0f, "dB", ""),
        CParamInfo("Total Gain", ParamTypeReal, -60.0f, 60.0f, 0.0f, "dB", ""),
    };
    static const CParamInfoPtrList s_list(kOutputCount, s_outputs);
    return s_list;
}

const ICurveInfoList& CMonoDynamicsModule::GetCurveDescriptions()
{
    static const CCurveInfoPtrList s_list = []
    {
        const CParamInfo input("input", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", "");
        const CParamInfo output("output", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", "");
        const CCurveInfo curves[kCurveCount] = {CCurveInfo("Dynamics response", "", input, output),
                                                CCurveInfo("Current response", "", input, output)};
        return CCurveInfoPtrList(kCurveCount, curves);
    }();
    return s_list;
}

void CMonoDynamicsModule::UpdateOutputs()
{
    const auto& ch = m_engine.GetChannel(0);
    const float limiter = m_engine.GetLimiterGain();
    // The factors are linear and multiply: makeup 2, post gain 1, limiter 0.5 and curve gain 0.5
    // give 0.5, about -6 dB.
    const float total = m_engine.GetTotalMakeup() * m_engine.GetRecord(0, DynPostGain) * limiter * ch.gain;
    // Written in the order input, output, envelope, maxima, comp, total, limiter.
    m_outputValues.SetValue(OutInput, LookupTodBLow(ch.inputMeter.GetEnvelope()));
    m_outputValues.SetValue(OutOutput, LookupTodBLow(ch.outputMeter.GetEnvelope()));
    m_outputValues.SetValue(OutEnvelope, LookupTodBLow(ch.envelope));
    // Outputs whose range goes above 0 dB pass through SplitTodB, with the mid lookup for the
    // maxima (up to 10 dB) and the high one for the gains (up to 60 dB).
    m_outputValues.SetValue(OutMaxInput, SplitTodB(ch.maxInput, &LookupTodBMid));
    m_outputValues.SetValue(OutMaxOutput, SplitTodB(ch.maxOutput, &LookupTodBMid));
    m_outputValues.SetValue(OutComp, SplitTodB(ch.gain, &LookupTodBHigh));
    m_outputValues.SetValue(OutTotalGain, SplitTodB(total, &LookupTodBHigh));
    m_outputValues.SetValue(OutLimiterGain, LookupTodBLow(limiter));
}
