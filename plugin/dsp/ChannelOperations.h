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
