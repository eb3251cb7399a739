#pragma once

#include "core/IListener.h"
#include "core/INotifier.h"

#include <string>

/** Counts its notifications; optionally appends its tag to a shared log to show the order of notifications.
 */
class CCountingListener : public IListener
{
public:
    CCountingListener() = default;
    CCountingListener(std::string* log, const char* tag) : m_log(log), m_tag(tag) {}

    void OnNotify() override
    {
        ++count;
        if (m_log != nullptr)
        {
            *m_log += m_tag;
        }
    }

    int count = 0;

private:
    std::string* m_log = nullptr;
    const char* m_tag = "";
};

/** Subscribes a listener for one scope. */
class CSubscription
{
public:
    CSubscription(INotifier* notifier, IListener& listener) : m_notifier(notifier), m_listener(listener)
    {
        m_notifier->AddListener(&m_listener);
    }
    ~CSubscription() { m_notifier->RemoveListener(&m_listener); }
    CSubscription(const CSubscription&) = delete;
    CSubscription& operator=(const CSubscription&) = delete;

private:
    INotifier* m_notifier;
    IListener& m_listener;
};
