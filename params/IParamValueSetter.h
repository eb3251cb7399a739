/*
 * Adds writing to a described, observable value through one operation.
 */
#pragma once

#include "params/IParamValue.h"

class IParamValueSetter : public virtual IObservable, public virtual IParamValue
{
public:
    virtual void SetValue(float value) = 0;
};
