#include "plugin/dsp/filters/CBiquadCascade.h"

#include "plugin/dsp/ProcessorFeatures.h"
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

CBiquadCascade::EKernel CBiquadCascade::BestKernel()
{
    static const EKernel s_best = IsSupported(KernelAVX512) ? KernelAVX512
                                  : IsSupported(KernelAVX2) ? KernelAVX2
                                                            : KernelSSE2;
    return s_best;
}

bool CBiquadCascade::IsSupported(EKernel kernel)
{
    switch (kernel)
    {
    case KernelReference:
    case KernelSSE2:
        return true;
    case KernelAVX2:
        return processorfeatures::HasAVX2();
    case KernelAVX512:
        return processorfeatures::HasAVX512();
    default:
        return false;
    }
}

const char* CBiquadCascade::KernelName(EKernel kernel)
{
    static const char* const s_names[KernelCount] = {"reference", "SSE2", "AVX2", "AVX-512"};
    return kernel >= 0 && kernel < KernelCount ? s_names[kernel] : "";
}

namespace
{
/**
 * The kernel every cascade runs, or -1 until first asked. Set up before any code runs (no guard to pass on
 * every block, as a function's own static has); the processor is asked at the first question.
 */
std::atomic<int32_t> s_kernelChoice{-1};
} // namespace

void CBiquadCascade::SetKernel(EKernel kernel)
{
    if (IsSupported(kernel))
    {
        s_kernelChoice.store(kernel, std::memory_order_relaxed);
    }
}

CBiquadCascade::EKernel CBiquadCascade::GetKernel()
{
    const int32_t choice = s_kernelChoice.load(std::memory_order_relaxed);
    if (choice >= 0)
    {
        return static_cast<EKernel>(choice);
    }
    int32_t unset = -1;
    s_kernelChoice.compare_exchange_strong(unset, BestKernel(), std::memory_order_relaxed);
    return static_cast<EKernel>(s_kernelChoice.load(std::memory_order_relaxed));
}

bool CBiquadCascade::Add(const CBiquadSection& section)
{
    m_lanes.statesFinite = false;
    if (m_count == 0)
    {
        m_rule = section.GetFlushRule();
    }
    const int32_t room = m_rule == CBiquadSection::FlushWithOutput ? kMaxSections : kMaxOlderRuleSections;
    if (m_count >= room || section.GetFlushRule() != m_rule)
    {
        return false;
    }
    double values[9];
    section.GetCoefficients(values);
    values[5] = section.GetX1();
    values[6] = section.GetX2();
    values[7] = section.GetY1();
    values[8] = section.GetY2();
    // The pipeline the last joint pass left holds while the lane takes back the very values it left.
    const int32_t j = m_count;
    double* const lanes[9] = {&m_lanes.c[0][j], &m_lanes.c[1][j], &m_lanes.c[2][j],
                              &m_lanes.c[3][j], &m_lanes.c[4][j], &m_lanes.s[0][j],
                              &m_lanes.s[1][j], &m_lanes.s[2][j], &m_lanes.s[3][j]};
    uint64_t changed = 0;
#pragma GCC unroll 9
    for (int32_t k = 0; k < 9; ++k)
    {
        uint64_t before, after;
        std::memcpy(&before, lanes[k], sizeof before);
        std::memcpy(&after, &values[k], sizeof after);
        changed |= before ^ after;
        *lanes[k] = values[k];
    }
    if (changed != 0)
    {
        m_lanes.piped = 0;
    }
    ++m_count;
    m_written = m_count > m_written ? m_count : m_written;
    return true;
}

void CBiquadCascade::ClearUnusedLanes()
{
    // Kernels run whole vectors and never store past the last section, so only lanes that held
    // sections before the last Clear can be other than zero.
    const size_t unused = static_cast<size_t>(m_written - m_count) * sizeof(double);
    for (double* row : m_lanes.c)
    {
        std::memset(row + m_count, 0, unused);
    }
    for (double* row : m_lanes.s)
    {
        std::memset(row + m_count, 0, unused);
    }
    m_written = m_count;
}

bool CBiquadCascade::StoreAll(CBiquadSection* const* sections) const
{
    bool finite = true;
    for (int32_t j = 0; j < m_count; ++j)
    {
        const double x1 = m_lanes.s[0][j];
        const double x2 = m_lanes.s[1][j];
        const double y1 = m_lanes.s[2][j];
        const double y2 = m_lanes.s[3][j];
        sections[j]->SetState(x1, x2, y1, y2);
        finite &= std::isfinite(x1 + x2 + y1 + y2);
    }
    return finite;
}

void CBiquadCascade::Process(float* data, int32_t count)
{
    // Only the joint pass keeps its pipeline and knows its states.
    m_lanes.piped = 0;
    m_lanes.statesFinite = false;
    if (m_count == 0 || count <= 0 || data == nullptr)
    {
        return;
    }
    const EKernel kernel = GetKernel();
    if (kernel != KernelReference && IsAtRestOnZeros(data, count))
    {
        // Every section would compute +0 or -0, flush it to +0 and keep +0
        // states: the block and the state stay as they are.
        return;
    }
    RestUnusedLanes();
    switch (kernel)
    {
    case KernelSSE2:
        BiquadCascadeSSE2(m_lanes, m_count, data, count, m_rule);
        break;
    case KernelAVX2:
        BiquadCascadeAVX2(m_lanes, m_count, data, count, m_rule);
        break;
    case KernelAVX512:
        BiquadCascadeAVX512(m_lanes, m_count, data, count, m_rule);
        break;
    default:
        ProcessReference(data, count);
        break;
    }
}

void CBiquadCascade::RunPair(CBiquadCascade& first, const float* firstSource, float* firstData,
                             CBiquadCascade& second, const float* secondSource, float* secondData,
                             int32_t count, SPeakTap* firstTap, SPeakTap* secondTap)
{
    first.m_lanes.statesFinite = false;
    second.m_lanes.statesFinite = false;
    const bool tapped = firstTap != nullptr && secondTap != nullptr && count > 0 && firstData != nullptr &&
                        secondData != nullptr;
    const EKernel kernel = GetKernel();
    const bool apart = firstData != nullptr && secondData != nullptr && firstData != secondData;
    // A steady run of blocks asks one thing before the rest: whether the last joint pass's entry runs this
    // block too (its kernel is not the reference, and a joint pass pays for every count it carries over).
    const bool carried = apart && first.m_count > 0 && first.m_rule == second.m_rule &&
                         first.CarriesOver(second, count, kernel);
    const bool joint =
        (carried || (kernel != KernelReference && first.m_count > 0 && second.m_count > 0 &&
                     first.m_rule == second.m_rule && first.JointPays(second, count, kernel) && apart)) &&
        !first.IsAtRestOnZeros(firstSource, count) && !second.IsAtRestOnZeros(secondSource, count);
    if (!joint)
    {
        // Only the joint pass reads the sources as it goes.
        for (auto [source, data] : {std::pair(firstSource, firstData), std::pair(secondSource, secondData)})
        {
            if (source != data && source != nullptr && data != nullptr && count > 0)
            {
                std::memmove(data, source, static_cast<size_t>(count) * sizeof(float));
            }
        }
    }
    if (!joint && tapped && kernel != KernelReference)
    {
        // One channel at rest on +0 (its cascade is skipped, its meter reads +0): the other's single pass
        // feeds both taps as it writes.
        const bool firstRests = first.m_count > 0 && first.IsAtRestOnZeros(firstData, count);
        const bool secondRests = second.m_count > 0 && second.IsAtRestOnZeros(secondData, count);
        if (firstRests != secondRests)
        {
            CBiquadCascade& running = firstRests ? second : first;
            running.m_lanes.tap = firstRests ? secondTap : firstTap;
            running.m_lanes.restingTap = firstRests ? firstTap : secondTap;
            first.Process(firstData, count);
            second.Process(secondData, count);
            running.m_lanes.tap = nullptr;
            running.m_lanes.restingTap = nullptr;
            return;
        }
    }
    if (!joint)
    {
        first.Process(firstData, count);
        second.Process(secondData, count);
        if (tapped)
        {
            BiquadPeakTapsSSE2(*firstTap, firstData, *secondTap, secondData, 0, count);
        }
        return;
    }
    first.RestUnusedLanes();
    second.RestUnusedLanes();
    first.m_lanes.tap = tapped ? firstTap : nullptr;
    second.m_lanes.tap = tapped ? secondTap : nullptr;
    first.m_lanes.source = firstSource;
    second.m_lanes.source = secondSource;
    if (carried)
    {
        first.m_lanes.carried(first.m_lanes, firstData, second.m_lanes, secondData, count);
    }
    else
    {
        PairKernel(kernel, first, firstData, second, secondData, count);
        first.m_carriedKernel = kernel;
        first.m_carriedRule = first.m_rule;
    }
    first.m_lanes.tap = nullptr;
    second.m_lanes.tap = nullptr;
    first.m_lanes.source = nullptr;
    second.m_lanes.source = nullptr;
}

void CBiquadCascade::PairKernel(EKernel kernel, CBiquadCascade& first, float* firstData,
                                CBiquadCascade& second, float* secondData, int32_t count)
{
    switch (kernel)
    {
    case KernelSSE2:
        BiquadCascadePairSSE2(first.m_lanes, first.m_count, firstData, second.m_lanes, second.m_count,
                              secondData, count, first.m_rule);
        break;
    case KernelAVX512:
        BiquadCascadePairAVX512(first.m_lanes, first.m_count, firstData, second.m_lanes, second.m_count,
                                secondData, count, first.m_rule);
        break;
    default:
        BiquadCascadePairAVX2(first.m_lanes, first.m_count, firstData, second.m_lanes, second.m_count,
                              secondData, count, first.m_rule);
        break;
    }
}

bool CBiquadCascade::IsAtRestOnZeros(const float* data, int32_t count) const
{
    // A cascade at work leaves some state other than +0, mostly in the first section's: the answer is then
    // known at the first value read.
    for (int32_t j = 0; j < m_count; ++j)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            uint64_t bits;
            std::memcpy(&bits, &m_lanes.s[k][j], sizeof bits);
            if (bits != 0)
            {
                return false;
            }
        }
    }
    uint32_t samples = 0;
    for (int32_t i = 0; i < count && samples == 0; i += 64)
    {
        const int32_t end = i + 64 < count ? i + 64 : count;
        for (int32_t k = i; k < end; ++k)
        {
            uint32_t bits;
            std::memcpy(&bits, &data[k], sizeof bits);
            samples |= bits;
        }
    }
    return samples == 0;
}

void CBiquadCascade::ProcessReference(float* data, int32_t count)
{
    // Section after section over the whole block, as the filter modules run them.
    for (int32_t j = 0; j < m_count; ++j)
    {
        CBiquadSection section;
        section.SetFlushRule(m_rule);
        section.SetCoefficients(m_lanes.c[0][j], m_lanes.c[1][j], m_lanes.c[2][j], m_lanes.c[3][j],
                                m_lanes.c[4][j]);
        section.SetState(m_lanes.s[0][j], m_lanes.s[1][j], m_lanes.s[2][j], m_lanes.s[3][j]);
        for (int32_t i = 0; i < count; ++i)
        {
            data[i] = section.Process(data[i]);
        }
        m_lanes.s[0][j] = section.GetX1();
        m_lanes.s[1][j] = section.GetX2();
        m_lanes.s[2][j] = section.GetY1();
        m_lanes.s[3][j] = section.GetY2();
    }
}
