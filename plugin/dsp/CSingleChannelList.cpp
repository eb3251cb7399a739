/*
 * Wraps a single channel and, if owned, deletes it, so an owned channel must come from new.
 */
#include "plugin/dsp/CSingleChannelList.h"

#include "plugin/dsp/IAudioChannel.h"

CSingleChannelList::CSingleChannelList(IAudioChannel* channel, bool owned)
    : m_channel(channel), m_owned(owned)
{
}

CSingleChannelList::~CSingleChannelList()
{
    if (m_owned)
    {
        delete m_channel;
    }
}
