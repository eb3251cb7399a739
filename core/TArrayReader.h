#pragma once

#include "core/IInputArchive.h"
#include "core/IReadable.h"
#include "core/SerializationHelpers.h"
#include "core/TArray.h"

/**
 * Reads an array written by TArrayWriter into an array of readable elements
 * (records or reader adapters).
 *
 * The count comes from outside: it must not be negative and every item it
 * announces must be present before the array is resized, so a forged count
 * fails at once without allocating. When the count is missing or rejected,
 * the result is false and the array is left as it was. Otherwise the array is
 * resized to the count and every element is read (also after a failure); the
 * result is the AND of all reads.
 */
template <class T> class TArrayReader : public IReadable
{
public:
    TArrayReader(TArray<T>& array, const char* prefix) : m_array(array), m_prefix(prefix) {}

    bool Read(IInputArchive& archive) override
    {
        int32_t count = 0;
        if (!archive.ReadInt(MakeCountKey(m_prefix).GetText(), count) || count < 0)
        {
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (!HasObject(archive, MakeItemKey(m_prefix, i).GetText()))
            {
                return false;
            }
        }
        m_array.Resize(count, true);
        bool result = true;
        for (int32_t i = 0; i < count; ++i)
        {
            IReadable& item = m_array[i];
            result = archive.ReadObject(MakeItemKey(m_prefix, i).GetText(), item) && result;
        }
        return result;
    }

private:
    TArray<T>& m_array;
    const char* m_prefix;
};

/** Reads the array stored as a sub-object under `key` with item prefix `prefix`. */
template <class T>
bool ReadArray(IInputArchive& archive, TArray<T>& array, const char* key, const char* prefix)
{
    TArrayReader<T> reader(array, prefix);
    return archive.ReadObject(key, reader);
}
