/*
 * Copies, saves, loads and sets one atomically held number; SetValue alone triggers the listeners.
 */
#include "params/CConstantParamFunction.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

IParamFunction* CConstantParamFunction::Clone() const
{
    return new CConstantParamFunction(m_value.load(std::memory_order_relaxed));
}

bool CConstantParamFunction::Write(IOutputArchive& archive) const
{
    return archive.WriteFloat("value", m_value.load(std::memory_order_relaxed));
}

bool CConstantParamFunction::Read(IInputArchive& archive)
{
    float value = m_value.load(std::memory_order_relaxed);
    if (!archive.ReadFloat("value", value))
    {
        return false;
    }
    m_value.store(value, std::memory_order_relaxed);
    return true;
}

void CConstantParamFunction::SetValue(float value)
{
    // Storing and fetching the old value is one atomic step, so each caller compares with exactly
    // the value it replaced, even when threads set it together.
    const float old = m_value.exchange(value, std::memory_order_relaxed);
    if (old == value)
    {
        return;
    }
    m_listeners.Trigger();
}
