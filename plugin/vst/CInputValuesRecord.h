#pragma once
#include "core/ISerializable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/**
 * "param0", "param1", ... under a "paramCount": the input values of a
 * state document, each in its description's units. Reading takes every
 * item it can read and notes which; a missing or unreadable item leaves its
 * value as it was, and reading goes on with the next one.
 */
class CInputValuesRecord : public ISerializable
{
public:
    /** `count` values, all 0 and none read. */
    explicit CInputValuesRecord(int32_t count);

    int32_t GetCount() const { return static_cast<int32_t>(m_values.size()); }
    float GetValue(int32_t i) const { return m_values[static_cast<size_t>(i)]; }
    void SetValue(int32_t i, float value) { m_values[static_cast<size_t>(i)] = value; }
    /** Whether the last Read found value `i`. */
    bool WasRead(int32_t i) const { return m_read[static_cast<size_t>(i)]; }
    /** Whether the last Read found any value. */
    bool ReadAny() const;

    bool Write(IOutputArchive& archive) const override;
    /** Always true: what a document lacks is left as it was. */
    bool Read(IInputArchive& archive) override;

private:
    std::vector<float> m_values;
    std::vector<bool> m_read;
};
