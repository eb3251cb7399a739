/*
 * Processes one stereo block: the held pass is tried first, and if it returns false the pair's
 * ordinary Process runs between BeginJointBlock and EndJointBlock on the same two sides.
 */
#include "products/three_band_eq/CThreeBandEQPairModule.h"

void CThreeBandEQPairModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                     int32_t count, const IValueVectorList* sources)
{
    if (CThreeBandEQModule::ProcessHeldPair(m_left, m_right, inputs, outputs, count, sources))
    {
        return;
    }
    CThreeBandEQModule::BeginJointBlock(m_left, m_right, inputs, outputs, count);
    TStereoPairModule<CThreeBandEQModule>::Process(inputs, outputs, count, sources);
    CThreeBandEQModule::EndJointBlock(m_left, m_right);
}
