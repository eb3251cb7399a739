#pragma once

#include "core/CCriticalSection.h"
#include "core/IListener.h"
#include "params/CMIDICCSettingList.h"
#include "plugin/CMIDICCEvent.h"
#include "plugin/IMIDIMappingSet.h"

#include <atomic>
#include <cstdint>
#include <vector>

class IParamFunction;

/** One mapping as the audio thread reads it: a plain copy of a CMIDICCSetting. */
struct CMIDIMappingRecord
{
    int32_t channel = 0;
    int32_t number = 0;
    bool enabled = false;
    float min = 0.0f;
    float max = 0.0f;
    int32_t curve = 0;
    /** The curve's response function (a shared library instance, never deleted). */
    const IParamFunction* response = nullptr;
};

/** The records of one CommitChanges, in mapping order. */
struct CMIDIMappingSnapshot
{
    const CMIDIMappingRecord* inputs = nullptr;
    int32_t inputCount = 0;
    const CMIDIMappingRecord* outputs = nullptr;
    int32_t outputCount = 0;
};

/**
 * The mapping set of one effect (see IMIDIMappingSet).
 *
 * Publication is a triple buffer: CommitChanges copies every record into a
 * slot that the audio thread does not use and swaps it in with one atomic
 * exchange; AcquireSnapshot swaps in the newest slot with another. Neither
 * side waits for the other and the audio side never allocates, and a
 * snapshot is never torn: it holds the records of one commit.
 *
 * Every change of a record (a setter, a read, a copy, a new count) commits by
 * itself on the thread that made it, so editors never need to call
 * CommitChanges. Records are changed only off the audio thread.
 */
class CMIDIMappingSet : public IMIDIMappingSet
{
public:
    /** The given number of default input and output mappings, already committed. */
    CMIDIMappingSet(int32_t inputCount = 0, int32_t outputCount = 0);
    CMIDIMappingSet(const CMIDIMappingSet&) = delete;
    CMIDIMappingSet& operator=(const CMIDIMappingSet&) = delete;
    ~CMIDIMappingSet() override;

    IMIDICCSettingList* GetInputList() override { return &m_inputs; }
    IMIDICCSettingArray* GetInputArray() override { return &m_inputs; }
    IMIDICCSettingList* GetOutputList() override { return &m_outputs; }
    IMIDICCSettingArray* GetOutputArray() override { return &m_outputs; }
    IMIDICCEvent* GetLastEvent() override { return &m_lastEvent; }

    /** The records themselves (GUI side), for copying whole lists in and out. */
    CMIDICCSettingList& GetInputMappings() { return m_inputs; }
    CMIDICCSettingList& GetOutputMappings() { return m_outputs; }
    /** The writer's side of the last event (audio thread). */
    CMIDICCEvent& GetLastEventSetter() { return m_lastEvent; }

    /** Resizes both lists (new mappings are default records) and commits. */
    void SetCounts(int32_t inputCount, int32_t outputCount);

    /**
     * GUI side, any thread (commits are serialised by a lock the audio thread never takes).
     * Record changes commit by themselves; this is for callers that want to be explicit.
     */
    void CommitChanges() override;

    /**
     * The records of the newest commit. One reader thread at a time (the audio
     * thread; or the thread that resumes the effect while no audio runs). The
     * snapshot stays valid and unchanged until this reader's next call.
     * Never waits, never allocates.
     */
    const CMIDIMappingSnapshot& AcquireSnapshot();

private:
    struct Slot
    {
        std::vector<CMIDIMappingRecord> inputs;
        std::vector<CMIDIMappingRecord> outputs;
        CMIDIMappingSnapshot view;
    };

    static constexpr uint32_t kFresh = 4;

    static void CopyRecords(const CMIDICCSettingList& source, std::vector<CMIDIMappingRecord>& target);

    /** Commits the set whenever one of its lists reports an edit. */
    class CCommitOnEdit : public IListener
    {
    public:
        explicit CCommitOnEdit(CMIDIMappingSet& set) : m_set(set) {}
        void OnNotify() override { m_set.CommitChanges(); }

    private:
        CMIDIMappingSet& m_set;
    };

    CMIDICCSettingList m_inputs;
    CMIDICCSettingList m_outputs;
    CCommitOnEdit m_commitOnEdit{*this};
    CMIDICCEvent m_lastEvent;

    Slot m_slots[3];
    /** The slot between the two sides, with kFresh while the reader has not taken it. */
    std::atomic<uint32_t> m_middle{2};
    /** Owned by the committing side, under m_commitLock. */
    uint32_t m_back = 1;
    /** Owned by the reader. */
    uint32_t m_front = 0;
    CCriticalSection m_commitLock;
};
