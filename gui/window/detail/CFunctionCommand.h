#pragma once

#include "core/ICommand.h"

#include <functional>
#include <utility>

/** A command that runs a function object; what the window core posts to its invoker. */
class CFunctionCommand : public ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Run() override { m_function(); }

private:
    std::function<void()> m_function;
};
