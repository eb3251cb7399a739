/*
 * Describes the pins of two mono copies run side by side by repeating the mono module's first
 * input and first output for twice its pin counts.
 */
#include "plugin/dsp/detail/StereoPins.h"

#include <vector>

CPinsInfo MakeDoubledPins(const IPinsInfo& mono)
{
    const int32_t inputCount = 2 * mono.GetInputCount();
    const int32_t outputCount = 2 * mono.GetOutputCount();
    // Without mono inputs there is no pin 0 to copy; the default then only gives the variable a
    // value, since the doubled count is 0 and the list stays empty.
    const CInputPinInfo input =
        mono.GetInputCount() > 0 ? CInputPinInfo(*mono.GetInput(0)) : CInputPinInfo("In", 0);
    const COutputPinInfo output =
        mono.GetOutputCount() > 0 ? COutputPinInfo(*mono.GetOutput(0)) : COutputPinInfo("Out");
    const std::vector<const IInputPinInfo*> inputs(static_cast<size_t>(inputCount), &input);
    const std::vector<const IOutputPinInfo*> outputs(static_cast<size_t>(outputCount), &output);
    return CPinsInfo(inputCount, outputCount, inputs.data(), outputs.data());
}
