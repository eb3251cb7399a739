/*
 * Sends each symmetric convolution to the SSE2 or the AVX2 kernel according to one process-wide
 * choice. Unless SetKernel has stored a choice before, the first call that needs one settles it
 * from the processor's features. The filter calls look the choice up again each time, so a switch
 * takes effect at the next call and needs no change to the taps or the samples.
 */
#include "products/older/detail/CSymmetricFIR.h"

#include "plugin/dsp/ProcessorFeatures.h"
#include "products/older/detail/SymmetricFIRKernels.h"

#include <atomic>

namespace
{
// Holds -1 until a kernel is chosen, then an EKernel value. Relaxed order is enough, because the
// number stands alone and publishes no other data.
std::atomic<int32_t> s_choice{-1};
} // namespace

CSymmetricFIR::EKernel CSymmetricFIR::BestKernel()
{
    return IsSupported(KernelAVX2FMA) ? KernelAVX2FMA : KernelSSE2;
}

bool CSymmetricFIR::IsSupported(EKernel kernel)
{
    switch (kernel)
    {
    case KernelSSE2:
        return true;
    case KernelAVX2FMA:
        return processorfeatures::HasAVX2() && processorfeatures::HasFMA();
    default:
        return false;
    }
}

const char* CSymmetricFIR::KernelName(EKernel kernel)
{
    static const char* const s_names[KernelCount] = {"SSE2", "AVX2 with FMA"};
    // KernelCount and anything outside the enumeration give an empty string instead of an index
    // past the table.
    return kernel >= 0 && kernel < KernelCount ? s_names[kernel] : "";
}

void CSymmetricFIR::SetKernel(EKernel kernel)
{
    if (IsSupported(kernel))
    {
        s_choice.store(kernel, std::memory_order_relaxed);
    }
}

CSymmetricFIR::EKernel CSymmetricFIR::GetKernel()
{
    int32_t choice = s_choice.load(std::memory_order_relaxed);
    if (choice < 0)
    {
        // Every thread that gets here first finds the same answer.
        choice = BestKernel();
        s_choice.store(choice, std::memory_order_relaxed);
    }
    return static_cast<EKernel>(choice);
}

void CSymmetricFIR::FilterBlock(const float* folded, int32_t half, const float* centre, float gain,
                                float* out, int32_t count)
{
    if (GetKernel() == KernelAVX2FMA)
    {
        SymmetricFIRBlockAVX2(folded, half, centre, gain, out, count);
        return;
    }
    SymmetricFIRBlockSSE2(folded, half, centre, gain, out, count);
}

float CSymmetricFIR::FilterAndAdvance(float* folded, const float* step, int32_t half, const float* centre)
{
    if (GetKernel() == KernelAVX2FMA)
    {
        return SymmetricFIRAdvanceAVX2(folded, step, half, centre);
    }
    return SymmetricFIRAdvanceSSE2(folded, step, half, centre);
}

float CSymmetricFIR::Filter(const float* folded, int32_t half, const float* centre)
{
    // Without a step the kernels only read the taps.
    return FilterAndAdvance(const_cast<float*>(folded), nullptr, half, centre);
}
