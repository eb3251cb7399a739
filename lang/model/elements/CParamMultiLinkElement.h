#pragma once

#include "lang/IElementBinder.h"
#include "lang/model/elements/ELinkEnds.h"
#include "params/CParamMultiLink.h"
#include "params/SLinkRules.h"

class CModelBuilder;

/** PARAM_MULTI_LINK: a link from the ';'-separated parameters of `from` to those of `to`, combined by
 * `mux_function`. */
class CParamMultiLinkElement : public IElementBinder<CModelBuilder>
{
public:
    /** Where an earlier generation's multi link element differs; default-constructed, the current one's. */
    struct SRules
    {
        /** How the link hears its sources. */
        SLinkRules links;
        /** The order of the bindings: the older skins bind every target before the first source. */
        ELinkEnds ends = ELinkEnds::SourcesFirst;
        /**
         * Without "from" or "to", the element's error line, and the link stays without ends, reverse and
         * enabled state. Otherwise nothing is said: each end binds what it names.
         */
        bool endsRequired = true;
        /** The combination of a missing or unknown "mux_function" (the older link keeps its maximum). */
        CParamMultiLink::MuxFunction muxOtherwise = &CParamMultiLink::MuxMean;
        /** "response_curve" shapes the combined value. */
        bool responseCurve = false;
    };

    CParamMultiLinkElement() = default;
    explicit CParamMultiLinkElement(const SRules& rules) : m_rules(rules) {}

    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;

private:
    SRules m_rules;
};
