#pragma once

/** A callback without arguments; the notified party reads the new state from the source itself. */
class IListener
{
public:
    virtual void OnNotify() = 0;
    virtual ~IListener() = default;
};
