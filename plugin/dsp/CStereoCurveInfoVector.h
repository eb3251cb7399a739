#pragma once

#include "core/TVector.h"
#include "params/CCurveInfo.h"
#include "params/ICurveInfoList.h"

/**
 * The curve descriptions of a two-channel module made from a mono list: every
 * mono curve with " (L)" appended, then every mono curve with " (R)".
 * Rebuilding with the same count assigns in place (addresses and listeners
 * survive, nobody is notified).
 */
class CStereoCurveInfoVector : public ICurveInfoList
{
public:
    CStereoCurveInfoVector() = default;
    CStereoCurveInfoVector(const CStereoCurveInfoVector& other) : ICurveInfoList(), m_items(other.m_items) {}
    CStereoCurveInfoVector& operator=(const CStereoCurveInfoVector&) = delete;
    ~CStereoCurveInfoVector() override = default;

    int32_t GetCount() const override { return m_items.GetSize(); }
    ICurveInfo* GetAt(int32_t index) override { return &m_items[index]; }
    const ICurveInfo* GetAt(int32_t index) const override { return &m_items[index]; }

    /** Rebuilds from `mono`. Not on the audio thread. */
    void Build(const ICurveInfoList& mono);

private:
    TVector<CCurveInfo> m_items;
};
