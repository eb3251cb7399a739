#pragma once

#include "core/ICommand.h"

#include <functional>
#include <utility>

/** A command that runs a function object: work posted or sent to another thread as a closure. */
class CFunctionCommand : public ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Run() override { m_function(); }

private:
    std::function<void()> m_function;
};
