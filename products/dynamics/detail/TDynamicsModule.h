#pragma once

#include "core/CValueVector.h"
#include "params/CConstantParamFunction.h"
#include "params/CParamFunctionsComposition.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/LookupTodBLow.h"
#include "products/dynamics/CAffineParamFunction.h"
#include "products/dynamics/CJoinedParamFunctions.h"
#include "products/dynamics/detail/TDynamicsEngine.h"

#include <cmath>

/**
 * What the stereo and the mono dynamics modules share: the engine, parameter
 * intake, the processing forms, tail, reset and the published curves
 * ("Dynamics response", then one current response per channel). The derived
 * modules own their descriptions, programs, pins and output layout, and name
 * their processing variant.
 */
template <int32_t Channels> class TDynamicsModule : public CDSPModule
{
public:
    /** Audio thread (at block start) or set-up; no allocation. A source of the wrong length is ignored. */
    void SetParameters(const IConstValueArray& values) override { m_engine.SetParameters(values); }

    /** Audio thread; must not allocate or lock. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        m_engine.Process(inputs, outputs, count, sources, false);
    }

    /** Audio thread; must not allocate or lock. */
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override
    {
        m_engine.Process(inputs, outputs, count, sources, true);
    }

    /** Audio thread: a module that has processed since its last reset starts again from rest. */
    void SkipSamples(int32_t) override { m_engine.SkipSamples(); }
    int32_t GetTailSize() const override { return m_engine.GetTailSize(); }
    void ResetState() override { m_engine.ResetState(); }
    /** Not on the audio thread: sizes the RMS rings for the new rate (allocates when it changes). */
    void OnInitialize(const IConstValueArray&) override { m_engine.Initialize(m_sampleRate); }
    /**
     * Not on the audio thread (the effect prepares its blocks at resume, after
     * the parameters): the RMS rings also grow or shrink to the window set.
     */
    void SetMaxBlockSize(int32_t count) override
    {
        CDSPModule::SetMaxBlockSize(count);
        m_engine.PrepareRings();
    }

    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_curveFlags; }

    /**
     * Audio thread. The response to a steady level (with makeup and automatic gain),
     * and each channel's current one.
     */
    void UpdateCurves() override
    {
        const bool changed = m_engine.HasCoefficientsChanged();
        if (changed)
        {
            m_curveFlags.GetFlag(0).Set();
        }
        float offset = static_cast<float>(20.0 * std::log10(m_engine.GetRecord(0, DynMakeupGain)));
        if (m_engine.IsAutoGain())
        {
            offset -= m_engine.GetGainCurve().GetValue(0.0f);
        }
        m_makeupOffset.a = 1.0f;
        m_makeupOffset.b = offset;
        for (int32_t c = 0; c < Channels; ++c)
        {
            const float t = LookupTodBLow(m_engine.GetChannel(c).envelope);
            if (t != m_currentResponse[c].GetThreshold(0) || changed)
            {
                m_curveFlags.GetFlag(1 + c).Set();
            }
            m_currentResponse[c].SetThreshold(0, t);
        }
        m_engine.ClearCoefficientsChanged();
    }

    const TDynamicsEngine<Channels>& GetEngine() const { return m_engine; }

protected:
    TDynamicsModule(DynamicsVariant variant, int32_t outputCount)
        : m_engine(variant), m_outputValues(outputCount), m_curveFunctions(Channels + 1),
          m_curveFlags(Channels + 1)
    {
        ConnectCurveFunctions();
    }

    TDynamicsModule(const TDynamicsModule& other)
        : CDSPModule(other), m_engine(other.m_engine), m_outputValues(other.m_outputValues),
          m_makeupOffset(other.m_makeupOffset.a, other.m_makeupOffset.b), m_curveFunctions(Channels + 1),
          m_curveFlags(other.m_curveFlags)
    {
        ConnectCurveFunctions();
        for (int32_t c = 0; c < Channels; ++c)
        {
            m_currentResponse[c].SetThreshold(0, other.m_currentResponse[c].GetThreshold(0));
        }
    }

    /** dB of a linear level below 1 from the low table, from 1 up from `high`. */
    static float SplitTodB(float x, float (*high)(float)) { return x < 1.0f ? LookupTodBLow(x) : high(x); }

    TDynamicsEngine<Channels> m_engine;
    CValueVector m_outputValues;

private:
    void ConnectCurveFunctions()
    {
        m_staticResponse.SetAt(0, &m_engine.GetGainCurve());
        m_staticResponse.SetAt(1, &m_makeupOffset);
        m_curveFunctions.SetAt(0, &m_staticResponse);
        for (int32_t c = 0; c < Channels; ++c)
        {
            m_currentResponse[c].SetCount(2);
            m_currentResponse[c].SetAt(0, &m_staticResponse);
            m_currentResponse[c].SetAt(1, &m_belowGraph);
            m_currentResponse[c].SetThreshold(0, -60.0f);
            m_curveFunctions.SetAt(1 + c, &m_currentResponse[c]);
        }
    }

    CAffineParamFunction m_makeupOffset{0.0f, 0.0f};
    CConstantParamFunction m_belowGraph{-80.0f};
    CParamFunctionsComposition m_staticResponse{2, false};
    CJoinedParamFunctions m_currentResponse[Channels];
    CCurveFunctionList m_curveFunctions;
    CChangeFlagVector m_curveFlags;
};
