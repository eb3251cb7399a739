/*
 * Describes a low shelf with frequency and gain parameters and turns their values into section
 * coefficients: ConvertInto fills the working set, and Design then works from that set alone,
 * without the parameters or the sample rate.
 */
#include "plugin/dsp/filters/CLowShelfFilter.h"

#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/SourceValue.h"
#include "plugin/dsp/filters/detail/CBiquadDesign.h"
#include "plugin/dsp/filters/detail/FilterConversions.h"

CLowShelfFilter::CLowShelfFilter()
{
    m_inputParameters.Assign(GetParameterDescriptions());
}

const IModuleInfo& CLowShelfFilter::GetDescription() const
{
    static const CModuleInfo s_info("Low Shelf Filter", "1.0", "Torvane Audio", "");
    return s_info;
}

const IParamInfoList& CLowShelfFilter::GetParameterDescriptions()
{
    // The order here is a contract with ConvertInto, which reads Frequency at index 0 and Gain at
    // index 1.
    static const CParamInfo s_parameters[2] = {
        CParamInfo("Frequency", ParamTypeReal, 10.0f, 22000.0f, 500.0f, "Hz", ""),
        CParamInfo("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", ""),
    };
    // The count must match the array's length.
    static const CParamInfoPtrList s_list(2, s_parameters);
    return s_list;
}

void CLowShelfFilter::ConvertInto(const IConstValueArray& values, Set& set) const
{
    set.w0 = FrequencyToW0(SourceValue(values, 0), m_invSampleRate);
    set.r = DecibelsToFactor(SourceValue(values, 1), 0.25);
}

void CLowShelfFilter::Design(CBiquadSection& section, const Set& set)
{
    CBiquadDesign::LowShelf(section, set.w0, set.r);
}
