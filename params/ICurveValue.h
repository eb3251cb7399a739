#pragma once

#include "params/IObservable.h"

class ICurveInfo;
class IParamFunction;

/** A described function y = f(x). */
class ICurveValue : public virtual IObservable
{
public:
    virtual ICurveInfo* GetInfo() = 0;
    virtual const ICurveInfo* GetInfo() const = 0;
    /** The current function, still owned by the curve. */
    virtual IParamFunction* GetValue() const = 0;
};
