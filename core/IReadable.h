#pragma once

class IInputArchive;

/** An object that restores its state from the keys of an input archive. */
class IReadable
{
public:
    /** Reads this object's keys; false when a key it needs is missing or unreadable. */
    virtual bool Read(IInputArchive& archive) = 0;
    virtual ~IReadable() = default;
};
