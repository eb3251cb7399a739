#pragma once

/**
 * The instruction sets the processor offers, for the kernels chosen at run
 * time. Each answer also holds while a library's static constructors run,
 * before libgcc's own detection has.
 */
namespace processorfeatures
{
bool HasAVX2();
/** Fused multiply-add (FMA3). */
bool HasFMA();
/** AVX-512 with the VL and DQ extensions. */
bool HasAVX512();
} // namespace processorfeatures
