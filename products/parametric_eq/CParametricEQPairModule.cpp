#include "products/parametric_eq/CParametricEQPairModule.h"

void CParametricEQPairModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                      int32_t count, const IValueVectorList* sources)
{
    CParametricEQModule::BeginJointBlock(m_left, m_right, inputs, outputs, count);
    TStereoPairModule<CParametricEQModule>::Process(inputs, outputs, count, sources);
    CParametricEQModule::EndJointBlock(m_left, m_right);
}

bool CParametricEQPairModule::ProcessHeld(const float* const* inputs, int32_t inputCount,
                                          float* const* outputs, int32_t outputCount, int32_t count)
{
    if (inputCount < 2 || outputCount < 2 ||
        !CParametricEQModule::ProcessHeldPair(m_left, m_right, inputs[0], inputs[1], outputs[0], outputs[1],
                                              count))
    {
        return false;
    }
    ResetSilenceCounter();
    return true;
}
