// Every run names the vector width its kernels ran with (capped or not by DSP_MAX_VECTOR_BITS) in the
// context printed above its figures and kept in its JSON output.
#include "plugin/dsp/ProcessorFeatures.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const bool g_named = []
{
    const int32_t cap = processorfeatures::VectorCap();
    std::string width = std::string(processorfeatures::VectorName()) + " (" +
                        std::to_string(processorfeatures::VectorBits()) + "-bit)";
    if (cap != 0)
    {
        width += ", capped at " + std::to_string(cap) + " bits by DSP_MAX_VECTOR_BITS";
    }
    benchmark::AddCustomContext("vector width", width);
    return true;
}();
} // namespace
