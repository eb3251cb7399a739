/*
 * Keeps one entry per curve and carries changed curve functions from the writer to the listeners.
 * The constructor pairs curve i with function i by index. After that the writer side polls
 * IsWanted and PublishChanges, while DeliverChanges runs the listeners later on another thread;
 * the entries themselves hold what passes between the two.
 */
#include "plugin/CCurveEntryArray.h"

#include "params/IChangeFlag.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/ICurveInfoList.h"
#include "params/IParamFunction.h"

#include <algorithm>

CCurveEntryArray::CCurveEntryArray(ICurveInfoList& curves, const ICurveFunctionList& functions)
{
    const int32_t count = curves.GetCount();
    // A negative count is raised to 0 here, since converted to size_t it would ask for a huge
    // reservation; the loop below then runs zero times.
    m_entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
    {
        auto entry = std::make_unique<CCurveEntry>(curves.GetAt(i));
        const IParamFunction* function = i < functions.GetCount() ? functions.GetAt(i) : nullptr;
        if (function != nullptr)
        {
            entry->SetFunction(function);
            entry->PrepareSpare(*function);
        }
        m_entries.push_back(std::move(entry));
    }
}

CCurveEntry* CCurveEntryArray::GetEntry(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(index)].get();
}

void CCurveEntryArray::PublishChanges(IChangeFlagList& flags, const ICurveFunctionList& functions,
                                      ECurvePublishMode mode)
{
    // With 8 entries, 8 flags and 6 functions, only curves 0 to 5 are visited, which keeps every
    // index below valid in all three lists.
    const int32_t count = std::min({GetCount(), flags.GetCount(), functions.GetCount()});
    for (int32_t k = 0; k < count; ++k)
    {
        IChangeFlag* flag = flags.GetAt(k);
        if (flag == nullptr || !flag->IsSet())
        {
            continue;
        }
        // Cleared before the function is read, so a flag raised again during Publish survives for
        // the next call.
        flag->Clear();
        const IParamFunction* function = functions.GetAt(k);
        if (function != nullptr)
        {
            m_entries[static_cast<std::size_t>(k)]->Publish(*function, mode);
        }
    }
    for (const auto& entry : m_entries)
    {
        entry->RetryPublish(mode);
    }
}

bool CCurveEntryArray::IsWanted() const
{
    bool wanted = false;
    for (const auto& entry : m_entries)
    {
        // Every entry is asked, so each one's ask is taken.
        wanted = entry->IsWanted() || wanted;
    }
    return wanted;
}

void CCurveEntryArray::SetDeliveryDemand(CTimerDemand* demand)
{
    for (const auto& entry : m_entries)
    {
        entry->SetDeliveryDemand(demand);
    }
}

void CCurveEntryArray::DeliverChanges()
{
    for (const auto& entry : m_entries)
    {
        entry->DeliverChange();
    }
}
