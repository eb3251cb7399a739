#pragma once

#include "plugin/dsp/IAudioChannelList.h"

/**
 * One channel seen as a list: every index answers that channel. A null
 * channel gives an empty list. With the owned flag the view is deleted with
 * the list.
 */
class CSingleChannelList : public IAudioChannelList
{
public:
    CSingleChannelList(IAudioChannel* channel, bool owned);
    CSingleChannelList(const CSingleChannelList&) = delete;
    CSingleChannelList& operator=(const CSingleChannelList&) = delete;
    ~CSingleChannelList() override;

    int32_t GetCount() const override { return m_channel != nullptr ? 1 : 0; }
    IAudioChannel& GetChannel(int32_t) override { return *m_channel; }
    const IAudioChannel& GetChannel(int32_t) const override { return *m_channel; }

private:
    IAudioChannel* m_channel;
    bool m_owned;
};
