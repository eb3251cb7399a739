#pragma once

/** An object that lets go of the objects it refers to when its model is cleared. */
class IDetachable
{
public:
    virtual void Detach() = 0;
    virtual ~IDetachable() = default;
};
