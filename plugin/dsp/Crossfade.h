#pragma once

#include <cstdint>

class IAudioChannelArray;
class IAudioChannelList;

/**
 * Linear blends on the audio thread; neither allocates nor locks.
 *
 * The weight is the share of `wet` in [0, 1]. Every channel starts from the
 * same stored weight: sample j is written with the weight before its step,
 * then the weight moves by `step`, clamped to [0, 1]. The final weight is
 * stored back. The output may be the same list as either input (each input
 * sample is read before the output sample is written). Output channels
 * without writable data are skipped; the weight still moves over `count`.
 */

/**
 * out := dry + w * (wet - dry) over the smallest of the three channel counts.
 * Returns true while 0 < weight < 1 (the blend goes on), false once it is
 * exactly 0 or 1.
 */
bool Crossfade(const IAudioChannelArray& dry, const IAudioChannelArray& wet, IAudioChannelList& out,
               int32_t count, float& weight, float step);

/** out := in * g over the smaller channel count; the same weight rules with the gain g. */
bool ApplyGainRamp(const IAudioChannelArray& in, IAudioChannelList& out, int32_t count, float& gain,
                   float step);
