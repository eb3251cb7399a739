#pragma once

#include "params/CCurveInfo.h"
#include "params/ICurveInfoList.h"

/**
 * A fixed list of owned heap copies of curve descriptions: the static
 * descriptor table of a module class. Without descriptions it holds default
 * ones (empty name and comment, default axes).
 */
class CCurveInfoPtrList : public ICurveInfoList
{
public:
    /** `count` copies of the array `descriptions` (or defaults when null). */
    CCurveInfoPtrList(int32_t count, const CCurveInfo* descriptions);
    CCurveInfoPtrList(const CCurveInfoPtrList&) = delete;
    CCurveInfoPtrList& operator=(const CCurveInfoPtrList&) = delete;
    ~CCurveInfoPtrList() override;

    int32_t GetCount() const override { return m_count; }
    ICurveInfo* GetAt(int32_t index) override { return m_items[index]; }
    const ICurveInfo* GetAt(int32_t index) const override { return m_items[index]; }

private:
    CCurveInfo** m_items = nullptr;
    int32_t m_count = 0;
};
