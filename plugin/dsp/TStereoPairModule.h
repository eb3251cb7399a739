#pragma once

#include "core/CJoinedValueList.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/CJoinedChangeFlagList.h"
#include "plugin/dsp/CJoinedCurveFunctionList.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStereoCurveInfoVector.h"
#include "plugin/dsp/CStereoParamInfoVector.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/detail/StereoPins.h"

#include <cstdint>

/**
 * Two mono modules M side by side: the left one on channel 0, the right one
 * on channel 1, both with the same parameters. Outputs and curves are M's
 * twice, named with " (L)" and then " (R)"; the joined output values, curve
 * functions and change flags are views onto the two modules, valid from
 * construction (a copy's views look at the copy's modules).
 *
 * M must be copy-constructible and default-constructible.
 */
template <class M> class TStereoPairModule : public CDSPModule
{
public:
    TStereoPairModule()
        : m_outputValues(m_left.GetOutputValues(), m_right.GetOutputValues()),
          m_curveFunctions(m_left.GetCurveFunctions(), m_right.GetCurveFunctions()),
          m_changeFlags(m_left.GetCurveChangeFlags(), m_right.GetCurveChangeFlags())
    {
        BuildJoinedLists();
    }
    /** Copies both modules and all lists; the joined views look at the copy's modules. */
    TStereoPairModule(const TStereoPairModule& other)
        : CDSPModule(other), m_left(other.m_left), m_right(other.m_right), m_outputs(other.m_outputs),
          m_curves(other.m_curves), m_outputValues(m_left.GetOutputValues(), m_right.GetOutputValues()),
          m_curveFunctions(m_left.GetCurveFunctions(), m_right.GetCurveFunctions()),
          m_changeFlags(m_left.GetCurveChangeFlags(), m_right.GetCurveChangeFlags())
    {
    }
    ~TStereoPairModule() override = default;

    IDSPModule* Clone() const override { return new TStereoPairModule(*this); }
    const IModuleInfo& GetDescription() const override { return m_left.GetDescription(); }
    IParamInfoList& GetSetupParameters() override { return m_left.GetSetupParameters(); }
    const IParamInfoList& GetSetupParameters() const override { return m_left.GetSetupParameters(); }

    /** Both modules with the same arguments. */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override
    {
        m_sampleRate = sampleRate;
        m_left.Initialize(sampleRate, setupValues, applyInputDefaults);
        m_right.Initialize(sampleRate, setupValues, applyInputDefaults);
        JoinViews();
    }
    void Release() override
    {
        m_left.Release();
        m_right.Release();
    }
    /** Both sides and the accumulating forms' scratch. */
    void SetMaxBlockSize(int32_t count) override
    {
        CDSPModule::SetMaxBlockSize(count);
        m_left.SetMaxBlockSize(count);
        m_right.SetMaxBlockSize(count);
    }
    /** The left module's list: both sides share every parameter. */
    IParamInfoList& GetInputParameters() override { return m_left.GetInputParameters(); }
    const IParamInfoList& GetInputParameters() const override { return m_left.GetInputParameters(); }
    void SetParameters(const IConstValueArray& values) override
    {
        m_left.SetParameters(values);
        m_right.SetParameters(values);
    }
    const IPresetList& GetPresets() const override { return m_left.GetPresets(); }
    /** Twice M's inputs and outputs. */
    const IPinsInfo& GetPins() const override
    {
        static const CPinsInfo s_pins = MakeDoubledPins(m_left.GetPins());
        return s_pins;
    }

    /** Left on channel 0, right on channel 1, with the same sources. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        ProcessSide(m_left, 0, inputs, outputs, count, sources);
        ProcessSide(m_right, 1, inputs, outputs, count, sources);
    }
    /** Each side on its channel of the outputs; true when either side computed its outputs. */
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override
    {
        const bool left = ProcessSilenceSide(m_left, 0, outputs, count, sources);
        const bool right = ProcessSilenceSide(m_right, 1, outputs, count, sources);
        return left || right;
    }
    void SkipSamples(int32_t count) override
    {
        m_left.SkipSamples(count);
        m_right.SkipSamples(count);
    }
    int32_t GetTailSize() const override
    {
        const int32_t left = m_left.GetTailSize();
        const int32_t right = m_right.GetTailSize();
        return left > right ? left : right;
    }
    int32_t GetLatency() const override
    {
        const int32_t left = m_left.GetLatency();
        const int32_t right = m_right.GetLatency();
        return left > right ? left : right;
    }
    void ResetSilenceCounter() override
    {
        m_left.ResetSilenceCounter();
        m_right.ResetSilenceCounter();
    }
    IParamInfoList& GetOutputParameters() override { return m_outputs; }
    const IParamInfoList& GetOutputParameters() const override { return m_outputs; }
    /** Both modules, then the joined views follow their current vectors and lists. */
    void UpdateOutputs() override
    {
        m_left.UpdateOutputs();
        m_right.UpdateOutputs();
        JoinViews();
    }
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    ICurveInfoList& GetOutputCurves() override { return m_curves; }
    const ICurveInfoList& GetOutputCurves() const override { return m_curves; }
    void UpdateCurves() override
    {
        m_left.UpdateCurves();
        m_right.UpdateCurves();
    }
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_changeFlags; }

    M& GetLeft() { return m_left; }
    const M& GetLeft() const { return m_left; }
    M& GetRight() { return m_right; }
    const M& GetRight() const { return m_right; }

protected:
    /** Runs `side` on channel `index` of each list (an empty list where that channel does not exist). */
    static void ProcessSide(M& side, int32_t index, const IAudioChannelList& inputs,
                            IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources)
    {
        // The input view is handed on read-only; the cast only satisfies the list's constructor.
        const CSingleChannelList in(
            index < inputs.GetCount() ? const_cast<IAudioChannel*>(&inputs.GetChannel(index)) : nullptr,
            false);
        CSingleChannelList out(index < outputs.GetCount() ? &outputs.GetChannel(index) : nullptr, false);
        side.Process(in, out, count, sources);
    }
    static bool ProcessSilenceSide(M& side, int32_t index, IAudioChannelList& outputs, int32_t count,
                                   const IValueVectorList* sources)
    {
        CSingleChannelList out(index < outputs.GetCount() ? &outputs.GetChannel(index) : nullptr, false);
        return side.ProcessSilence(out, count, sources);
    }

    M m_left;
    M m_right;

private:
    void BuildJoinedLists()
    {
        m_outputs.Build(m_left.GetOutputParameters(), 0, -1);
        m_curves.Build(m_left.GetOutputCurves());
    }
    void JoinViews()
    {
        m_outputValues.Join(m_left.GetOutputValues(), m_right.GetOutputValues());
        m_curveFunctions.Join(m_left.GetCurveFunctions(), m_right.GetCurveFunctions());
        m_changeFlags.Join(m_left.GetCurveChangeFlags(), m_right.GetCurveChangeFlags());
    }

    CStereoParamInfoVector m_outputs;
    CStereoCurveInfoVector m_curves;
    CJoinedValueList m_outputValues;
    CJoinedCurveFunctionList m_curveFunctions;
    CJoinedChangeFlagList m_changeFlags;
};
