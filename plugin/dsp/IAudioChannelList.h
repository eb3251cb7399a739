#pragma once

#include "plugin/dsp/IAudioChannelArray.h"

/**
 * The lists of channels that modules read and write. Built per block on the
 * audio thread; the index is not checked: callers stay within 0..count-1.
 */
class IAudioChannelList : public virtual IAudioChannelArray
{
public:
    using IAudioChannelArray::GetChannel;
    virtual IAudioChannel& GetChannel(int32_t index) = 0;
};
