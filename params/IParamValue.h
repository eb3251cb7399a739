/*
 * Pairs a scalar's current value with its description and the inherited notifier of changes.
 */
#pragma once

#include "params/IObservable.h"

class IParamInfo;

/** A described scalar value. */
class IParamValue : public virtual IObservable
{
public:
    virtual IParamInfo* GetInfo() = 0;
    virtual const IParamInfo* GetInfo() const = 0;
    virtual float GetValue() const = 0;
};
