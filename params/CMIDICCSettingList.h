#pragma once

#include "params/CMIDICCSetting.h"
#include "params/IMIDICCSettingArray.h"
#include "params/IMIDICCSettingList.h"

#include <memory>
#include <vector>

/**
 * One MIDI controller setting per plug-in parameter (setting i drives
 * parameter i). Each setting keeps its address while the list grows, so
 * listeners registered on a setting stay valid until the list shrinks below
 * it or is destroyed. No lock: the owner guards it.
 */
class CMIDICCSettingList : public IMIDICCSettingList, public IMIDICCSettingArray
{
public:
    explicit CMIDICCSettingList(int32_t count = 0);
    /** Copies every setting's fields (not their listeners). */
    CMIDICCSettingList(const CMIDICCSettingList& other);
    CMIDICCSettingList& operator=(const CMIDICCSettingList&) = delete;

    int32_t GetCount() const override { return static_cast<int32_t>(m_settings.size()); }
    const IMIDICCSetting* GetAt(int32_t index) const override;
    IMIDICCSetting* GetAt(int32_t index) override;

    /** Default settings are appended; settings past the new count are destroyed. Negative counts give 0. */
    void SetCount(int32_t count);

    /**
     * Takes the source's count, then every setting's fields; notifies no
     * setting's listeners, and the edit notifier once.
     */
    void CopyFrom(const IMIDICCSettingList& source);

    /** Told after any change of a setting's field, of the count, or a CopyFrom. */
    INotifier* GetEditNotifier() { return &m_edits; }

private:
    std::unique_ptr<CMIDICCSetting> MakeSetting(const CMIDICCSetting* from = nullptr);

    CListenerList m_edits;
    std::vector<std::unique_ptr<CMIDICCSetting>> m_settings;
};
