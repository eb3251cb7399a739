#pragma once

#include "plugin/dsp/filters/detail/FilterWorkingSets.h"
#include "plugin/dsp/filters/detail/TBiquadFilter.h"

/**
 * A second-order high pass (Q = 1/sqrt(2)) at "Frequency" in Hz.
 * Filters channel 0; parameters may move sample by sample within a block.
 */
class CHighPassFilter : public TBiquadFilter<CHighPassFilter, PassFilterValues>
{
public:
    CHighPassFilter();
    CHighPassFilter(const CHighPassFilter& other) = default;
    ~CHighPassFilter() override = default;

    IDSPModule* Clone() const override { return new CHighPassFilter(*this); }
    const IModuleInfo& GetDescription() const override;

    /** Parameter values (or their steps) to working values, with the stored 1 / sample rate. */
    void ConvertInto(const IConstValueArray& values, Set& set) const;
    static void Design(CBiquadSection& section, const Set& set);

    /** The input descriptions shared by every instance. */
    static const IParamInfoList& GetParameterDescriptions();
};
