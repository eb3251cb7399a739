#pragma once

#include "core/ICountable.h"

class IParamFunction;

/** The functions of a module's curves, in curve order. The index is not checked. */
class ICurveFunctionList : public virtual ICountable
{
public:
    virtual IParamFunction* GetAt(int32_t index) const = 0;
};
