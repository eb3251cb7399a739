/*
 * Keeps a resizable row of heap-allocated settings and gathers their edits into one notifier.
 * MakeSetting creates the stored settings and points each at m_edits, so a change through a setter
 * reaches the list's listeners. SetCount and CopyFrom alter the list without those setters and
 * therefore pull m_edits themselves.
 */
#include "params/CMIDICCSettingList.h"

CMIDICCSettingList::CMIDICCSettingList(int32_t count)
{
    SetCount(count);
}

CMIDICCSettingList::CMIDICCSettingList(const CMIDICCSettingList& other)
    : ICountable(), IMIDICCSettingList(), IMIDICCSettingArray()
{
    m_settings.reserve(other.m_settings.size());
    for (const std::unique_ptr<CMIDICCSetting>& setting : other.m_settings)
    {
        // Each copy reports to this list's m_edits, not to that of the source list.
        m_settings.push_back(MakeSetting(setting.get()));
    }
}

const IMIDICCSetting* CMIDICCSettingList::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_settings[static_cast<std::size_t>(index)].get();
}

IMIDICCSetting* CMIDICCSettingList::GetAt(int32_t index)
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_settings[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<CMIDICCSetting> CMIDICCSettingList::MakeSetting(const CMIDICCSetting* from)
{
    auto setting =
        from != nullptr ? std::make_unique<CMIDICCSetting>(*from) : std::make_unique<CMIDICCSetting>();
    // The raw pointer stays valid because m_edits is declared before m_settings and is thus
    // destroyed after the settings.
    setting->SetEditTrigger(&m_edits);
    return setting;
}

void CMIDICCSettingList::SetCount(int32_t count)
{
    // Negative counts are caught before the cast, which would turn -1 into a huge size.
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (size == m_settings.size())
    {
        return;
    }
    if (size < m_settings.size())
    {
        m_settings.resize(size);
    }
    else
    {
        m_settings.reserve(size);
        while (m_settings.size() < size)
        {
            m_settings.push_back(MakeSetting());
        }
    }
    // Pulled once the vector has its final size, so listeners see the new count.
    m_edits.Trigger();
}

void CMIDICCSettingList::CopyFrom(const IMIDICCSettingList& source)
{
    if (&source == static_cast<const IMIDICCSettingList*>(this))
    {
        return;
    }
    // A negative count empties the list and skips the loop.
    const int32_t count = source.GetCount();
    SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const IMIDICCSetting* from = source.GetAt(i);
        if (from == nullptr)
        {
            // The setting at this index keeps the values it had.
            continue;
        }
        // Built apart and assigned, so the enabled flag is copied without notifying.
        CMIDICCSetting copy;
        // The local has neither listeners nor an edit trigger, so its setters tell nobody.
        copy.SetChannel(from->GetChannel());
        copy.SetNumber(from->GetNumber());
        copy.SetValue(from->GetValue());
        copy.SetCurve(from->GetCurve());
        copy.SetMin(from->GetMin());
        copy.SetMax(from->GetMax());
        *m_settings[static_cast<std::size_t>(i)] = copy;
    }
    // The assignments above are silent, so the edit is announced here.
    m_edits.Trigger();
}
