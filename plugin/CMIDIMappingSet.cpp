/*
 * Turns the editable MIDI mappings into flat records for the audio reader. An edit in either list
 * reaches CommitChanges through m_commitOnEdit, which fills the back slot and trades it for the
 * middle one; AcquireSnapshot trades the front slot for the middle. The three indices stay a
 * permutation of 0, 1 and 2, so writer and reader never hold the same slot.
 */
#include "plugin/CMIDIMappingSet.h"

#include "core/CScopedLock.h"
#include "params/IMIDICCSetting.h"
#include "params/ResponseCurves.h"

CMIDIMappingSet::CMIDIMappingSet(int32_t inputCount, int32_t outputCount)
    : m_inputs(inputCount), m_outputs(outputCount)
{
    CommitChanges();
    m_inputs.GetEditNotifier()->AddListener(&m_commitOnEdit);
    m_outputs.GetEditNotifier()->AddListener(&m_commitOnEdit);
}

CMIDIMappingSet::~CMIDIMappingSet()
{
    // m_commitOnEdit is destroyed before the lists, so their notifiers must let go of it here.
    m_inputs.GetEditNotifier()->RemoveListener(&m_commitOnEdit);
    m_outputs.GetEditNotifier()->RemoveListener(&m_commitOnEdit);
}

void CMIDIMappingSet::SetCounts(int32_t inputCount, int32_t outputCount)
{
    m_inputs.SetCount(inputCount);
    m_outputs.SetCount(outputCount);
    CommitChanges();
}

void CMIDIMappingSet::CopyRecords(const CMIDICCSettingList& source, std::vector<CMIDIMappingRecord>& target)
{
    const int32_t count = source.GetCount();
    target.resize(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const IMIDICCSetting* setting = source.GetAt(i);
        CMIDIMappingRecord& record = target[static_cast<std::size_t>(i)];
        record.channel = setting->GetChannel();
        record.number = setting->GetNumber();
        record.enabled = setting->GetValue();
        record.min = setting->GetMin();
        record.max = setting->GetMax();
        record.curve = setting->GetCurve();
        IParamFunction* response = nullptr;
        IParamFunction* inverse = nullptr;
        GetResponseCurveFunctions(record.curve, response, inverse);
        record.response = response;
    }
}

void CMIDIMappingSet::CommitChanges()
{
    CScopedLock guard(m_commitLock);
    Slot& slot = m_slots[m_back];
    CopyRecords(m_inputs, slot.inputs);
    CopyRecords(m_outputs, slot.outputs);
    slot.view.inputs = slot.inputs.data();
    slot.view.inputCount = static_cast<int32_t>(slot.inputs.size());
    slot.view.outputs = slot.outputs.data();
    slot.view.outputCount = static_cast<int32_t>(slot.outputs.size());
    // The first commit fills slot 1, stores 1 | 4 = 5 and gets 2 back as its next slot. A second
    // commit before any read gets slot 1 back, so the reader goes straight to the newest records.
    m_back = m_middle.exchange(m_back | kFresh, std::memory_order_acq_rel) & ~kFresh;
}

const CMIDIMappingSnapshot& CMIDIMappingSet::AcquireSnapshot()
{
    // Without kFresh the middle slot holds no newer commit, and swapping would bring back older
    // records.
    if ((m_middle.load(std::memory_order_relaxed) & kFresh) != 0)
    {
        m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & ~kFresh;
    }
    return m_slots[m_front].view;
}
