#pragma once

#include "core/ICountable.h"

class ICurveInfo;

/** A counted list of curve descriptions. The index is not checked: callers stay within 0..count-1. */
class ICurveInfoList : public virtual ICountable
{
public:
    virtual ICurveInfo* GetAt(int32_t index) = 0;
    virtual const ICurveInfo* GetAt(int32_t index) const = 0;
};
