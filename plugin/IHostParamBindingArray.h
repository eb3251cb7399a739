#pragma once
#include "core/ICountable.h"

class IParam;

/** The host parameter bindings of one kind (inputs or outputs), by list index. */
class IHostParamBindingArray : public virtual ICountable
{
public:
    /** Binding i as a parameter object; null outside 0..count-1. */
    virtual IParam* GetAt(int32_t index) = 0;
};
