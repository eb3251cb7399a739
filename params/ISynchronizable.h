#pragma once

/**
 * An object that mirrors an object of another thread (an adapter of a model
 * object): Synchronize takes over the value that thread left pending, on the
 * owner's thread, and notifies when it took one.
 */
class ISynchronizable
{
public:
    virtual void Synchronize() = 0;
    virtual ~ISynchronizable() = default;
};
