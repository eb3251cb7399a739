#pragma once

#include <cstdint>

/**
 * The instruction sets the processor offers, for the kernels chosen at run
 * time. Each answer also holds while a library's static constructors run,
 * before libgcc's own detection has.
 *
 * The environment variable DSP_MAX_VECTOR_BITS (128, 256 or 512), read once
 * at the first question, caps the answers at that vector width, so that a
 * benchmark or a diagnosis can run the narrower kernels on a wider
 * processor: 256 answers as a processor without AVX-512, 128 as one without
 * AVX2 and FMA. Unset, or any other value, changes nothing.
 */
namespace processorfeatures
{
bool HasAVX2();
/** Fused multiply-add (FMA3). */
bool HasFMA();
/** AVX-512 with the VL and DQ extensions. */
bool HasAVX512();

/** The cap `text` asks for, in bits (128, 256 or 512); 0 for no cap (null, empty or anything else). */
int32_t ParseVectorCap(const char* text);
/** The cap of this process, from DSP_MAX_VECTOR_BITS; 0 for none. */
int32_t VectorCap();
/** The widest vector width the kernels run with here: 512, 256 or 128 bits. */
int32_t VectorBits();
/** That width's instruction set: "AVX-512", "AVX2" or "SSE2". */
const char* VectorName();
} // namespace processorfeatures
