#pragma once
#include "core/CValueVector.h"
#include "plugin/vst/VstInterface.h"

#include <cstdint>
#include <vector>

class IConstValueArray;
struct CMIDIMappingSnapshot;

/**
 * Tells the host about the outputs that changed since the last report: the
 * values last reported, and the MIDI controller block that carries the
 * mapped ones (at most one event per output, in storage made beforehand).
 * Audio thread, after construction: never allocates.
 */
class COutputReporter
{
public:
    /** The most events one report sends. */
    static constexpr int32_t kMaxMidiEvents = 1024;

    /** Receives the changes of one report. */
    class ISink
    {
    public:
        /** Output `index` changed to `value` (the module's own value). */
        virtual void OnOutputChanged(int32_t index, float value) = 0;
        /** The controller messages of the mapped outputs that changed; sent only when there is one. */
        virtual void SendMidi(VstEvents* events) = 0;

    protected:
        ~ISink() = default;
    };

    explicit COutputReporter(int32_t outputCount);
    COutputReporter(const COutputReporter&) = delete;
    COutputReporter& operator=(const COutputReporter&) = delete;

    /** Takes `value` as reported without telling anybody (a reset of the outputs). */
    void Remember(int32_t index, float value) { m_reported.SetValue(index, value); }
    /**
     * Compares every output with the value last reported (NaN equals NaN) and
     * tells `sink` of each change, then sends the controller messages of the
     * changed outputs whose mapping is enabled: status 0xB0 | (channel - 1),
     * channel 0 sending on channel 1, data bytes masked to 7 bits.
     */
    void Report(const IConstValueArray& outputs, const CMIDIMappingSnapshot& mappings, ISink& sink);

private:
    CValueVector m_reported;
    std::vector<VstMidiEvent> m_events;
    std::vector<unsigned char> m_block;
};
