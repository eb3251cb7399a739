#pragma once

#include "params/CParamFunctionsComposition.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/filters/CBiquadGain.h"
#include "plugin/dsp/filters/CBiquadPhaseShift.h"
#include "plugin/dsp/filters/CBiquadSection.h"

/**
 * A module that filters one channel through one second-order section and
 * publishes its frequency response as three curves: linear gain, gain in dB
 * and phase. The curve functions follow the coefficients only in
 * UpdateCurves, so a reader never sees a half-updated response. The derived
 * filters design the coefficients and set the coefficients-changed flag.
 */
class CBiquadFilterModule : public CDSPModule
{
public:
    CBiquadFilterModule();
    /** Copies the section, 1/sample rate and both responses; builds its own dB function and curve list. */
    CBiquadFilterModule(const CBiquadFilterModule& other);
    ~CBiquadFilterModule() override = default;

    /**
     * The base part, the section (coefficients and state) and both responses'
     * values; the own 1/sample rate, coefficients-changed flag and change
     * flags keep their values.
     */
    void Assign(const CBiquadFilterModule& other);

    /** One input "In" and one output "Out". */
    const IPinsInfo& GetPins() const override;
    /** When count > 0 the section restarts from rest. */
    void SkipSamples(int32_t count) override;
    /** When the coefficients changed, copies them into the responses and raises the flags of changed curves.
     */
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_changeFlags; }
    /** Stores 1 / sample rate (0 without a rate) in the module and both responses. */
    void OnInitialize(const IConstValueArray& setupValues) override;
    void ResetState() override { m_section.ResetState(); }

    /** How the section flushes its state; copies keep the rule. */
    void SetFlushRule(CBiquadSection::EFlushRule rule) { m_section.SetFlushRule(rule); }
    const CBiquadSection& GetSection() const { return m_section; }
    /** The section itself, for a cascade that runs it together with others. */
    CBiquadSection& GetSection() { return m_section; }
    const CBiquadGain& GetGainFunction() const { return m_gain; }

protected:
    /** The three curve descriptions shared by every filter: gain, gain in dB, phase. */
    static const ICurveInfoList& GetCurveDescriptions();

    CBiquadSection m_section;
    double m_invSampleRate = 0.0;
    CBiquadGain m_gain;
    CParamFunctionsComposition m_decibel{2, false};
    CBiquadPhaseShift m_phase;
    bool m_coefficientsChanged = false;
    CChangeFlagVector m_changeFlags{3};
    CCurveFunctionList m_curveFunctions{3};

private:
    void LinkCurveFunctions();
};
