#pragma once

#include "plugin/dsp/filters/detail/FilterWorkingSets.h"
#include "plugin/dsp/filters/detail/TBiquadFilter.h"

/**
 * A high shelf with slope 1: "Frequency" in Hz, "Gain" in dB above it.
 * Filters channel 0; parameters may move sample by sample within a block.
 */
class CHighShelfFilter : public TBiquadFilter<CHighShelfFilter, ShelfFilterValues>
{
public:
    CHighShelfFilter();
    CHighShelfFilter(const CHighShelfFilter& other) = default;
    ~CHighShelfFilter() override = default;

    IDSPModule* Clone() const override { return new CHighShelfFilter(*this); }
    const IModuleInfo& GetDescription() const override;

    /** Parameter values (or their steps) to working values, with the stored 1 / sample rate. */
    void ConvertInto(const IConstValueArray& values, Set& set) const;
    static void Design(CBiquadSection& section, const Set& set);

    /** The input descriptions shared by every instance. */
    static const IParamInfoList& GetParameterDescriptions();
};
