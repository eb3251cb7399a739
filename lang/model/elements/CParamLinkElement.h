#pragma once

#include "lang/IElementBinder.h"
#include "lang/model/elements/ELinkEnds.h"
#include "params/SLinkRules.h"

class CModelBuilder;

/** PARAM_LINK: a link from one parameter to another (`from` read, `to` written). */
class CParamLinkElement : public IElementBinder<CModelBuilder>
{
public:
    /** Where an earlier generation's link element differs; default-constructed, the current one's. */
    struct SRules
    {
        /** How the link hears its source. */
        SLinkRules links;
        /** The order of the two bindings: an older link writes its target as soon as its source arrives. */
        ELinkEnds ends = ELinkEnds::SourcesFirst;
        /** With an "id", the relative mode is published as id.mode. */
        bool modeProperty = true;
    };

    CParamLinkElement() = default;
    explicit CParamLinkElement(const SRules& rules) : m_rules(rules) {}

    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;

private:
    SRules m_rules;
};
