#pragma once

#include "plugin/dsp/filters/detail/FilterWorkingSets.h"
#include "plugin/dsp/filters/detail/TBiquadFilter.h"

/**
 * A peak (bell) filter: "Frequency" in Hz, "Bandwidth" in octaves (used as 1/Q), "Gain" in dB.
 * At 0 dB it passes every frequency unchanged.
 * Filters channel 0; parameters may move sample by sample within a block.
 */
class CPeakFilter : public TBiquadFilter<CPeakFilter, PeakFilterValues>
{
public:
    CPeakFilter();
    CPeakFilter(const CPeakFilter& other) = default;
    ~CPeakFilter() override = default;

    IDSPModule* Clone() const override { return new CPeakFilter(*this); }
    const IModuleInfo& GetDescription() const override;

    /** Parameter values (or their steps) to working values, with the stored 1 / sample rate. */
    void ConvertInto(const IConstValueArray& values, Set& set) const;
    static void Design(CBiquadSection& section, const Set& set);

    /** The input descriptions shared by every instance. */
    static const IParamInfoList& GetParameterDescriptions();
};
