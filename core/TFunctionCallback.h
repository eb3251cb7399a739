#pragma once

#include "core/IListener.h"
#include "core/INotifier.h"

/** A listener that calls a plain function with a user pointer. */
class TFunctionCallback : public IListener
{
public:
    typedef void (*Function)(void* user);

    TFunctionCallback(Function function, void* user) : m_function(function), m_user(user) {}
    void OnNotify() override { m_function(m_user); }

private:
    Function m_function;
    void* m_user;
};

/**
 * Makes a function callback and subscribes it to `notifier`; the caller owns
 * the result. A null user pointer (or notifier, or function) gives null.
 */
inline IListener* BindFunctionCallback(void* user, INotifier* notifier, TFunctionCallback::Function function)
{
    if (user == nullptr || notifier == nullptr || function == nullptr)
    {
        return nullptr;
    }
    IListener* callback = new TFunctionCallback(function, user);
    notifier->AddListener(callback);
    return callback;
}
