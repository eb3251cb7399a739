#pragma once

class IOutputArchive;

/** An object that stores its state as keys of an output archive. */
class IWritable
{
public:
    /** Writes this object's keys; false when a write failed. */
    virtual bool Write(IOutputArchive& archive) const = 0;
    virtual ~IWritable() = default;
};
