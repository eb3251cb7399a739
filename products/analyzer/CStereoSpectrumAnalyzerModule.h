#pragma once

#include "core/CValueVector.h"
#include "params/CParamFunctionsCombination.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/TStereoPairModule.h"
#include "products/analyzer/CSpectrumAnalyzerModule.h"

#include <cstdint>

/**
 * Two mono analyzers, left on channel 0 and right on channel 1, with the same
 * 20 inputs, plus nine outputs and six curves that merge the channels: the
 * outputs average or take the minimum or maximum of the two sides, the
 * curves average or take the maximum of their dB values ("(LR)" outputs;
 * "Average ..." and "Max ..." curves). 27 outputs and 12 curves in all.
 */
class CStereoSpectrumAnalyzerModule : public TStereoPairModule<CSpectrumAnalyzerModule>
{
public:
    static constexpr int32_t kMonoOutputs = CSpectrumAnalyzerModule::OutputCount;
    static constexpr int32_t kMonoCurves = CSpectrumAnalyzerModule::CurveCount;
    static constexpr int32_t kOutputCount = 3 * kMonoOutputs;
    static constexpr int32_t kCurveCount = 4 * kMonoCurves;

    CStereoSpectrumAnalyzerModule();
    /** A copy of both sides, values and flags, with combinations bound to the copy's own curves. */
    CStereoSpectrumAnalyzerModule(const CStereoSpectrumAnalyzerModule& other);
    CStereoSpectrumAnalyzerModule& operator=(const CStereoSpectrumAnalyzerModule&) = delete;
    ~CStereoSpectrumAnalyzerModule() override = default;

    IDSPModule* Clone() const override { return new CStereoSpectrumAnalyzerModule(*this); }
    const IModuleInfo& GetDescription() const override;
    IParamInfoList& GetOutputParameters() override { return m_outputParameters; }
    const IParamInfoList& GetOutputParameters() const override { return m_outputParameters; }
    /** Audio thread: both sides, then the combined values. */
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_combinedValues; }
    ICurveInfoList& GetOutputCurves() override { return m_outputCurves; }
    const ICurveInfoList& GetOutputCurves() const override { return m_outputCurves; }
    /** Audio thread: both sides; a change on either side raises all six combined curves. */
    void UpdateCurves() override;
    ICurveFunctionList& GetCurveFunctions() override { return m_allCurveFunctions; }
    IChangeFlagList& GetCurveChangeFlags() override { return m_allChangeFlags; }

    static const IParamInfoList& GetOutputDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();

private:
    void BindCombinations();

    CCurveFunctionList m_allCurveFunctions;
    CValueVector m_combinedValues;
    CChangeFlagVector m_allChangeFlags;
    CParamFunctionsCombination m_combinations[2 * kMonoCurves];
};
