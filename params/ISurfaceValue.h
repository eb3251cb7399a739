#pragma once

#include "params/IObservable.h"

class I2ParamsFunction;
class ISurfaceInfo;

/** A described function z = f(x, y). */
class ISurfaceValue : public virtual IObservable
{
public:
    virtual ISurfaceInfo* GetInfo() = 0;
    virtual const ISurfaceInfo* GetInfo() const = 0;
    /** The current function, still owned by the surface. */
    virtual I2ParamsFunction* GetValue() const = 0;
};
