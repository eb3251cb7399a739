#pragma once

/** A piece of work handed to another thread through an IInvoker. */
class ICommand
{
public:
    virtual void Run() = 0;
    virtual ~ICommand() = default;
};
