/*
 * Copies a controller message's channel and number into a mapping row's parameters while learning
 * is on. SetValue ties or unties the listener at the channel source, and each announcement then
 * reaches OnMessage, which reads both sources.
 */
#include "gui/settings/CMIDILearnLink.h"

#include "core/INotifier.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"

CMIDILearnLink::CMIDILearnLink(INonModifiableParam* channelSource, INonModifiableParam* numberSource,
                               IParam* channelTarget, IParam* numberTarget)
    : m_channelSource(channelSource), m_numberSource(numberSource), m_channelTarget(channelTarget),
      m_numberTarget(numberTarget)
{
}

CMIDILearnLink::~CMIDILearnLink()
{
    // Calls into the channel source if still listening, so that source must still exist.
    SetValue(false);
}

void CMIDILearnLink::SetValue(bool listening)
{
    // An unchanged state stops here, so each start adds the listener just once.
    if (listening == m_listening)
    {
        return;
    }
    m_listening = listening;
    if (m_channelSource != nullptr)
    {
        INotifier* messages = m_channelSource->GetChangeNotifier();
        if (listening)
        {
            messages->AddListener(&m_messageListener);
        }
        else
        {
            messages->RemoveListener(&m_messageListener);
        }
    }
    m_listeners.Trigger();
}

void CMIDILearnLink::OnMessage()
{
    if (m_channelTarget != nullptr)
    {
        m_channelTarget->SetValue(m_channelSource->GetValue());
    }
    if (m_numberTarget != nullptr && m_numberSource != nullptr)
    {
        m_numberTarget->SetValue(m_numberSource->GetValue());
    }
}
