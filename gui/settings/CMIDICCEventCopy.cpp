/*
 * Keeps the channel, number and value last read from a source event; Update rereads them before
 * triggering its listeners. The optional notifier must outlive the copy, whose destructor
 * unregisters from it.
 */
#include "gui/settings/CMIDICCEventCopy.h"

CMIDICCEventCopy::CMIDICCEventCopy(const IMIDICCEvent& source, INotifier* updates)
    : m_source(source), m_updates(updates)
{
    m_source.ReadMessage(m_channel, m_number, m_value);
    if (m_updates != nullptr)
    {
        m_updates->AddListener(&m_updateListener);
    }
}

CMIDICCEventCopy::~CMIDICCEventCopy()
{
    if (m_updates != nullptr)
    {
        m_updates->RemoveListener(&m_updateListener);
    }
}

void CMIDICCEventCopy::Update()
{
    m_source.ReadMessage(m_channel, m_number, m_value);
    m_listeners.Trigger();
}
