/*
 * Turns frequency, bandwidth and gain into one peak section: ConvertInto maps the parameter values
 * to a Set, and Design passes that Set to CBiquadDesign::Peak.
 */
#include "plugin/dsp/filters/CPeakFilter.h"

#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/SourceValue.h"
#include "plugin/dsp/filters/detail/CBiquadDesign.h"
#include "plugin/dsp/filters/detail/FilterConversions.h"

CPeakFilter::CPeakFilter()
{
    m_inputParameters.Assign(GetParameterDescriptions());
}

const IModuleInfo& CPeakFilter::GetDescription() const
{
    static const CModuleInfo s_info("Peak Filter", "1.0", "Torvane Audio", "");
    return s_info;
}

const IParamInfoList& CPeakFilter::GetParameterDescriptions()
{
    // The order fixes the indices 0, 1 and 2 that ConvertInto reads; a moved entry would be
    // converted as another quantity.
    static const CParamInfo s_parameters[3] = {
        CParamInfo("Frequency", ParamTypeReal, 20.0f, 16000.0f, 500.0f, "Hz", ""),
        CParamInfo("Bandwidth", ParamTypeReal, 0.01f, 5.0f, 1.0f, "Octave", ""),
        CParamInfo("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", ""),
    };
    static const CParamInfoPtrList s_list(3, s_parameters);
    return s_list;
}

void CPeakFilter::ConvertInto(const IConstValueArray& values, Set& set) const
{
    set.w0 = FrequencyToW0(SourceValue(values, 0), m_invSampleRate);
    set.h = SourceValue(values, 1) * 0.5f;
    // Decibels that add become factors that multiply, as PeakFilterValues::Advance needs: a step
    // of 0 dB gives 1, +40 dB gives 10.
    set.a = DecibelsToFactor(SourceValue(values, 2), 0.5);
}

void CPeakFilter::Design(CBiquadSection& section, const Set& set)
{
    CBiquadDesign::Peak(section, set.w0, set.h, set.a);
}
