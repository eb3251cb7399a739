/*
 * Runs two mono equalizers as one stereo module, wrapping the base class's block processing in a
 * joint begin and end.
 */
#include "products/parametric_eq/CParametricEQPairModule.h"

void CParametricEQPairModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                      int32_t count, const IValueVectorList* sources)
{
    CParametricEQModule::BeginJointBlock(m_left, m_right, inputs, outputs, count);
    TStereoPairModule<CParametricEQModule>::Process(inputs, outputs, count, sources);
    // Must come last: it gets no buffers or count, only the two sides as the calls above left
    // them.
    CParametricEQModule::EndJointBlock(m_left, m_right);
}

bool CParametricEQPairModule::ProcessHeld(const float* const* inputs, int32_t inputCount,
                                          float* const* outputs, int32_t outputCount, int32_t count)
{
    // The helper's result goes back unchanged.
    return CParametricEQModule::ProcessHeldSides(*this, m_left, m_right, inputs, inputCount, outputs,
                                                 outputCount, count);
}
