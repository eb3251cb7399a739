#pragma once

#include "plugin/dsp/TMovingParameters.h"
#include "plugin/dsp/filters/CBiquadFilterModule.h"

/**
 * The block processing of the biquad filters. TDerived supplies its working
 * set type TSet (with Advance and Identity), `void ConvertInto(const
 * IConstValueArray&, TSet&) const` and `static void Design(CBiquadSection&,
 * const TSet&)`. With moving parameters the coefficients are recomputed after
 * every sample.
 */
template <class TDerived, class TSet> class TBiquadFilter : public CBiquadFilterModule
{
public:
    using Set = TSet;

    /** Ignored before Initialize; otherwise converts into set 0 and recomputes the coefficients. */
    void SetParameters(const IConstValueArray& values) override
    {
        if (m_sampleRate == 0.0)
        {
            return;
        }
        Derived().ConvertInto(values, m_sets[0]);
        ApplyWorkingSet();
    }

    /** Filters channel 0 of the inputs into channel 0 of the outputs; audio thread, no allocation. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        ProcessMovingParameters(Derived(), inputs, outputs, count, sources, 0);
    }

    Set& WorkingSet(int32_t k) { return m_sets[k]; }
    const Set& WorkingSet(int32_t k) const { return m_sets[k]; }
    void ApplyWorkingSet()
    {
        TDerived::Design(m_section, m_sets[0]);
        m_coefficientsChanged = true;
    }
    float Step(float x) { return m_section.Process(x); }
    void RecoverNonFinite() { m_section.RecoverNonFinite(); }

protected:
    TBiquadFilter() = default;
    TBiquadFilter(const TBiquadFilter& other) = default;

    TDerived& Derived() { return static_cast<TDerived&>(*this); }

    Set m_sets[3] = {Set::Identity(), Set::Identity(), Set::Identity()};
};
