#pragma once

#include "params/IObservable.h"

class ICurveInfo;
class IParamFunction;

/**
 * A described curve y = f(x) published by the plug-in for other threads.
 * Unlike a curve value object, it never hands out the function it holds:
 * every reader receives a copy of its own.
 */
class ICurveEntryValue : public virtual IObservable
{
public:
    virtual ICurveInfo* GetInfo() = 0;
    virtual const ICurveInfo* GetInfo() const = 0;
    /** A new copy of the current function, owned by the caller; null only when the entry has none. */
    virtual IParamFunction* GetValue() const = 0;
};
