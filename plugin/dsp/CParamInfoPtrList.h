#pragma once

#include "params/CParamInfo.h"
#include "params/IParamInfoList.h"

/**
 * A fixed list of owned heap copies of descriptions: the static descriptor
 * table of a module class. Without descriptions it holds default ones (real,
 * empty texts, range 0..0).
 */
class CParamInfoPtrList : public IParamInfoList
{
public:
    /** `count` copies of the array `descriptions` (or defaults when null). */
    CParamInfoPtrList(int32_t count, const CParamInfo* descriptions);
    CParamInfoPtrList(const CParamInfoPtrList&) = delete;
    CParamInfoPtrList& operator=(const CParamInfoPtrList&) = delete;
    ~CParamInfoPtrList() override;

    int32_t GetCount() const override { return m_count; }
    IParamInfo* GetAt(int32_t index) override { return m_items[index]; }
    const IParamInfo* GetAt(int32_t index) const override { return m_items[index]; }

private:
    CParamInfo** m_items = nullptr;
    int32_t m_count = 0;
};
