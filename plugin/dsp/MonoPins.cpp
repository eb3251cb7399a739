/*
 * Builds the description of a one-in, one-out module on the first call and returns that same
 * object afterwards.
 */
#include "plugin/dsp/MonoPins.h"

#include "plugin/dsp/CInputPinInfo.h"
#include "plugin/dsp/COutputPinInfo.h"
#include "plugin/dsp/CPinsInfo.h"

const IPinsInfo& GetMonoPins()
{
    static const CInputPinInfo s_input("In", 1);
    static const COutputPinInfo s_output("Out");
    static const IInputPinInfo* const s_inputs[1] = {&s_input};
    static const IOutputPinInfo* const s_outputs[1] = {&s_output};
    // The counts must match the lengths of the two arrays.
    static const CPinsInfo s_pins(1, 1, s_inputs, s_outputs);
    return s_pins;
}
