#pragma once

#include <cstdint>

class IAudioChannelArray;
class IAudioChannelList;

/**
 * Whole-list walks over channel views, each side with its own stride. The
 * caller makes every channel at least `count` samples long. Channels without
 * writable data (silent channels, sides with no pins) are skipped, never
 * written. Audio thread; they neither allocate nor lock.
 */

/**
 * destination[j] := source[j] for every channel below the smaller count. A
 * channel whose two sides share data pointer and stride is left alone, so a
 * list copied onto itself does nothing.
 */
void CopyChannels(const IAudioChannelArray& source, IAudioChannelList& destination, int32_t count);

/** destination[j] += source[j] for every channel below the smaller count. */
void AddChannels(const IAudioChannelArray& source, IAudioChannelList& destination, int32_t count);

/** Every sample of every channel, over that channel's own length and stride, := 0. */
void ClearChannels(IAudioChannelList& list);

/**
 * True when no sample of `samples[0, count)` has a magnitude above `threshold`; a NaN sample fails the
 * comparison and counts as quiet. The block is read in groups, which end the scan at the first group with
 * sound.
 */
bool IsQuiet(const float* samples, int32_t count, float threshold);

/**
 * True when channel 0 of `outputs` may be left half done while channel 1 is
 * processed: it has data and shares no sample of the block with channel 1 of
 * the outputs or of the inputs. Two-channel modules that finish both channels
 * in one pass ask this first.
 */
bool CanDeferFirstOutput(const IAudioChannelArray& inputs, const IAudioChannelArray& outputs, int32_t count);

/** Whether `count` samples from `a` and `count` from `b` share no memory. */
inline bool BuffersApart(const float* a, const float* b, int32_t count)
{
    return a + count <= b || b + count <= a;
}

/**
 * Whether a two-channel pass may read its inputs x0, x1 while it writes y0, y1 (the outputs already apart
 * from each other and y0 from x1): neither output overlaps the other channel's input, nor its own other
 * than in place.
 */
inline bool PairMayReadInputs(const float* x0, const float* x1, const float* y0, const float* y1,
                              int32_t count)
{
    return BuffersApart(y1, x0, count) && (y0 == x0 || BuffersApart(y0, x0, count)) &&
           (y1 == x1 || BuffersApart(y1, x1, count));
}
