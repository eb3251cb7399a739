#pragma once

#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IAudioChannelList.h"

/**
 * A list over an array of channel views; with the owned flag it deletes the
 * array (allocated with new[]) and with it each view. A null array gives an
 * empty list.
 */
class CAudioChannelArray : public IAudioChannelList
{
public:
    CAudioChannelArray(CStridedChannelView* views, bool owned, int32_t count);
    CAudioChannelArray(const CAudioChannelArray&) = delete;
    CAudioChannelArray& operator=(const CAudioChannelArray&) = delete;
    ~CAudioChannelArray() override;

    int32_t GetCount() const override { return m_count; }
    IAudioChannel& GetChannel(int32_t index) override { return m_views[index]; }
    const IAudioChannel& GetChannel(int32_t index) const override { return m_views[index]; }

private:
    CStridedChannelView* m_views;
    bool m_owned;
    int32_t m_count;
};
