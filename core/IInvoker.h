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
    /**
     * Withdraws every post of `command` that is queued and not owned by the
     * invoker: none of them runs. What owns the command calls it before
     * deleting it, on the invoker's thread, where no run of it is under way.
     */
    virtual void Revoke(ICommand* command) = 0;
    virtual ~IInvoker() = default;
};
