#pragma once

#include "core/ICountable.h"

#include <cstdint>

class IMIDICCSetting;

/** Access to MIDI controller settings for modification. */
class IMIDICCSettingArray : public virtual ICountable
{
public:
    /** Element i; null outside 0..count-1. */
    virtual IMIDICCSetting* GetAt(int32_t index) = 0;
};
