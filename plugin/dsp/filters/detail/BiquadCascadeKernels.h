#pragma once

#include "plugin/dsp/filters/CBiquadCascade.h"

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
