/*
 * Describes a low pass with one frequency parameter and turns its value into section coefficients
 * in two steps: ConvertInto fills the working set, then Design reads only that set.
 */
#include "plugin/dsp/filters/CLowPassFilter.h"

#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/SourceValue.h"
#include "plugin/dsp/filters/detail/CBiquadDesign.h"
#include "plugin/dsp/filters/detail/FilterConversions.h"

CLowPassFilter::CLowPassFilter()
{
    m_inputParameters.Assign(GetParameterDescriptions());
}

const IModuleInfo& CLowPassFilter::GetDescription() const
{
    static const CModuleInfo s_info("Low Pass Filter", "1.0", "Torvane Audio", "");
    return s_info;
}

const IParamInfoList& CLowPassFilter::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[1] = {
        CParamInfo("Frequency", ParamTypeReal, 10.0f, 22000.0f, 500.0f, "Hz", ""),
    };
    // The list is built from s_parameters, so it has to be declared after it.
    static const CParamInfoPtrList s_list(1, s_parameters);
    return s_list;
}

void CLowPassFilter::ConvertInto(const IConstValueArray& values, Set& set) const
{
    // Index 0 is Frequency's place in s_parameters. The sample rate enters here, so a new rate
    // needs a fresh conversion.
    set.w0 = FrequencyToW0(SourceValue(values, 0), m_invSampleRate);
}

void CLowPassFilter::Design(CBiquadSection& section, const Set& set)
{
    CBiquadDesign::LowPass(section, set.w0);
}
