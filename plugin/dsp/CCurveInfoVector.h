#pragma once

#include "core/TVector.h"
#include "params/CCurveInfo.h"
#include "params/ICurveInfoList.h"

/**
 * Curve descriptions held by value. A module binds its list once with
 * Assign; the descriptions keep their addresses until the list is resized.
 */
class CCurveInfoVector : public ICurveInfoList
{
public:
    CCurveInfoVector() = default;
    CCurveInfoVector(const CCurveInfoVector& other) : ICurveInfoList() { Assign(other); }
    CCurveInfoVector& operator=(const CCurveInfoVector&) = delete;
    ~CCurveInfoVector() override = default;

    int32_t GetCount() const override { return m_items.GetSize(); }
    ICurveInfo* GetAt(int32_t index) override { return &m_items[index]; }
    const ICurveInfo* GetAt(int32_t index) const override { return &m_items[index]; }
    CCurveInfo& operator[](int32_t index) { return m_items[index]; }

    /** Resizes exactly to the list's count and copies every description. */
    void Assign(const ICurveInfoList& list);

private:
    TVector<CCurveInfo> m_items;
};
