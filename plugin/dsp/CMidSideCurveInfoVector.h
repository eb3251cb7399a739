#pragma once

#include "core/TVector.h"
#include "params/CCurveInfo.h"
#include "params/ICurveInfoList.h"

/**
 * Copies of a stereo module's curve descriptions with their channel labels in
 * mid/side form (see CMidSideParamInfoVector). Every relabelled curve notifies
 * its listeners once; with the same count the curves are updated in place and
 * keep their addresses.
 */
class CMidSideCurveInfoVector : public ICurveInfoList
{
public:
    CMidSideCurveInfoVector() = default;
    CMidSideCurveInfoVector(const CMidSideCurveInfoVector& other) : ICurveInfoList(), m_items(other.m_items)
    {
    }
    CMidSideCurveInfoVector& operator=(const CMidSideCurveInfoVector&) = delete;
    ~CMidSideCurveInfoVector() override = default;

    int32_t GetCount() const override { return m_items.GetSize(); }
    ICurveInfo* GetAt(int32_t index) override { return &m_items[index]; }
    const ICurveInfo* GetAt(int32_t index) const override { return &m_items[index]; }

    /** Copies and relabels every curve of `list`. Not on the audio thread. */
    void Assign(const ICurveInfoList& list);

private:
    TVector<CCurveInfo> m_items;
};
