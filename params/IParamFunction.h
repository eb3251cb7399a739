#pragma once

#include "params/IClassIdentified.h"

/**
 * A function of one value. Held through this interface and owned by its
 * holder, except the library's shared instances (GetInstance), which holders
 * never delete; a holder that needs its own function stores a Clone.
 * Deleting through this interface destroys the whole object.
 *
 * GetValue takes no lock, allocates nothing and never blocks: the audio
 * thread evaluates response curves with it.
 */
class IParamFunction : public virtual IClassIdentified
{
public:
    static constexpr const char* INTERFACE_ID = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";

    virtual float GetValue(float x) const = 0;
    /** A new object of the same class and parameters, owned by the caller, with no listeners. */
    virtual IParamFunction* Clone() const = 0;
};
