#pragma once

/** A re-entrant lock: the holding thread may enter again and leaves as often as it entered. */
class ILock
{
public:
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    virtual ~ILock() = default;
};
