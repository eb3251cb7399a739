#pragma once

class IMIDICCEvent;
class IMIDICCSettingArray;
class IMIDICCSettingList;

/**
 * The MIDI controller mappings of one plug-in instance: one input mapping
 * per host input parameter (mapping 0 belongs to "Bypass", mapping k to host
 * parameter k), one output mapping per output value, and the last control
 * change received.
 *
 * The records are changed and read on the GUI side (settings pages, state
 * documents, global defaults). The audio thread never reads them directly:
 * it reads a published copy, which every change of a record renews by itself.
 */
class IMIDIMappingSet
{
public:
    virtual IMIDICCSettingList* GetInputList() = 0;
    virtual IMIDICCSettingArray* GetInputArray() = 0;
    virtual IMIDICCSettingList* GetOutputList() = 0;
    virtual IMIDICCSettingArray* GetOutputArray() = 0;
    virtual IMIDICCEvent* GetLastEvent() = 0;
    /** Publishes the records' current values to the audio thread now; never waits for it. */
    virtual void CommitChanges() = 0;
    virtual ~IMIDIMappingSet() = default;
};
