#pragma once

#include "core/ICountable.h"

class IAudioChannel;

/** The read-only side of a list of channels. The index is not checked: callers stay within 0..count-1. */
class IAudioChannelArray : public virtual ICountable
{
public:
    virtual const IAudioChannel& GetChannel(int32_t index) const = 0;
};
