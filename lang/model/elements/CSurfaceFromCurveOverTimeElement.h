#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** SURFACE_FROM_CURVE_OVER_TIME: a surface that records a curve over time. */
class CSurfaceFromCurveOverTimeElement : public IElementBinder<CModelBuilder>
{
public:
    /** Where an earlier generation's element differs; default-constructed, the current one's. */
    struct SRules
    {
        /** With an "id", the refresh period is published as id.refresh_time_ms. */
        bool refreshTimeProperty = true;
        /**
         * "refresh_time_ms" of 0 or less is refused with a warning and the default kept, a longer one than
         * the recorder takes is limited with a warning (as the generation's curve over time reads it);
         * otherwise the recorder limits what it is given.
         */
        bool checkedRefreshTime = false;
    };

    CSurfaceFromCurveOverTimeElement() = default;
    explicit CSurfaceFromCurveOverTimeElement(const SRules& rules) : m_rules(rules) {}

    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;

private:
    SRules m_rules;
};
