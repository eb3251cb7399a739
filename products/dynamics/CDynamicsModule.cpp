/*
 * Describes a two-channel dynamics module to its host and turns the engine's linear meter and gain
 * values into decibel outputs. The pin, parameter, output and curve tables are function-local
 * statics, built on first use and shared by all instances; the constructor touches each of them.
 * UpdateOutputs addresses the outputs by position, so its offsets have to follow the order in
 * which GetOutputDescriptions lists them.
 */
#include "products/dynamics/CDynamicsModule.h"

#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CInputPinInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/COutputPinInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/dynamics/DecibelLookups.h"
#include "products/dynamics/DynamicsPrograms.h"

#include <string>
#include <vector>

CDynamicsModule::CDynamicsModule()
    : TDynamicsModule<2>(kVariant, kOutputCount),
      m_presets(kStereoDynamicsProgramCount, GetStereoDynamicsPrograms())
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    // The pin table is a static built on first use: build it here, never on the audio thread.
    GetPins();
    // Must follow the assignment of m_outputParameters, which supplies the defaults: until the
    // first update, levels read -60 dB and gains 0 dB.
    for (int32_t i = 0; i < kOutputCount; ++i)
    {
        m_outputValues.SetValue(i, m_outputParameters.GetAt(i)->GetDefault());
    }
}

// The presets are set up anew from the same program table; the rest is left to the base's copy.
// The static tables already exist, because the object copied from goes back to one made by the
// constructor above.
CDynamicsModule::CDynamicsModule(const CDynamicsModule& other)
    : TDynamicsModule<2>(other), m_presets(kStereoDynamicsProgramCount, GetStereoDynamicsPrograms())
{
}

const IModuleInfo& CDynamicsModule::GetDescription() const
{
    static const CModuleInfo s_info("Stereo Dynamics", "1.0", "Torvane Audio", "");
    return s_info;
}

const IPinsInfo& CDynamicsModule::GetPins() const
{
    static const CInputPinInfo s_input("In", 1);
    // Both channels share one pin description.
    static const IInputPinInfo* const s_inputs[2] = {&s_input, &s_input};
    static const CPinsInfo s_pins(2, 2, s_inputs, nullptr);
    return s_pins;
}

const IParamInfoList& CDynamicsModule::GetParameterDescriptions()
{
    // The lambda is called on the spot and only once, as the initialiser of the static, so later
    // calls just return the finished list.
    static const CParamInfoPtrList s_list = []
    {
        const DynamicsInputDescription* descriptions = GetDynamicsInputDescriptions();
        std::vector<CParamInfo> items;
        items.reserve(kInputCount);
        for (int32_t i = 0; i < kInputCount; ++i)
        {
            const DynamicsInputDescription& s = descriptions[i];
            items.emplace_back(s.name, s.type, s.min, s.max, s.defaultValue, s.unit, s.comment);
        }
        return CParamInfoPtrList(kInputCount, items.data());
    }();
    return s_list;
}

const IParamInfoList& CDynamicsModule::GetOutputDescriptions()
{
    static const CParamInfoPtrList s_list = []
    {
        struct OutputColumn
        {
            const char* name;
            float max;
            float defaultValue;
        };
        // A row's position is its offset in UpdateOutputs: "Envelope" is row 2 and is written to
        // base + 2. Moving a row means changing the offset there as well.
        const OutputColumn channel[7] = {{"Input", 0.0f, -60.0f},       {"Max Input", 10.0f, -60.0f},
                                         {"Envelope", 0.0f, -60.0f},    {"Output", 0.0f, -60.0f},
                                         {"Max Output", 10.0f, -60.0f}, {"Comp", 60.0f, 0.0f},
                                         {"Total Gain", 60.0f, 0.0f}};
        std::vector<CParamInfo> items;
        items.reserve(kOutputCount);
        // The left block comes first, then the right one, then the limiter: 2 * 7 + 1 = 15 items,
        // which kOutputCount has to match.
        for (const char* side : {"(L)", "(R)"})
        {
            for (const OutputColumn& s : channel)
            {
                const std::string name = std::string(s.name) + side;
                items.emplace_back(name.c_str(), ParamTypeReal, -60.0f, s.max, s.defaultValue, "dB", "");
            }
        }
        items.emplace_back("Limiter Gain", ParamTypeReal, -60.0f, 0.0f, 0.0f, "dB", "");
        return CParamInfoPtrList(kOutputCount, items.data());
    }();
    return s_list;
}

const ICurveInfoList& CDynamicsModule::GetCurveDescriptions()
{
    static const CCurveInfoPtrList s_list = []
    {
        // The three curves share these axes, both running from -60 to 0 dB.
        const CParamInfo input("input", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", "");
        const CParamInfo output("output", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", "");
        const CCurveInfo curves[kCurveCount] = {CCurveInfo("Dynamics response", "", input, output),
                                                CCurveInfo("Current response(L)", "", input, output),
                                                CCurveInfo("Current response(R)", "", input, output)};
        return CCurveInfoPtrList(kCurveCount, curves);
    }();
    return s_list;
}

void CDynamicsModule::UpdateOutputs()
{
    // Limiter, makeup and post gain are read once and apply to both channels; only ch.gain differs
    // between them.
    const float limiter = m_engine.GetLimiterGain();
    const float makeupAndPost = m_engine.GetTotalMakeup() * m_engine.GetRecord(0, DynPostGain);
    for (int32_t c = 0; c < 2; ++c)
    {
        const auto& ch = m_engine.GetChannel(c);
        const int32_t base = c == 0 ? OutInputL : OutInputR;
        // Written in the order input, output, envelope, maximum input, maximum output, comp, total.
        m_outputValues.SetValue(base + 0, LookupTodBLow(ch.inputMeter.GetEnvelope()));
        m_outputValues.SetValue(base + 3, LookupTodBLow(ch.outputMeter.GetEnvelope()));
        m_outputValues.SetValue(base + 2, LookupTodBLow(ch.envelope));
        m_outputValues.SetValue(base + 1, SplitTodB(ch.maxInput, &LookupTodBMid));
        m_outputValues.SetValue(base + 4, SplitTodB(ch.maxOutput, &LookupTodBMid));
        m_outputValues.SetValue(base + 5, SplitTodB(ch.gain, &LookupTodBHigh));
        // The gains are multiplied while still linear, which adds their decibels: 0.5 * 2 * 0.5 =
        // 0.5, or about -6 dB.
        m_outputValues.SetValue(base + 6, SplitTodB(limiter * makeupAndPost * ch.gain, &LookupTodBHigh));
    }
    m_outputValues.SetValue(OutLimiterGain, LookupTodBLow(limiter));
}
