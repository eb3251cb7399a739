#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** SURFACE_FROM_CURVE_OVER_TIME: a surface that records a curve over time. */
class CSurfaceFromCurveOverTimeElement : public IElementBinder<CModelBuilder>
{
public:
    /** Whether an id publishes id.refresh_time_ms (the early-2007 surfaces do not). */
    enum class ERefreshTimeProperty
    {
        Published,
        None
    };

    explicit CSurfaceFromCurveOverTimeElement(ERefreshTimeProperty refresh = ERefreshTimeProperty::Published)
        : m_refresh(refresh)
    {
    }

    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;

private:
    ERefreshTimeProperty m_refresh;
};
