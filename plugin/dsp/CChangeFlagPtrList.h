#pragma once

#include "params/IChangeFlagList.h"
#include "plugin/dsp/CChangeFlag.h"

/** A fixed list of owned heap change flags, copied from an array or clear. */
class CChangeFlagPtrList : public IChangeFlagList
{
public:
    CChangeFlagPtrList(int32_t count, const CChangeFlag* flags);
    CChangeFlagPtrList(const CChangeFlagPtrList&) = delete;
    CChangeFlagPtrList& operator=(const CChangeFlagPtrList&) = delete;
    ~CChangeFlagPtrList() override;

    int32_t GetCount() const override { return m_count; }
    IChangeFlag* GetAt(int32_t index) override { return m_flags[index]; }

private:
    CChangeFlag** m_flags = nullptr;
    int32_t m_count = 0;
};
