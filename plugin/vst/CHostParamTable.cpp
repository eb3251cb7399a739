/*
 * Holds each product input and output as a pair of atomics, one in 0..1 and one in units, and
 * derives one from the other whichever side writes. Host writes, and the port's unit writes after
 * conversion, pass through SetHostValue, which clamps, stores, derives the units and marks the
 * binding. SetCurrentInput and SetCurrentOutput go the other way: they store the units first and
 * derive the host value, without marking. Bypass is a single flag at host index 0, so product
 * input k sits at host index k + 1.
 */
#include "plugin/vst/CHostParamTable.h"

#include "params/CParamInfo.h"
#include "params/IParamInfo.h"
#include "plugin/vst/AudioEffectX.h"

#include <algorithm>
#include <cmath>

namespace
{
// Built on the first call and kept until the process ends, because the table's bypass list is
// given its address.
const CParamInfo& BypassDescription()
{
    static const CParamInfo description("Bypass", ParamTypeBoolean, 0.0f, 1.0f, 0.0f);
    return description;
}

/** `value` clamped into 0..1; `fallback` for NaN. */
float ClampHostValue(float value, float fallback)
{
    // Tested first because std::max and std::min, with the arguments in this order, would pass a
    // NaN through.
    if (std::isnan(value))
    {
        return fallback;
    }
    return std::min(std::max(value, 0.0f), 1.0f);
}

std::unique_ptr<std::atomic<float>[]> MakeAtomicValues(int32_t count)
{
    // Before C++20 a new array of atomics holds indeterminate values, hence the explicit store
    // into each element.
    std::unique_ptr<std::atomic<float>[]> values(new std::atomic<float>[static_cast<size_t>(count)]);
    for (int32_t i = 0; i < count; ++i)
    {
        values[i].store(0.0f, std::memory_order_relaxed);
    }
    return values;
}
} // namespace

CHostParamTable::CHostParamTable(AudioEffectX& effect, IOwner& owner, const SGenerationProfile& profile,
                                 IParamInfoList& productInputs, IParamInfoList& productOutputs)
    : m_effect(effect), m_owner(owner), m_inputCount(productInputs.GetCount()),
      m_outputCount(productOutputs.GetCount()), m_hostInputCount(m_inputCount + 1),
      m_hostInputs(MakeAtomicValues(m_inputCount)), m_currentInputs(MakeAtomicValues(m_inputCount)),
      m_hostOutputs(MakeAtomicValues(m_outputCount)), m_currentOutputs(MakeAtomicValues(m_outputCount)),
      m_bypassList(1, &BypassDescription()), m_hostInputList(m_bypassList, productInputs),
      m_outputList(productOutputs), m_hostValues(profile, m_hostInputList, m_outputList),
      m_inputBindings(m_hostInputList, this, 0), m_outputBindings(m_outputList, this, m_hostInputCount)
{
    // The host values start at 0; this derives each output's value in units from that 0, so the
    // pair agrees before the first poll.
    for (int32_t j = 0; j < m_outputCount; ++j)
    {
        DenormalizeOutput(j);
    }
}

void CHostParamTable::SetHostValue(int32_t index, float value)
{
    const int32_t nIn = m_hostInputCount;
    if (index < 0 || index >= nIn + m_outputCount)
    {
        return;
    }
    // Host values are outside input: a NaN keeps the current value and the rest is clamped into 0..1,
    // so nothing non-finite reaches a display, a state document, a ramp or the product.
    value = ClampHostValue(value, GetHostValue(index));
    // Hosts automate from the audio thread too, and MIDI input arrives there: changes are only marked
    // here, and the listeners run when the marked changes are delivered.
    if (index == 0)
    {
        // Bypass keeps no fraction: 0.5 is still off, 0.7 is on and reads back as 1.
        m_bypass.store(value > 0.5f, std::memory_order_relaxed);
        m_inputBindings.GetBinding(0)->MarkValueChanged();
    }
    else if (index < nIn)
    {
        // With 3 product inputs nIn is 4: host index 3 is input 2, and host index 5 is output 1.
        const int32_t k = index - 1;
        const IParamInfo& info = *m_hostInputList.GetAt(index);
        // A parameter with an empty range has one value, which the host sees as 0.
        m_hostInputs[k].store(info.GetMin() == info.GetMax() ? 0.0f : value, std::memory_order_relaxed);
        // The units must be stored before the binding is marked and the owner called, since both
        // lead to reads of the new value in units.
        DenormalizeInput(k);
        m_inputBindings.GetBinding(index)->MarkValueChanged();
        m_owner.ApplyInputsIfSuspended();
    }
    else
    {
        const int32_t j = index - nIn;
        m_hostOutputs[j].store(value, std::memory_order_relaxed);
        DenormalizeOutput(j);
        m_outputBindings.GetBinding(j)->MarkValueChanged();
    }
}

void CHostParamTable::AutomateHostValue(int32_t index, float value)
{
    // The host records the value the table took, not the one it was offered.
    SetHostValue(index, value);
    // Announce reads the value back from the table: an offered 1.5 is reported as 1, and a Bypass
    // of 0.7 as 1.
    Announce(index);
}

float CHostParamTable::GetHostValue(int32_t index) const
{
    const int32_t nIn = m_hostInputCount;
    if (index < 0 || index >= nIn + m_outputCount)
    {
        return 0.0f;
    }
    if (index == 0)
    {
        return IsBypassed() ? 1.0f : 0.0f;
    }
    const float value = index < nIn ? m_hostInputs[index - 1].load(std::memory_order_relaxed)
                                    : m_hostOutputs[index - nIn].load(std::memory_order_relaxed);
    // Clamped again on reading, because NormalizeInput stores the converted value without a limit
    // of its own.
    return ClampHostValue(value, 0.0f);
}

float CHostParamTable::GetUnitValue(int32_t index) const
{
    const int32_t nIn = m_hostInputCount;
    if (index == 0)
    {
        return IsBypassed() ? 1.0f : 0.0f;
    }
    if (index > 0 && index < nIn)
    {
        // The value in units is returned as stored, without the 0..1 limit that GetHostValue
        // applies.
        return m_currentInputs[index - 1].load(std::memory_order_relaxed);
    }
    if (index >= nIn && index < nIn + m_outputCount)
    {
        return m_currentOutputs[index - nIn].load(std::memory_order_relaxed);
    }
    return 0.0f;
}

void CHostParamTable::SetUnitValue(int32_t index, float value)
{
    // Goes through 0..1 and back, so the value in units that is kept is the one converted from the
    // clamped host value and may differ slightly from the one passed in.
    SetHostValue(index, m_hostValues.ToHost(index, value));
}

void CHostParamTable::AutomateUnitValue(int32_t index, float value)
{
    AutomateHostValue(index, m_hostValues.ToHost(index, value));
}

void CHostParamTable::BeginEdit(int32_t index)
{
    m_effect.beginEdit(index);
}

void CHostParamTable::EndEdit(int32_t index)
{
    m_effect.endEdit(index);
}

void CHostParamTable::Announce(int32_t index)
{
    m_effect.callHost(audioMasterAutomate, index, 0, nullptr, GetHostValue(index));
}

void CHostParamTable::SetCurrentInput(int32_t k, float value)
{
    // Keeps the given value exactly, with no trip through 0..1.
    m_currentInputs[k].store(value, std::memory_order_relaxed);
    // The release order makes the relaxed store above visible to a reader that acquires the new
    // count.
    m_inputWrites.fetch_add(1, std::memory_order_release);
    NormalizeInput(k);
}

void CHostParamTable::NormalizeInputs()
{
    for (int32_t k = 0; k < m_inputCount; ++k)
    {
        NormalizeInput(k);
    }
}

void CHostParamTable::CopyInputsTo(CValueVector& values) const
{
    float* data = values.GetData();
    for (int32_t k = 0; k < m_inputCount; ++k)
    {
        // Each input is loaded on its own, so a write during the loop can leave old and new values
        // side by side; comparing GetInputWrites before and after reveals it.
        data[k] = m_currentInputs[k].load(std::memory_order_relaxed);
    }
}

void CHostParamTable::SetCurrentOutput(int32_t j, float value)
{
    m_currentOutputs[j].store(value, std::memory_order_relaxed);
    NormalizeOutput(j);
}

void CHostParamTable::NormalizeInput(int32_t k)
{
    // The mapping counts Bypass as entry 0, hence k + 1.
    m_hostInputs[k].store(m_hostValues.ToHost(k + 1, m_currentInputs[k].load(std::memory_order_relaxed)),
                          std::memory_order_relaxed);
}

void CHostParamTable::DenormalizeInput(int32_t k)
{
    m_currentInputs[k].store(m_hostValues.FromHost(k + 1, m_hostInputs[k].load(std::memory_order_relaxed)),
                             std::memory_order_relaxed);
    // Counted for host writes as well, so the count covers both ways in which an input's units
    // change.
    m_inputWrites.fetch_add(1, std::memory_order_release);
}

void CHostParamTable::NormalizeOutput(int32_t j)
{
    const int32_t index = m_hostInputCount + j;
    // A module's own value may leave its declared range (the analyzer's
    // frequencies and transformed pitches do); the host sees 0..1 only.
    const float normalized = m_hostValues.ToHost(index, m_currentOutputs[j].load(std::memory_order_relaxed));
    // The limit applies to the host's copy alone: a normalized 1.2 is stored as 1, while the value
    // in units stays as the module reported it. A NaN becomes 0.
    const float limited = std::isnan(normalized) ? 0.0f : std::min(std::max(normalized, 0.0f), 1.0f);
    m_hostOutputs[j].store(limited, std::memory_order_relaxed);
}

void CHostParamTable::DenormalizeOutput(int32_t j)
{
    const int32_t index = m_hostInputCount + j;
    // Serves the constructor and host writes; here the 0..1 value is the source and the units
    // follow.
    m_currentOutputs[j].store(m_hostValues.FromHost(index, m_hostOutputs[j].load(std::memory_order_relaxed)),
                              std::memory_order_relaxed);
}
