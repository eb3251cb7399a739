#pragma once

#include "core/ICountable.h"

class IParamInfo;

/** A counted list of parameter descriptions. The index is not checked: callers stay within 0..count-1. */
class IParamInfoList : public virtual ICountable
{
public:
    virtual IParamInfo* GetAt(int32_t index) = 0;
    virtual const IParamInfo* GetAt(int32_t index) const = 0;
};
