#pragma once

#include "core/CValueVector.h"
#include "params/CEnvelopeTransformFunction.h"
#include "params/CParamFunctionsComposition.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CDSPModule.h"
#include "products/older/CLevelHistory.h"

#include <cstdint>

/**
 * What the peak and RMS meter modules share: one input "In" and no output
 * (the audio passes by unchanged), the level outputs, the 64-bit sample
 * counter, and two curves: the level over the last eight seconds (a
 * CLevelHistory recorded at every curve update) and the same history seen
 * through the level transform (reverse, amount, offset over -60..0 dB).
 *
 * Output 0 is the level and output 1 the transformed level in every meter.
 */
class CLevelMeterModule : public CDSPModule
{
public:
    /** The range of the levels in dB. */
    static constexpr float kFloordB = -60.0f;
    static constexpr float kCeilingdB = 0.0f;
    static constexpr double kHistorySeconds = 8.0;

    /** A sample rate that is not a positive finite number leaves the meter idle (as at rate 0). */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override;
    const IPinsInfo& GetPins() const override;
    /** Nothing is written, so adding is measuring. */
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override
    {
        Process(inputs, outputs, count, sources);
    }
    void SkipSamples(int32_t count) override { m_sampleCounter += count > 0 ? count : 0; }
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    /** Records the level at the sample counter and raises the flags of the curves that changed. */
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_changeFlags; }

    /** The level in dB now (-60..0). */
    virtual float GetLevel() const = 0;

    int64_t GetSampleCounter() const { return m_sampleCounter; }
    const CLevelHistory& GetHistory() const { return m_history; }
    const CEnvelopeTransformFunction& GetTransform() const { return m_transform; }

    /** A curve copier for CLevelHistory (for RegisterFunctionValueCopier): allocation-free publishing. */
    static bool CopyHistory(IParamFunction& target, const IParamFunction& source);

protected:
    explicit CLevelMeterModule(int32_t outputCount);
    /** Copies the state; the curve functions are wired to the copy's own history and transform. */
    CLevelMeterModule(const CLevelMeterModule& other);

    /** The history's rate and length for the current sample rate (the length in whole samples). */
    void SetUpHistory(int64_t lengthSamples);
    /** The history reads as holding nothing recent. */
    void ForgetHistory() { m_history.ShiftTimes(m_history.GetLength()); }
    void SetTransform(bool reverse, float amount, float offset);
    /** The parameter's value from `values`, within its description's range; its default when not a number.
     */
    float InputValue(const IConstValueArray& values, int32_t index) const;
    /** The first vector of the sources, or null when none was given. */
    static const IConstValueArray* FirstSource(const IValueVectorList* sources);

    CValueVector m_outputValues;
    int64_t m_sampleCounter = 0;
    bool m_parametersChanged = false;

private:
    void WireCurves();

    CChangeFlagVector m_changeFlags{2};
    CLevelHistory m_history;
    CEnvelopeTransformFunction m_transform;
    CParamFunctionsComposition m_transformed{2, false};
    CCurveFunctionList m_curveFunctions{2};
};
