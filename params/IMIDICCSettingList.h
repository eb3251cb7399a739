#pragma once

#include "core/ICountable.h"

#include <cstdint>

class IMIDICCSetting;

/** Read access to MIDI controller settings, one per plug-in parameter in parameter order. */
class IMIDICCSettingList : public virtual ICountable
{
public:
    /** Element i; null outside 0..count-1. */
    virtual const IMIDICCSetting* GetAt(int32_t index) const = 0;
};
