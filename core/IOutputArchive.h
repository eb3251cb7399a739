#pragma once

#include <cstdint>

class IWritable;

/**
 * Typed writing of named values and sub-objects. Writing a key that exists
 * replaces its value. Every call returns whether the value was stored.
 */
class IOutputArchive
{
public:
    /** Stores a sub-object under `key` and lets `object` write its own keys into it. */
    virtual bool WriteObject(const char* key, const IWritable& object) = 0;
    /** Binary data of `length` bytes (`data` may be null only when `length` is 0). */
    virtual bool WriteData(const char* key, const void* data, int32_t length) = 0;
    /** A zero-terminated text; the archive keeps its own copy. */
    virtual bool WriteString(const char* key, const char* text) = 0;
    virtual bool WriteDouble(const char* key, double value) = 0;
    virtual bool WriteFloat(const char* key, float value) = 0;
    virtual bool WriteInt(const char* key, int32_t value) = 0;
    virtual bool WriteBool(const char* key, bool value) = 0;
    virtual ~IOutputArchive() = default;
};
