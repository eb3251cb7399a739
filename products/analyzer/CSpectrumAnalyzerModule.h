#pragma once

#include "core/CValueVector.h"
#include "params/CEnvelopeTransformFunction.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CDSPModule.h"
#include "products/analyzer/CSpectrumAnalyzer.h"

#include <cstdint>

/**
 * The mono spectrum analyzer: feeds every input sample to its engine and
 * publishes the instant, peak-hold and average spectra as curves and the
 * centre, lowest and highest frequencies, their pitches and three transformed
 * pitches as outputs. It produces no audio (one input pin, no output pin):
 * the effect passes the host's audio through.
 *
 * Threads: Initialize (which prepares the engine for every setting at its
 * sample rate) off the audio thread; everything else on the audio thread,
 * allocation-free once initialised.
 */
class CSpectrumAnalyzerModule : public CDSPModule
{
public:
    enum EInput : int32_t
    {
        InputPrecision,
        InputSpeed,
        InputAttack,
        InputRelease,
        InputPeakReset,
        InputAbsThreshold,
        InputRelThreshold,
        InputSlope,
        InputOffset,
        InputResetPeak,
        InputResetAverage,
        InputCenterPitchReverse,
        InputCenterPitchAmount,
        InputCenterPitchOffset,
        InputMinPitchReverse,
        InputMinPitchAmount,
        InputMinPitchOffset,
        InputMaxPitchReverse,
        InputMaxPitchAmount,
        InputMaxPitchOffset,
        InputCount
    };
    enum EOutput : int32_t
    {
        OutputCenterFreq,
        OutputMinFreq,
        OutputMaxFreq,
        OutputCenterPitch,
        OutputMinPitch,
        OutputMaxPitch,
        OutputTransCenterPitch,
        OutputTransMinPitch,
        OutputTransMaxPitch,
        OutputCount
    };
    enum ECurve : int32_t
    {
        CurveInstant,
        CurvePeak,
        CurveAverage,
        CurveCount
    };
    /** The note number of 22000 Hz, rounded: the top of the pitch outputs. */
    static const int32_t kPitchMaximum;
    /** The highest frequency the curves show, in Hz. */
    static constexpr float kMaxFrequency = 22000.0f;

    CSpectrumAnalyzerModule();
    /**
     * Copies the base, the change flags, the output values and the reset
     * switches; the engine and the pitch transforms start afresh and are set
     * up by the next Initialize.
     */
    CSpectrumAnalyzerModule(const CSpectrumAnalyzerModule& other);
    CSpectrumAnalyzerModule& operator=(const CSpectrumAnalyzerModule&) = delete;
    ~CSpectrumAnalyzerModule() override = default;

    IDSPModule* Clone() const override { return new CSpectrumAnalyzerModule(*this); }
    const IModuleInfo& GetDescription() const override;
    /** Audio thread (or under the effect's lock). Does nothing before the sample rate is known. */
    void SetParameters(const IConstValueArray& values) override;
    const IPinsInfo& GetPins() const override;
    /** Audio thread: pushes input channel 0 into the engine; the outputs are not written. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    int32_t GetTailSize() const override { return m_engine.GetTailSize(); }
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_changeFlags; }
    /** Off the audio thread: sets the pitch transforms' range and prepares the engine for this rate. */
    void OnInitialize(const IConstValueArray& setupValues) override;
    void ResetState() override { m_engine.ResetState(); }

    const CSpectrumAnalyzer& GetEngine() const { return m_engine; }
    const CEnvelopeTransformFunction& GetPitchTransform(int32_t index) const
    {
        return m_pitchTransforms[index];
    }

    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();
    /** The note number of `frequency` (12 log2(f / 440) + 69), limited to 0 .. kPitchMaximum. */
    static float Pitch(float frequency);

private:
    void BindCurves();

    CSpectrumAnalyzer m_engine;
    CCurveFunctionList m_curveFunctions;
    CChangeFlagVector m_changeFlags;
    CValueVector m_outputValues;
    bool m_resetAverage = false;
    bool m_resetPeak = false;
    CEnvelopeTransformFunction m_pitchTransforms[3];
};
