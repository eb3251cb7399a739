#pragma once

#include "core/CListenerList.h"
#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "core/TMemberCallback.h"

class INonModifiableParam;
class IParam;

/**
 * Learning one mapping row's controller: while listening, every new
 * controller message copies its channel and controller number into the
 * row's channel and CC parameters (and so into the mapping). The message
 * that was current when listening began is not copied; a message that
 * repeats it (the same controller moved again) is.
 *
 * Both sources are parameters over one event copy that reads a message
 * whole, and both announce each message; the link listens to the channel's
 * announcement only, so one message writes once. The listening state is the
 * link's IBoolValue and IBoolValueSetter. GUI thread.
 */
class CMIDILearnLink : public IBoolValue, public IBoolValueSetter
{
public:
    /** Nothing is owned; the parameters must outlive the link or be released first (SetValue(false)). */
    CMIDILearnLink(INonModifiableParam* channelSource, INonModifiableParam* numberSource,
                   IParam* channelTarget, IParam* numberTarget);
    CMIDILearnLink(const CMIDILearnLink&) = delete;
    CMIDILearnLink& operator=(const CMIDILearnLink&) = delete;
    ~CMIDILearnLink() override;

    bool GetValue() const override { return m_listening; }
    /** Notified when listening starts or stops. */
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    void SetValue(bool listening) override;

private:
    void OnMessage();

    INonModifiableParam* m_channelSource;
    INonModifiableParam* m_numberSource;
    IParam* m_channelTarget;
    IParam* m_numberTarget;
    bool m_listening = false;
    CListenerList m_listeners;
    TMemberCallback<CMIDILearnLink> m_messageListener{this, &CMIDILearnLink::OnMessage};
};
