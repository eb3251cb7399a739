#pragma once

#include "core/TVector.h"
#include "params/CParamInfo.h"
#include "params/IParamInfoList.h"

/**
 * The parameter descriptions of a two-channel module made from a mono list:
 * entries 0..first-1 copied, entries first..last with " (L)" appended, the
 * same entries with " (R)" appended, then entries last+1..N-1 copied. With
 * the whole list as range (0, -1) every entry appears twice, left then right.
 *
 * Rebuilding with the same count assigns the descriptions in place, so their
 * addresses (and the listeners registered on them) survive.
 */
class CStereoParamInfoVector : public IParamInfoList
{
public:
    CStereoParamInfoVector() = default;
    CStereoParamInfoVector(const CStereoParamInfoVector& other) : IParamInfoList(), m_items(other.m_items) {}
    CStereoParamInfoVector& operator=(const CStereoParamInfoVector&) = delete;
    ~CStereoParamInfoVector() override = default;

    int32_t GetCount() const override { return m_items.GetSize(); }
    IParamInfo* GetAt(int32_t index) override { return &m_items[index]; }
    const IParamInfo* GetAt(int32_t index) const override { return &m_items[index]; }

    /**
     * Rebuilds from `mono` with the split range [first, last]; last = -1 means
     * the last entry. The range is clipped to the list (an empty range copies
     * the list unchanged). Not on the audio thread.
     */
    void Build(const IParamInfoList& mono, int32_t first, int32_t last);

private:
    TVector<CParamInfo> m_items;
};
