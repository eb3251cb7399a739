#pragma once

#include "core/INamedObject.h"

class IParamInfo;

/** The description of a curve y = f(x): its two axes. Axis changes are relayed to its own listeners. */
class ICurveInfo : public virtual INamedObject
{
public:
    virtual IParamInfo* GetXInfo() = 0;
    virtual const IParamInfo* GetXInfo() const = 0;
    virtual IParamInfo* GetYInfo() = 0;
    virtual const IParamInfo* GetYInfo() const = 0;
};
