#pragma once

/** The notifying side of a listener list. */
class ITrigger
{
public:
    virtual void Trigger() = 0;
    virtual ~ITrigger() = default;
};
