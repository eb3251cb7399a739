#pragma once

#include "plugin/dsp/filters/CBiquadCascade.h"

#include <algorithm>
#include <cstdint>

// The cascade kernels, one per instruction set, each in its own file compiled
// for it (and without contraction into fused multiply-adds). Every section of
// a run flushes by `rule` (at most kMaxOlderRuleSections sections under
// FlushBelowDoubleMinimum).
void BiquadCascadeSSE2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count,
                       CBiquadSection::EFlushRule rule);
void BiquadCascadeAVX2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count,
                       CBiquadSection::EFlushRule rule);
void BiquadCascadeAVX512(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count,
                         CBiquadSection::EFlushRule rule);
// Two peak envelopes over samples from .. to - 1 of two channels, in one loop.
void BiquadPeakTapsSSE2(CBiquadCascade::SPeakTap& a, const float* dataA, CBiquadCascade::SPeakTap& b,
                        const float* dataB, int32_t from, int32_t to);
// Two channels' cascades in one pass (1 to kMaxSections sections each).
void BiquadCascadePairSSE2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                           CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                           CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX512(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                             CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                             CBiquadSection::EFlushRule rule);
// The eight-lane pair kernel built from portable vector code for the baseline:
// the AVX-512 kernel's lane layout, runnable where AVX-512 is not (tests).
void BiquadCascadePairPortable8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                                CBiquadSection::EFlushRule rule);

// The pair kernels are long compilations: each is built in three parts by the
// larger of its two section counts (1 to 8, 9 to 12, 13 to 16), one file each,
// and BiquadCascadePair<set> chooses the part.
void BiquadCascadePairSSE2Sections1To8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                       CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                       int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairSSE2Sections9To12(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                        CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                        int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairSSE2Sections13To16(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                         CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                         int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX2Sections1To8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                       CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                       int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX2Sections9To12(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                        CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                        int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX2Sections13To16(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                         CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                         int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX512Sections1To8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                         CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                         int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX512Sections9To12(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                          CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                          int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairAVX512Sections13To16(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                           int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairPortable8Sections1To8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                            CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                            int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairPortable8Sections9To12(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                             CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                             int32_t count, CBiquadSection::EFlushRule rule);
void BiquadCascadePairPortable8Sections13To16(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                              CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                              int32_t count, CBiquadSection::EFlushRule rule);

namespace
{
typedef void (*PairKernelPart)(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                               CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                               CBiquadSection::EFlushRule rule);

/** Runs the part of a pair kernel built for these section counts (internal: each instruction set's file keeps
 * its own). */
inline void RunPairKernelPart(PairKernelPart upTo8, PairKernelPart upTo12, PairKernelPart upTo16,
                              CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                              CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                              CBiquadSection::EFlushRule rule)
{
    const int32_t sections = std::max(sectionsA, sectionsB);
    const PairKernelPart part = sections <= 8 ? upTo8 : sections <= 12 ? upTo12 : upTo16;
    part(a, sectionsA, dataA, b, sectionsB, dataB, count, rule);
}
} // namespace
