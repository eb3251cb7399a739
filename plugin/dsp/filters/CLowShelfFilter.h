#pragma once

#include "plugin/dsp/filters/detail/FilterWorkingSets.h"
#include "plugin/dsp/filters/detail/TBiquadFilter.h"

/**
 * A low shelf with slope 1: "Frequency" in Hz, "Gain" in dB below it.
 * Filters channel 0; parameters may move sample by sample within a block.
 */
class CLowShelfFilter : public TBiquadFilter<CLowShelfFilter, ShelfFilterValues>
{
public:
    CLowShelfFilter();
    CLowShelfFilter(const CLowShelfFilter& other) = default;
    ~CLowShelfFilter() override = default;

    IDSPModule* Clone() const override { return new CLowShelfFilter(*this); }
    const IModuleInfo& GetDescription() const override;

    /** Parameter values (or their steps) to working values, with the stored 1 / sample rate. */
    void ConvertInto(const IConstValueArray& values, Set& set) const;
    static void Design(CBiquadSection& section, const Set& set);

    /** The input descriptions shared by every instance. */
    static const IParamInfoList& GetParameterDescriptions();
};
