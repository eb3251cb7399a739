#pragma once

/** Work done on the host's idle calls (host GUI thread). */
class IIdleHandler
{
public:
    virtual void OnIdle() = 0;
    virtual ~IIdleHandler() = default;
};
