#pragma once

#include "core/IOutputArchive.h"
#include "core/IWritable.h"
#include "core/SerializationHelpers.h"
#include "core/TArray.h"

/**
 * Writes an array of writable elements (records or writer adapters):
 * "<prefix>Count", then each element as a sub-object "<prefix><index>".
 * Every element is written even after a failure; the result is the AND of all.
 */
template <class T> class TArrayWriter : public IWritable
{
public:
    TArrayWriter(const TArray<T>& array, const char* prefix) : m_array(array), m_prefix(prefix) {}

    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt(MakeCountKey(m_prefix).GetText(), m_array.GetSize());
        for (int32_t i = 0; i < m_array.GetSize(); ++i)
        {
            const IWritable& item = m_array[i];
            result = archive.WriteObject(MakeItemKey(m_prefix, i).GetText(), item) && result;
        }
        return result;
    }

private:
    const TArray<T>& m_array;
    const char* m_prefix;
};
