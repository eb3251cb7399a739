#pragma once

#include "core/CJoinedValueList.h"
#include "plugin/dsp/CJoinedChangeFlagList.h"
#include "plugin/dsp/CJoinedCurveFunctionList.h"
#include "plugin/dsp/CJoinedParamInfoList.h"
#include "products/older/CPeakMeterModule.h"
#include "products/older/CRMSMeterModule.h"

#include <cstdint>

/**
 * A peak meter and an RMS meter on the same input, seen as one module: the
 * peak meter's inputs, outputs and curves first, then the RMS meter's (13
 * inputs, 8 outputs, 4 curves). No setup parameters of its own: both meters
 * take their setup defaults.
 */
class CVUMeterModule : public CDSPModule
{
public:
    CVUMeterModule();
    /** Copies both meters; the joined views look at the copy's meters. */
    CVUMeterModule(const CVUMeterModule& other);
    ~CVUMeterModule() override = default;

    IDSPModule* Clone() const override { return new CVUMeterModule(*this); }
    const IModuleInfo& GetDescription() const override;
    /** Both meters (peak first) with their own setup defaults. */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override;
    IParamInfoList& GetInputParameters() override { return m_inputs; }
    const IParamInfoList& GetInputParameters() const override { return m_inputs; }
    /** Values 0..7 to the peak meter, 8..12 to the RMS meter. */
    void SetParameters(const IConstValueArray& values) override;
    const IPinsInfo& GetPins() const override { return m_peak.GetPins(); }
    /** Audio thread: both meters on the same input; nothing is written. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override
    {
        Process(inputs, outputs, count, sources);
    }
    void SkipSamples(int32_t count) override;
    /** The longer of the two tails. */
    int32_t GetTailSize() const override;
    IParamInfoList& GetOutputParameters() override { return m_outputs; }
    const IParamInfoList& GetOutputParameters() const override { return m_outputs; }
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_curveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_changeFlags; }

    CPeakMeterModule& GetPeakMeter() { return m_peak; }
    const CPeakMeterModule& GetPeakMeter() const { return m_peak; }
    CRMSMeterModule& GetRMSMeter() { return m_rms; }
    const CRMSMeterModule& GetRMSMeter() const { return m_rms; }

    static const ICurveInfoList& GetCurveDescriptions();

private:
    CPeakMeterModule m_peak;
    CRMSMeterModule m_rms;
    CJoinedParamInfoList m_inputs;
    CJoinedParamInfoList m_outputs;
    CJoinedValueList m_outputValues;
    CJoinedCurveFunctionList m_curveFunctions;
    CJoinedChangeFlagList m_changeFlags;
};
