#pragma once

#include "params/CNonModifiableCurve.h"
#include "params/ICurve.h"

/** A curve that can be set (every SetValue notifies) and edited in gestures. */
class CCurve : public CNonModifiableCurve, public virtual ICurve
{
public:
    CCurve() = default;

    void SetValue(const IParamFunction* function) override { StoreValue(function); }
    void BeginChange() override { StartChange(); }
    void EndChange() override { FinishChange(); }
};
