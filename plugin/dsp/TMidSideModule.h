#pragma once

#include "core/CValueVectorSet.h"
#include "core/CValueVectorSlice.h"
#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CAccumulationBuffer.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CJoinedParamInfoList.h"
#include "plugin/dsp/CMidSideCurveInfoVector.h"
#include "plugin/dsp/CMidSideParamInfoVector.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/MidSideBlocks.h"

#include <cstdint>

/**
 * Runs a two-channel module T (per-channel names with "(L)" and "(R)") in
 * mid/side: the stereo input is encoded to mid (T's channel 0) and side (T's
 * channel 1), T processes them, and its output is decoded back to left and
 * right in place. Input 0 is "Center" (-100..100 %), which moves the encoding
 * axis; T's inputs follow. Everything else is T's, with "(L)" and "(R)" shown
 * as "(M)" and "(S)".
 *
 * With centre c (Center / 100):
 *   M = ((1 + c) R + (1 - c) L) / 2,  S = ((1 + c) L - (1 - c) R) / 2,
 *   L = ((1 + c) S + (1 - c) M) / (1 + c^2),  R = ((1 + c) M - (1 - c) S) / (1 + c^2),
 * so decoding is the exact inverse of encoding for the same c. A moving
 * "Center" is followed sample by sample in both directions.
 */
template <class T> class TMidSideModule : public IDSPModule
{
public:
    TMidSideModule() : m_inputList(m_centerList, m_inputs), m_centerList(1, &CenterDescription())
    {
        RelabelLists();
        m_workBuffer.Resize(2);
    }
    /** Copies the inner module; the lists, the "Center" list and the work buffer are built afresh. */
    TMidSideModule(const TMidSideModule& other)
        : IDSPModule(), m_inner(other.m_inner), m_inputList(m_centerList, m_inputs),
          m_centerList(1, &CenterDescription()), m_center(other.m_center), m_centerStep(other.m_centerStep),
          m_centerCurve(other.m_centerCurve)
    {
        RelabelLists();
        m_workBuffer.Resize(2);
    }
    TMidSideModule& operator=(const TMidSideModule&) = delete;
    ~TMidSideModule() override = default;

    IDSPModule* Clone() const override { return new TMidSideModule(*this); }
    const IModuleInfo& GetDescription() const override { return m_inner.GetDescription(); }
    IParamInfoList& GetSetupParameters() override { return m_inner.GetSetupParameters(); }
    const IParamInfoList& GetSetupParameters() const override { return m_inner.GetSetupParameters(); }
    /**
     * Forwards to the inner module; with the input defaults the centre returns
     * to "Center"'s default as well. The relabelled lists stay as the
     * constructor built them (the inner module's lists never change): hosts
     * and the model layer read them on other threads while a host resumes.
     */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override
    {
        m_inner.Initialize(sampleRate, setupValues, applyInputDefaults);
        if (applyInputDefaults)
        {
            SetCenter(CenterDescription().GetDefault());
        }
    }
    void Release() override
    {
        for (int32_t i = 0; i < m_workBuffer.GetCount(); ++i)
        {
            m_workBuffer.GetBuffer(i).Resize(0, true);
        }
        m_inner.Release();
    }
    /** "Center", then the inner module's inputs relabelled. */
    IParamInfoList& GetInputParameters() override { return m_inputList; }
    const IParamInfoList& GetInputParameters() const override { return m_inputList; }
    /** Value 0 sets the centre; the inner module receives values 1.. . */
    void SetParameters(const IConstValueArray& values) override
    {
        const int32_t count = values.GetCount();
        m_inner.SetParameters(CValueVectorSlice(&values, 1, count - 1));
        if (count > 0)
        {
            SetCenter(values.GetValue(0));
        }
    }
    const IPresetList& GetPresets() const override { return m_inner.GetPresets(); }
    const IPinsInfo& GetPins() const override { return m_inner.GetPins(); }

    /**
     * Encodes, runs the inner module, decodes. Does nothing when the lists hold
     * fewer channels than the inner module's pins. Audio thread: allocates
     * nothing for blocks up to the size given to SetMaxBlockSize.
     */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        const IPinsInfo& pins = m_inner.GetPins();
        if (inputs.GetCount() < pins.GetInputCount() || outputs.GetCount() < pins.GetOutputCount())
        {
            return;
        }
        for (int32_t i = 0; i < m_workBuffer.GetCount(); ++i)
        {
            m_workBuffer.GetBuffer(i).Resize(count);
        }
        if (pins.GetInputCount() > 0)
        {
            EncodeMidSide(m_workBuffer, inputs, count, sources);
        }
        m_inner.Process(m_workBuffer, outputs, count, BuildInnerSources(sources));
        if (pins.GetOutputCount() > 0)
        {
            DecodeMidSide(outputs, count, sources);
        }
    }
    /** The inner module on silence, its output decoded; false (outputs untouched) on a channel shortfall. */
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override
    {
        const IPinsInfo& pins = m_inner.GetPins();
        if (outputs.GetCount() < pins.GetOutputCount())
        {
            return false;
        }
        const bool computed = m_inner.ProcessSilence(outputs, count, BuildInnerSources(sources));
        if (pins.GetOutputCount() > 0)
        {
            DecodeMidSide(outputs, count, sources);
        }
        return computed;
    }
    /**
     * The inner module's size, the encoding buffer, the inner sources at their
     * largest (three vectors of the inner input count) and the scratch of the
     * accumulating forms for the two outputs.
     */
    void SetMaxBlockSize(int32_t count) override
    {
        count = count > 1 ? count : 1;
        m_inner.SetMaxBlockSize(count);
        for (int32_t i = 0; i < m_workBuffer.GetCount(); ++i)
        {
            CAudioChannelBuffer& buffer = m_workBuffer.GetBuffer(i);
            const int32_t size = buffer.GetLength();
            buffer.Resize(count);
            buffer.Resize(size);
        }
        const int32_t vectorCount = m_innerSources.GetCount();
        m_innerSources.Resize(3);
        m_innerSources.ResizeAll(m_inner.GetInputParameters().GetCount());
        m_innerSources.Resize(vectorCount);
        m_accumulation.Prepare(m_inner.GetPins().GetOutputCount(), count);
    }
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override
    {
        m_accumulation.Accumulate(outputs, count,
                                  [&](IAudioChannelList& scratch)
                                  {
                                      Process(inputs, scratch, count, sources);
                                      return true;
                                  });
    }
    bool ProcessSilenceAccumulating(IAudioChannelList& outputs, int32_t count,
                                    const IValueVectorList* sources) override
    {
        return m_accumulation.Accumulate(outputs, count,
                                         [&](IAudioChannelList& scratch)
                                         { return ProcessSilence(scratch, count, sources); });
    }
    void SkipSamples(int32_t count) override { m_inner.SkipSamples(count); }
    int32_t GetTailSize() const override { return m_inner.GetTailSize(); }
    int32_t GetLatency() const override { return m_inner.GetLatency(); }
    /** No held form of its own: the caller runs Process. */
    bool ProcessHeld(const float* const*, int32_t, float* const*, int32_t, int32_t) override { return false; }
    void ResetSilenceCounter() override { m_inner.ResetSilenceCounter(); }
    IParamInfoList& GetOutputParameters() override { return m_outputs; }
    const IParamInfoList& GetOutputParameters() const override { return m_outputs; }
    void UpdateOutputs() override { m_inner.UpdateOutputs(); }
    const IConstValueArray& GetOutputValues() const override { return m_inner.GetOutputValues(); }
    ICurveInfoList& GetOutputCurves() override { return m_curves; }
    const ICurveInfoList& GetOutputCurves() const override { return m_curves; }
    void UpdateCurves() override { m_inner.UpdateCurves(); }
    ICurveFunctionList& GetCurveFunctions() override { return m_inner.GetCurveFunctions(); }
    IChangeFlagList& GetCurveChangeFlags() override { return m_inner.GetCurveChangeFlags(); }

    /**
     * Left (input channel 0) and right (channel 1) to mid (work channel 0) and
     * side (work channel 1), following the centre trajectory of `sources`.
     * The work buffer holds two channels of at least `count` samples.
     */
    void EncodeMidSide(IAudioChannelList& work, const IAudioChannelArray& inputs, int32_t count,
                       const IValueVectorList* sources)
    {
        const IAudioChannel& leftIn = inputs.GetChannel(0);
        const IAudioChannel& rightIn = inputs.GetChannel(1);
        IAudioChannel& midOut = work.GetChannel(0);
        IAudioChannel& sideOut = work.GetChannel(1);
        const float* l = leftIn.GetData();
        const float* r = rightIn.GetData();
        float* m = midOut.GetData();
        float* s = sideOut.GetData();
        if (l == nullptr || r == nullptr || m == nullptr || s == nullptr)
        {
            return;
        }
        const int32_t ls = leftIn.GetStride();
        const int32_t rs = rightIn.GetStride();
        const int32_t ms = midOut.GetStride();
        const int32_t ss = sideOut.GetStride();
        CCenterWalk walk(*this, sources);
        if (!walk.IsMoving() && ls == 1 && rs == 1 && ms == 1 && ss == 1)
        {
            // A still centre: the factors once, the block in the widest vectors the processor offers.
            const double c = walk.Get();
            midside::EncodeStill(l, r, m, s, count, 1.0 + c, 1.0 - c);
            walk.Store(*this);
            return;
        }
        for (int32_t j = 0; j < count; ++j)
        {
            const double c = walk.Get();
            const double left = l[j * ls];
            const double right = r[j * rs];
            m[j * ms] = static_cast<float>(((1.0 + c) * right + (1.0 - c) * left) * 0.5);
            s[j * ss] = static_cast<float>(((1.0 + c) * left - (1.0 - c) * right) * 0.5);
            walk.Advance();
        }
        walk.Store(*this);
    }
    /** Mid (channel 0) and side (channel 1) of `outputs` back to left and right, in place. */
    void DecodeMidSide(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources)
    {
        IAudioChannel& first = outputs.GetChannel(0);
        IAudioChannel& second = outputs.GetChannel(1);
        float* a = first.GetData();
        float* b = second.GetData();
        if (a == nullptr || b == nullptr)
        {
            return;
        }
        const int32_t as = first.GetStride();
        const int32_t bs = second.GetStride();
        CCenterWalk walk(*this, sources);
        if (!walk.IsMoving() && as == 1 && bs == 1)
        {
            const double c = walk.Get();
            midside::DecodeStill(a, b, count, 1.0 / (c * c + 1.0), 1.0 + c, 1.0 - c);
            walk.Store(*this);
            return;
        }
        for (int32_t j = 0; j < count; ++j)
        {
            const double c = walk.Get();
            const double k = 1.0 / (c * c + 1.0);
            const double mid = a[j * as];
            const double side = b[j * bs];
            a[j * as] = static_cast<float>(k * ((1.0 + c) * side + (1.0 - c) * mid));
            b[j * bs] = static_cast<float>(k * ((1.0 + c) * mid - (1.0 - c) * side));
            walk.Advance();
        }
        walk.Store(*this);
    }

    /** The current centre, -1..1. */
    float GetCenter() const { return m_center; }
    T& GetInner() { return m_inner; }
    const T& GetInner() const { return m_inner; }

    /** The "Center" description shared by every instance. */
    static const CParamInfo& CenterDescription()
    {
        static const CParamInfo s_center("Center", ParamTypeReal, -100.0f, 100.0f, 0.0f, "%",
                                         "Defines the Center of Mid/Side conversion");
        return s_center;
    }

protected:
    /**
     * Values 1.. of every source vector, trailing all-zero vectors dropped, so a
     * block in which only "Center" moves hands the inner module one vector.
     */
    const IValueVectorList* BuildInnerSources(const IValueVectorList* sources)
    {
        m_innerSources.Resize(0);
        if (sources != nullptr && sources->GetCount() > 0)
        {
            const IConstValueArray* first = sources->GetAt(0);
            const int32_t count = first != nullptr ? first->GetCount() - 1 : 0;
            m_innerSources.CopyWindow(count > 0 ? count : 0, sources, 1);
            m_innerSources.TrimZeroVectors();
        }
        return &m_innerSources;
    }

    T m_inner;

private:
    /**
     * The centre trajectory of one block: c, dc and ddc from "Center" of the
     * first three source vectors (x 0.01), the stored state without sources.
     * After each sample with moving sources: dc += ddc (three vectors), c += dc.
     */
    class CCenterWalk
    {
    public:
        CCenterWalk(const TMidSideModule& owner, const IValueVectorList* sources)
            : m_c(owner.m_center), m_dc(owner.m_centerStep), m_ddc(owner.m_centerCurve)
        {
            m_n = sources != nullptr ? sources->GetCount() : 0;
            if (m_n > 3)
            {
                m_n = 3;
            }
            float* states[3] = {&m_c, &m_dc, &m_ddc};
            for (int32_t k = 0; k < m_n; ++k)
            {
                const IConstValueArray* vector = sources->GetAt(k);
                *states[k] = vector != nullptr && vector->GetCount() > 0 ? vector->GetValue(0) * 0.01f : 0.0f;
            }
        }
        double Get() const { return m_c; }
        /** False when the centre stays where it is for the whole block (Advance changes nothing). */
        bool IsMoving() const { return m_n > 1; }
        void Advance()
        {
            if (m_n > 1)
            {
                if (m_n == 3)
                {
                    m_dc += m_ddc;
                }
                m_c += m_dc;
            }
        }
        void Store(TMidSideModule& owner) const
        {
            owner.m_center = m_c;
            owner.m_centerStep = m_dc;
            owner.m_centerCurve = m_ddc;
        }

    private:
        float m_c;
        float m_dc;
        float m_ddc;
        int32_t m_n = 0;
    };

    void SetCenter(float value)
    {
        m_center = value * 0.01f;
        m_centerStep = 0.0f;
        m_centerCurve = 0.0f;
    }
    void RelabelLists()
    {
        m_inputs.Assign(m_inner.GetInputParameters());
        m_outputs.Assign(m_inner.GetOutputParameters());
        m_curves.Assign(m_inner.GetOutputCurves());
    }
    CMidSideParamInfoVector m_inputs;
    CMidSideParamInfoVector m_outputs;
    CMidSideCurveInfoVector m_curves;
    CJoinedParamInfoList m_inputList;
    CParamInfoPtrList m_centerList;
    CValueVectorSet m_innerSources;
    float m_center = 0.0f;
    float m_centerStep = 0.0f;
    float m_centerCurve = 0.0f;
    CAudioChannelSet m_workBuffer;
    CAccumulationBuffer m_accumulation;
};
