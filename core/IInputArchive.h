#pragma once

#include <cstdint>

class IReadable;

/**
 * Typed reading of named values and sub-objects. Keys are zero-terminated
 * texts compared byte-wise. Every call returns false when the key is missing
 * or its value cannot be read; a failed read leaves its target unchanged.
 * Texts and buffers handed out are allocated with new[] and owned by the caller.
 */
class IInputArchive
{
public:
    /** Lets `object` read its own keys from the sub-object stored under `key`. */
    virtual bool ReadObject(const char* key, IReadable& object) = 0;
    /** Binary data: a new buffer (null for no bytes) and its length in bytes. */
    virtual bool ReadData(const char* key, unsigned char*& data, int32_t& length) = 0;
    /** A new zero-terminated copy of the text (null where the archive stored a null text). */
    virtual bool ReadString(const char* key, char*& text) = 0;
    virtual bool ReadDouble(const char* key, double& value) = 0;
    virtual bool ReadFloat(const char* key, float& value) = 0;
    virtual bool ReadInt(const char* key, int32_t& value) = 0;
    virtual bool ReadBool(const char* key, bool& value) = 0;
    virtual ~IInputArchive() = default;
};
