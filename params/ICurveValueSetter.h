#pragma once

#include "params/ICurveValue.h"

class ICurveValueSetter : public virtual IObservable, public virtual ICurveValue
{
public:
    /** Stores a clone of the function (the caller keeps its own); null is ignored. */
    virtual void SetValue(const IParamFunction* function) = 0;
};
