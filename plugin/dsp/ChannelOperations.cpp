#include "plugin/dsp/ChannelOperations.h"

#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

namespace
{
struct CopySample
{
    static void Apply(float& destination, float source) { destination = source; }
};

struct AddSample
{
    static void Apply(float& destination, float source) { destination += source; }
};

/** The plain loop, four samples per iteration while at least four remain. */
template <class TOperation>
void Walk(const float* source, int32_t sourceStride, float* destination, int32_t destinationStride,
          int32_t count)
{
    int32_t j = 0;
    for (; j + 4 <= count; j += 4)
    {
        TOperation::Apply(destination[j * destinationStride], source[j * sourceStride]);
        TOperation::Apply(destination[(j + 1) * destinationStride], source[(j + 1) * sourceStride]);
        TOperation::Apply(destination[(j + 2) * destinationStride], source[(j + 2) * sourceStride]);
        TOperation::Apply(destination[(j + 3) * destinationStride], source[(j + 3) * sourceStride]);
    }
    for (; j < count; ++j)
    {
        TOperation::Apply(destination[j * destinationStride], source[j * sourceStride]);
    }
}

template <class TOperation>
void WalkLists(const IAudioChannelArray& source, IAudioChannelList& destination, int32_t count, bool skipSame)
{
    const int32_t sourceCount = source.GetCount();
    const int32_t destinationCount = destination.GetCount();
    const int32_t channels = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (int32_t i = 0; i < channels; ++i)
    {
        const IAudioChannel& from = source.GetChannel(i);
        IAudioChannel& to = destination.GetChannel(i);
        float* toData = to.GetData();
        const float* fromData = from.GetData();
        if (toData == nullptr || fromData == nullptr)
        {
            continue;
        }
        if (skipSame && toData == fromData && to.GetStride() == from.GetStride())
        {
            continue;
        }
        Walk<TOperation>(fromData, from.GetStride(), toData, to.GetStride(), count);
    }
}
} // namespace

void CopyChannels(const IAudioChannelArray& source, IAudioChannelList& destination, int32_t count)
{
    WalkLists<CopySample>(source, destination, count, true);
}

void AddChannels(const IAudioChannelArray& source, IAudioChannelList& destination, int32_t count)
{
    WalkLists<AddSample>(source, destination, count, false);
}

void ClearChannels(IAudioChannelList& list)
{
    const int32_t channels = list.GetCount();
    for (int32_t i = 0; i < channels; ++i)
    {
        IAudioChannel& channel = list.GetChannel(i);
        float* data = channel.GetData();
        if (data == nullptr)
        {
            continue;
        }
        const int32_t length = channel.GetLength();
        const int32_t stride = channel.GetStride();
        for (int32_t j = 0; j < length; ++j)
        {
            data[j * stride] = 0.0f;
        }
    }
}
