#pragma once

#include "params/IClassIdentified.h"

/** A function of two values; ownership and threading as IParamFunction. */
class I2ParamsFunction : public virtual IClassIdentified
{
public:
    static constexpr const char* INTERFACE_ID = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";

    virtual float GetValue(float x, float y) const = 0;
    /** A new object of the same class and parameters, owned by the caller, with no listeners. */
    virtual I2ParamsFunction* Clone() const = 0;
};
