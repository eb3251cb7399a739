/*
 * Finds the outputs whose value differs from the one last reported and passes each to the sink at
 * once, in index order. Those with an enabled mapping also become control change messages,
 * gathered during the same pass and sent together after it. The block handed over points into the
 * reporter's own event storage, which the next report overwrites.
 */
#include "plugin/vst/COutputReporter.h"

#include "core/IConstValueArray.h"
#include "params/IParamFunction.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/ParamRange.h"

#include <algorithm>
#include <cmath>

COutputReporter::COutputReporter(int32_t outputCount)
    : m_reported(outputCount),
      m_events(static_cast<size_t>(std::min(std::max(outputCount, 0), kMaxMidiEvents))),
      m_block(sizeof(VstEvents) + kMaxMidiEvents * sizeof(VstEvent*), 0)
{
}

void COutputReporter::Report(const IConstValueArray& outputs, const CMIDIMappingSnapshot& mappings,
                             ISink& sink)
{
    auto* block = reinterpret_cast<VstEvents*>(m_block.data());
    int32_t events = 0;
    const int32_t count = std::min(m_reported.GetCount(), outputs.GetCount());
    for (int32_t j = 0; j < count; ++j)
    {
        const float value = outputs.GetValue(j);
        const float previous = m_reported.GetValue(j);
        // Compared with the value last reported, not with what the host wrote back through the
        // normalised round trip, so a steady meter never looks changed.
        if (value == previous || (std::isnan(value) && std::isnan(previous)))
        {
            continue;
        }
        // Recorded before the mapping is looked at, so enabling a mapping later sends nothing
        // until the value changes again.
        m_reported.SetValue(j, value);
        sink.OnOutputChanged(j, value);

        if (j >= mappings.outputCount || j >= static_cast<int32_t>(m_events.size()))
        {
            continue;
        }
        const CMIDIMappingRecord& mapping = mappings.outputs[j];
        if (!mapping.enabled)
        {
            continue;
        }
        float n = NormalizeToRange(value, mapping.min, mapping.max);
        // std::min and std::max would let a NaN through to the response and the integer
        // conversion.
        n = std::isnan(n) ? 0.0f : std::min(std::max(n, 0.0f), 1.0f);
        const float response = mapping.response ? mapping.response->GetValue(n) : n;
        // Truncates: a response of 0.5 gives 63.5 and sends 63, and 127 needs a full 1.0.
        const int32_t controllerValue = static_cast<int32_t>(response * 127.0f);
        // Channel 0 ("any") sends on channel 1.
        const int32_t channel = std::min(std::max(mapping.channel, 1), 16);
        // Packed by events sent, not by output; events never exceeds j, so the size check above
        // covers this index too.
        VstMidiEvent& event = m_events[static_cast<size_t>(events)];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = 24;
        event.midiData[0] = static_cast<char>(0xB0 | (channel - 1));
        event.midiData[1] = static_cast<char>(mapping.number & 0x7F);
        event.midiData[2] = static_cast<char>(controllerValue & 0x7F);
        block->events[events] = reinterpret_cast<VstEvent*>(&event);
        ++events;
    }
    block->numEvents = events;
    block->reserved = 0;
    if (events > 0)
    {
        sink.SendMidi(block);
    }
}
