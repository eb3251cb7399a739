#pragma once

/** A flag that a module raises when one of its curves changed and that the curve's reader clears. */
class IChangeFlag
{
public:
    virtual bool IsSet() const = 0;
    virtual void Clear() = 0;
    virtual ~IChangeFlag() = default;
};
