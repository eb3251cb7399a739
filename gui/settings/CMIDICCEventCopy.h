#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "plugin/IMIDICCEvent.h"

#include <cstdint>

/**
 * The last controller event as the settings pages see it: a copy of one
 * whole message of the source (channel, number and value read together),
 * taken whenever `updates` notifies, and then announced to this copy's
 * listeners. `updates` is the notifier of a periodic update on the source
 * (at most one notification per tick, on the GUI thread), so the pages read
 * the copy on the GUI thread while the audio thread writes the source.
 */
class CMIDICCEventCopy : public IMIDICCEvent
{
public:
    /** Copies the source's current message; both must outlive the copy. */
    CMIDICCEventCopy(const IMIDICCEvent& source, INotifier* updates);
    CMIDICCEventCopy(const CMIDICCEventCopy&) = delete;
    CMIDICCEventCopy& operator=(const CMIDICCEventCopy&) = delete;
    ~CMIDICCEventCopy() override;

    int32_t GetChannel() const override { return m_channel; }
    int32_t GetNumber() const override { return m_number; }
    int32_t GetValue() const override { return m_value; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    /** Copies the source's message now and notifies. */
    void Update();

private:
    const IMIDICCEvent& m_source;
    INotifier* m_updates;
    int32_t m_channel = 0;
    int32_t m_number = 0;
    int32_t m_value = 0;
    CListenerList m_listeners;
    TMemberCallback<CMIDICCEventCopy> m_updateListener{this, &CMIDICCEventCopy::Update};
};
