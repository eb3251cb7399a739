#pragma once

#include "core/TVector.h"
#include "params/CParamInfo.h"
#include "params/IParamInfoList.h"

/**
 * Copies of a stereo module's parameter descriptions with their channel
 * labels in mid/side form: the first "(L)" of a name becomes "(M)", else the
 * first "(R)" becomes "(S)". Reassigning with the same count copies in place,
 * so the descriptions keep their addresses and listeners.
 */
class CMidSideParamInfoVector : public IParamInfoList
{
public:
    CMidSideParamInfoVector() = default;
    CMidSideParamInfoVector(const CMidSideParamInfoVector& other) : IParamInfoList(), m_items(other.m_items)
    {
    }
    CMidSideParamInfoVector& operator=(const CMidSideParamInfoVector&) = delete;
    ~CMidSideParamInfoVector() override = default;

    int32_t GetCount() const override { return m_items.GetSize(); }
    IParamInfo* GetAt(int32_t index) override { return &m_items[index]; }
    const IParamInfo* GetAt(int32_t index) const override { return &m_items[index]; }

    /** Copies and relabels every description of `list`. Not on the audio thread. */
    void Assign(const IParamInfoList& list);

private:
    TVector<CParamInfo> m_items;
};
