#pragma once

#include "params/IChangeFlag.h"

/** A change flag, clear at construction. The module sets it, the reader tests and clears it (audio thread).
 */
class CChangeFlag : public IChangeFlag
{
public:
    CChangeFlag() = default;
    CChangeFlag(const CChangeFlag& other) = default;
    CChangeFlag& operator=(const CChangeFlag& other) = default;
    ~CChangeFlag() override = default;

    bool IsSet() const override { return m_set; }
    void Clear() override { m_set = false; }
    void Set() { m_set = true; }

private:
    bool m_set = false;
};
