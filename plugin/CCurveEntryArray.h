#pragma once

#include "plugin/CCurveEntry.h"
#include "plugin/ICurveEntryArray.h"
#include "plugin/ICurveEntryList.h"

#include <memory>
#include <vector>

class IChangeFlagList;
class ICurveFunctionList;
class ICurveInfoList;

/**
 * The curve entries of a plug-in instance, one per curve of its product, in
 * the product's curve order. Entries keep their addresses for the array's
 * life, so listeners registered on them stay valid.
 */
class CCurveEntryArray : public ICurveEntryList, public ICurveEntryArray
{
public:
    CCurveEntryArray() = default;
    /**
     * One entry per curve description: entry i describes curve i (not owned)
     * and starts with a copy of function i (a missing or null function leaves
     * it empty), its spare prepared. Not on the audio thread.
     */
    CCurveEntryArray(ICurveInfoList& curves, const ICurveFunctionList& functions);
    CCurveEntryArray(const CCurveEntryArray&) = delete;
    CCurveEntryArray& operator=(const CCurveEntryArray&) = delete;
    ~CCurveEntryArray() override = default;

    int32_t GetCount() const override { return static_cast<int32_t>(m_entries.size()); }
    const ICurveEntry* GetAt(int32_t index) const override { return GetEntry(index); }
    ICurveEntry* GetAt(int32_t index) override { return GetEntry(index); }
    /** Entry i; null outside 0..count-1. */
    CCurveEntry* GetEntry(int32_t index) const;

    /**
     * The curve refresh of output polling, on the writer's thread (the audio
     * thread with NeverWait): for every curve k whose change flag is set,
     * clears the flag and publishes function k into entry k; then retries
     * the entries whose switch is still pending. Curves beyond the shorter
     * of the three lists are left alone. With NeverWait it never waits,
     * runs no listener (DeliverChanges does) and allocates nothing while the
     * curves keep their class and shape.
     */
    void PublishChanges(IChangeFlagList& flags, const ICurveFunctionList& functions, ECurvePublishMode mode);
    /**
     * Writer side, without a lock: whether any curve is read (CCurveEntry::IsWanted);
     * takes every entry's ask. The writer refreshes and publishes the curves only then.
     */
    bool IsWanted() const;
    /** Not on the audio thread: delivers every entry's NeverWait change to its listeners, in curve order. */
    void DeliverChanges();
    /** The demand (not owned) of the timer that delivers, for every entry. */
    void SetDeliveryDemand(CTimerDemand* demand);

private:
    std::vector<std::unique_ptr<CCurveEntry>> m_entries;
};
