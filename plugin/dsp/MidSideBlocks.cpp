/*
 * Picks the AVX2 or the SSE2 pair of mid/side loops once and forwards each block through the
 * stored pointers.
 */
#include "plugin/dsp/MidSideBlocks.h"

#include "plugin/dsp/ProcessorFeatures.h"
#include "plugin/dsp/detail/MidSideBlockKernels.h"

namespace
{
// The SSE2 functions set the pointer types, so the AVX2 ones need the same signatures.
struct SStillLoops
{
    decltype(&EncodeStillSSE2) encode;
    decltype(&DecodeStillSSE2) decode;
};

// HasAVX2 includes the width cap: a cap of 128 selects the SSE2 pair even on an AVX2 processor.
SStillLoops ChooseStillLoops()
{
    if (processorfeatures::HasAVX2())
    {
        return {EncodeStillAVX2, DecodeStillAVX2};
    }
    return {EncodeStillSSE2, DecodeStillSSE2};
}

// Chosen while the library loads, so the audio thread never meets a first-use guard.
const SStillLoops g_stillLoops = ChooseStillLoops();
} // namespace

void midside::EncodeStill(const float* l, const float* r, float* m, float* s, int32_t count, double plus,
                          double minus)
{
    g_stillLoops.encode(l, r, m, s, count, plus, minus);
}

void midside::DecodeStill(float* a, float* b, int32_t count, double k, double plus, double minus)
{
    g_stillLoops.decode(a, b, count, k, plus, minus);
}
