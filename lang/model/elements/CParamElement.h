#pragma once

#include "lang/IElementBinder.h"
#include "params/CParameter.h"

class CModelBuilder;

/** PARAM: a parameter with its description. */
class CParamElement : public IElementBinder<CModelBuilder>
{
public:
    /** Where an earlier generation's parameter element differs; default-constructed, the current one's. */
    struct SRules
    {
        /** When the parameter's value-set listeners hear of a set. */
        CParameter::EValueSetNotification valueSet = CParameter::EValueSetNotification::OnChange;
        /** A missing or empty "id" is an error line; otherwise the element makes nothing, silently. */
        bool reportsEmptyId = true;
    };

    CParamElement() = default;
    explicit CParamElement(const SRules& rules) : m_rules(rules) {}

    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;

private:
    SRules m_rules;
};
