/*
 * Sets up the one channel shared by all indices, turning negative counts into zero.
 */
#include "plugin/dsp/CSilentChannelList.h"

CSilentChannelList::CSilentChannelList(int32_t channelCount, int32_t sampleCount)
    : m_channelCount(channelCount > 0 ? channelCount : 0), m_channel(sampleCount > 0 ? sampleCount : 0)
{
}
