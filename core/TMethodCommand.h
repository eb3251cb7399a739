#pragma once

#include "core/ICommand.h"

/** A command that calls one member function, without arguments, of its target (not owned). */
template <class T> class TMethodCommand : public ICommand
{
public:
    typedef void (T::*Method)();

    TMethodCommand(T* target, Method method) : m_target(target), m_method(method) {}
    void Run() override { (m_target->*m_method)(); }

private:
    T* m_target;
    Method m_method;
};

/** A new TMethodCommand; the caller (or the invoker it is handed to with the delete flag) owns it. */
template <class T> ICommand* NewMethodCommand(T* target, void (T::*method)())
{
    return new TMethodCommand<T>(target, method);
}
