#pragma once

#include "core/TVector.h"
#include "params/IChangeFlagList.h"
#include "plugin/dsp/CChangeFlag.h"

/** A module's curve change flags held by value, all clear at construction. */
class CChangeFlagVector : public IChangeFlagList
{
public:
    explicit CChangeFlagVector(int32_t count = 0) : m_flags(count) {}
    /** Copies every flag's state. */
    CChangeFlagVector(const CChangeFlagVector& other) : IChangeFlagList(), m_flags(other.m_flags) {}
    CChangeFlagVector& operator=(const CChangeFlagVector&) = delete;
    ~CChangeFlagVector() override = default;

    int32_t GetCount() const override { return m_flags.GetSize(); }
    IChangeFlag* GetAt(int32_t index) override { return &m_flags[index]; }
    CChangeFlag& GetFlag(int32_t index) { return m_flags[index]; }

private:
    TVector<CChangeFlag> m_flags;
};
