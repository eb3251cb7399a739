#pragma once

#include "core/TVector.h"
#include "params/CParamInfo.h"
#include "params/IParamInfoList.h"

/**
 * Parameter descriptions held by value. A module binds its list once with
 * Assign; the descriptions keep their addresses until the list is resized.
 */
class CParamInfoVector : public IParamInfoList
{
public:
    CParamInfoVector() = default;
    CParamInfoVector(const CParamInfoVector& other) : IParamInfoList() { Assign(other); }
    CParamInfoVector& operator=(const CParamInfoVector&) = delete;
    ~CParamInfoVector() override = default;

    int32_t GetCount() const override { return m_items.GetSize(); }
    IParamInfo* GetAt(int32_t index) override { return &m_items[index]; }
    const IParamInfo* GetAt(int32_t index) const override { return &m_items[index]; }
    CParamInfo& operator[](int32_t index) { return m_items[index]; }

    /** Resizes exactly to the list's count and copies every description. */
    void Assign(const IParamInfoList& list);

private:
    TVector<CParamInfo> m_items;
};
