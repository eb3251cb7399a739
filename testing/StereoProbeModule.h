/*
 * Feeds tests a module whose traffic can be inspected from outside. SetParameters stores the
 * values it is handed, and Process copies the source vectors and the first input channel into
 * public fields before it writes that channel to the output. UpdateOutputs then derives the single
 * output value from the samples of the last Process call, so it has to run after Process for
 * GetOutputValues to show that block. Except for processCalls, which adds up, each call replaces
 * what the one before recorded.
 */
#pragma once

#include "core/CValueVector.h"
#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

#include <vector>

namespace dsptest
{
/**
 * A mono module with inputs "A", "B", "C" and one output value that passes
 * channel 0 through (times `gain`) and records what it received: its input
 * samples, the parameter values and the source vectors of the last block.
 */
class CStereoProbeModule : public CDSPModule
{
public:
    CStereoProbeModule()
    {
        // Static tables are built once, by the first probe, and serve later ones too. The arrays
        // must come before the lists that are made from them.
        static const CParamInfo s_inputs[3] = {CParamInfo("A", ParamTypeReal, 0.0f, 10.0f, 1.0f),
                                               CParamInfo("B", ParamTypeReal, 0.0f, 10.0f, 2.0f),
                                               CParamInfo("C", ParamTypeReal, 0.0f, 10.0f, 3.0f)};
        static const CParamInfo s_outputs[1] = {CParamInfo("Level", ParamTypeReal, 0.0f, 1.0f, 0.0f)};
        static const CParamInfoPtrList s_inputList(3, s_inputs);
        static const CParamInfoPtrList s_outputList(1, s_outputs);
        m_inputParameters.Assign(s_inputList);
        m_outputParameters.Assign(s_outputList);
    }

    // The copy takes along the gain, the call count and whatever was recorded so far.
    IDSPModule* Clone() const override { return new CStereoProbeModule(*this); }
    const IModuleInfo& GetDescription() const override
    {
        static const CModuleInfo s_info("Stereo Probe", "1", nullptr, nullptr);
        return s_info;
    }
    const IPinsInfo& GetPins() const override
    {
        static const CInputPinInfo s_input("Probe In", 1);
        static const COutputPinInfo s_output("Probe Out");
        static const IInputPinInfo* const s_inputs[1] = {&s_input};
        static const IOutputPinInfo* const s_outputs[1] = {&s_output};
        static const CPinsInfo s_pins(1, 1, s_inputs, s_outputs);
        return s_pins;
    }
    void SetParameters(const IConstValueArray& values) override
    {
        // Resizing to the incoming count drops values left from a longer earlier call.
        parameters.assign(values.GetCount(), 0.0f);
        for (int32_t i = 0; i < values.GetCount(); ++i)
        {
            parameters[i] = values.GetValue(i);
        }
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        ++processCalls;
        sourceVectors.clear();
        // Tells a null list from an empty one, since both leave sourceVectors empty.
        hadSources = sources != nullptr;
        for (int32_t k = 0; sources != nullptr && k < sources->GetCount(); ++k)
        {
            std::vector<float> vector;
            for (int32_t i = 0; i < sources->GetAt(k)->GetCount(); ++i)
            {
                vector.push_back(sources->GetAt(k)->GetValue(i));
            }
            sourceVectors.push_back(vector);
        }
        received.clear();
        // Without an input channel the call still counts and the sources stay recorded, but
        // received is empty and the output is left untouched.
        if (inputs.GetCount() < 1)
        {
            return;
        }
        const IAudioChannel& in = inputs.GetChannel(0);
        for (int32_t i = 0; i < count; ++i)
        {
            // The stride steps over samples in between: with a stride of 2, elements 0, 2 and 4
            // are read.
            received.push_back(in.GetData()[i * in.GetStride()]);
        }
        // The input is recorded by now, so a missing output loses nothing of it.
        if (outputs.GetCount() < 1 || outputs.GetChannel(0).GetData() == nullptr)
        {
            return;
        }
        IAudioChannel& out = outputs.GetChannel(0);
        for (int32_t i = 0; i < count; ++i)
        {
            // Reads from the recorded copy, so input and output may share one buffer.
            out.GetData()[i * out.GetStride()] = received[i] * gain;
        }
    }
    const IConstValueArray& GetOutputValues() const override { return m_level; }
    // The level is the last input sample before gain: with a gain of 0.5 and a last sample of 0.8,
    // the output gets 0.4 and the level 0.8. An empty block gives 0.
    void UpdateOutputs() override { m_level.SetValue(0, received.empty() ? 0.0f : received.back()); }

    void SetTail(int32_t tail) { m_tailSize = tail; }

    float gain = 1.0f;
    int32_t processCalls = 0;
    bool hadSources = false;
    std::vector<float> parameters;
    std::vector<float> received;
    std::vector<std::vector<float>> sourceVectors;

private:
    CValueVector m_level{1};
};
} // namespace dsptest
