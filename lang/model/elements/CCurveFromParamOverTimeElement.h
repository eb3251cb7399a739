#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** CURVE_FROM_PARAM_OVER_TIME: a curve that records a parameter's values over time. */
class CCurveFromParamOverTimeElement : public IElementBinder<CModelBuilder>
{
public:
    /** Where an earlier generation's element differs; default-constructed, the current one's. */
    struct SRules
    {
        /** With an "id", the refresh period is published as id.refresh_time_ms. */
        bool refreshTimeProperty = true;
        /**
         * "duration_ms" and "refresh_time_ms" of 0 or less are refused with a warning and the defaults
         * kept, longer ones than the recorder takes are limited with a warning; otherwise the recorder
         * limits what it is given.
         */
        bool checkedTimes = false;
        /**
         * With checkedTimes: the history is budgeted with the document's other curves over time before it
         * is allocated
         * (CModelBuilder::kRecorderBudget): past the budget it keeps fewer points, with a warning. The
         * period must then stay as read (no published refresh time), or it could outgrow its share.
         */
        bool documentBudget = false;
    };

    CCurveFromParamOverTimeElement() = default;
    explicit CCurveFromParamOverTimeElement(const SRules& rules) : m_rules(rules) {}

    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;

private:
    SRules m_rules;
};
