/*
 * Copies, adds and clears channel lists, scans samples for silence, and tests whether the first
 * output shares memory with the second channels. Copying and adding both run through WalkLists,
 * which pairs the channels, and Walk, which steps through the samples by stride with the operation
 * as a template argument. The caller's frame count is not checked against channel lengths, so it
 * must fit both sides. The quiet scan goes through a function pointer chosen once from the
 * processor's features.
 */
#include "plugin/dsp/ChannelOperations.h"

#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/ProcessorFeatures.h"
#include "plugin/dsp/detail/QuietScanKernels.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{
/** True when two channels' samples for `count` frames share a float. */
bool Overlap(const IAudioChannel& a, const IAudioChannel& b, int32_t count)
{
    const float* pa = a.GetData();
    const float* pb = b.GetData();
    if (pa == nullptr || pb == nullptr || count <= 0)
    {
        return false;
    }
    // Widened to 64 bits so that count times stride below cannot overflow 32 bits.
    const int64_t sa = a.GetStride();
    const int64_t sb = b.GetStride();
    // In floats; the buffers need not be parts of one array.
    const int64_t distance = (reinterpret_cast<intptr_t>(pb) - reinterpret_cast<intptr_t>(pa)) /
                             static_cast<int64_t>(sizeof(float));
    if (sa == 1 && sb == 1)
    {
        // The usual layout, without the divisions below.
        return distance > -count && distance < count;
    }
    if (sa == sb && sa > 0)
    {
        // One comb shifted: they meet when the shift is a whole number of steps within the block.
        const int64_t steps = distance / sa;
        // With stride 2, a shift of 1 is the neighbouring interleaved channel and never meets; a
        // shift of 4 is two steps and meets once count exceeds 2.
        return distance % sa == 0 && steps > -count && steps < count;
    }
    // Other layouts: the spans.
    const int64_t lastA = (count - 1) * sa;
    // Comparing spans can only err towards true: strides 2 and 4 starting one float apart count as
    // overlapping even though their samples alternate. Taking the minimum and maximum also covers
    // negative strides.
    const int64_t lastB = distance + (count - 1) * sb;
    const int64_t lowA = std::min<int64_t>(0, lastA), highA = std::max<int64_t>(0, lastA);
    const int64_t lowB = std::min(distance, lastB), highB = std::max(distance, lastB);
    return lowA <= highB && lowB <= highA;
}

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
    // Ten samples take two rounds of four and leave two for the second loop; a count of zero or
    // less does nothing. A source stride of 0 repeats one value, which is how a silent channel is
    // read.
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
    // Channels beyond the shorter list are left as they are, not cleared.
    const int32_t channels = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (int32_t i = 0; i < channels; ++i)
    {
        const IAudioChannel& from = source.GetChannel(i);
        IAudioChannel& to = destination.GetChannel(i);
        float* toData = to.GetData();
        const float* fromData = from.GetData();
        // A silent channel returns null here only as destination; as source its const GetData
        // points to a stored zero.
        if (toData == nullptr || fromData == nullptr)
        {
            continue;
        }
        // Same start and same stride mean the copy would change nothing.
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
    // Skipping is off because adding a channel to itself must still double its samples.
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
        if (stride == 1)
        {
            // The clamp turns a negative length into an empty range.
            std::fill(data, data + std::max(length, 0), 0.0f);
            continue;
        }
        // Steps by stride so that the other channels of an interleaved buffer keep their samples.
        for (int32_t j = 0; j < length; ++j)
        {
            data[j * stride] = 0.0f;
        }
    }
}

// Quiet means that no magnitude lies above the threshold: a sample exactly at it still passes, as
// does a NaN, since the comparison is then false in both loops. An empty block is quiet.
bool IsQuietSSE2(const float* samples, int32_t count, float threshold)
{
    int32_t i = 0;
#ifdef __SSE2__
    // Sixteen magnitudes compared at a time: clearing the sign bit is fabs, NaN included.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 limit = _mm_set1_ps(threshold);
    for (; i + 16 <= count; i += 16)
    {
        // Unaligned loads let the samples start at any float.
        const __m128 a = _mm_cmpgt_ps(_mm_and_ps(_mm_loadu_ps(samples + i), magnitude), limit);
        const __m128 b = _mm_cmpgt_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 4), magnitude), limit);
        const __m128 c = _mm_cmpgt_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 8), magnitude), limit);
        const __m128 d = _mm_cmpgt_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 12), magnitude), limit);
        // The four results are merged so that each sixteen samples cost a single branch.
        if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(a, b), _mm_or_ps(c, d))) != 0)
        {
            return false;
        }
    }
#endif
    // Takes the rest, for example the last 5 of 37 samples, or the whole block when SSE2 is not
    // compiled in.
    for (; i < count; ++i)
    {
        if (std::fabs(samples[i]) > threshold)
        {
            return false;
        }
    }
    return true;
}

// True when writing the first output would leave the second output and the second input intact
// over `count` frames. The first input and channels from the third on are not examined.
bool CanDeferFirstOutput(const IAudioChannelArray& inputs, const IAudioChannelArray& outputs, int32_t count)
{
    if (outputs.GetCount() < 2 || count <= 0 || outputs.GetChannel(0).GetData() == nullptr)
    {
        return false;
    }
    const IAudioChannel& first = outputs.GetChannel(0);
    // A second channel without data cannot overlap, and with fewer than two inputs only the
    // outputs matter.
    return !Overlap(first, outputs.GetChannel(1), count) &&
           (inputs.GetCount() < 2 || !Overlap(first, inputs.GetChannel(1), count));
}

namespace
{
// Chosen while the library loads, so the audio thread never meets a first-use guard.
const auto g_quietScan = processorfeatures::HasAVX2() ? IsQuietAVX2 : IsQuietSSE2;
} // namespace

// Not for use in static initialisers elsewhere, which may run before the pointer is set.
bool IsQuiet(const float* samples, int32_t count, float threshold)
{
    return g_quietScan(samples, count, threshold);
}
