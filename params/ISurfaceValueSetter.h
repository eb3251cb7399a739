#pragma once

#include "params/ISurfaceValue.h"

class ISurfaceValueSetter : public virtual IObservable, public virtual ISurfaceValue
{
public:
    /** Stores a clone of the function (the caller keeps its own); null is ignored. */
    virtual void SetValue(const I2ParamsFunction* function) = 0;
};
