#pragma once

#include "core/ICountable.h"

class IChangeFlag;

/** The change flags of a module's curves, in curve order. The index is not checked. */
class IChangeFlagList : public virtual ICountable
{
public:
    virtual IChangeFlag* GetAt(int32_t index) = 0;
};
