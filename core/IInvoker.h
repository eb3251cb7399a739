#pragma once

class ICommand;

/**
 * Runs commands on the thread it stands for. With `deleteIt` the invoker owns
 * the command and destroys it after it ran, or when it cannot run it.
 */
class IInvoker
{
public:
    /** Runs the command on the invoker's thread and returns after it ran (at once on that thread itself). */
    virtual void Send(ICommand* command, bool deleteIt) = 0;
    /** Queues the command for the invoker's thread and returns at once. */
    virtual void Post(ICommand* command, bool deleteIt) = 0;
    virtual ~IInvoker() = default;
};
