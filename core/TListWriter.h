#pragma once

#include "core/IOutputArchive.h"
#include "core/IWritable.h"
#include "core/SerializationHelpers.h"

#include <list>

/**
 * Writes a list of records (pointers, not owned): "<prefix>Count", then each
 * record as a sub-object "<prefix><index>". Every record is written even after
 * a failure; the result is the AND of all writes.
 */
template <class T> class TListWriter : public IWritable
{
public:
    TListWriter(const std::list<T*>& list, const char* prefix) : m_list(list), m_prefix(prefix) {}

    bool Write(IOutputArchive& archive) const override
    {
        bool result = archive.WriteInt(MakeCountKey(m_prefix).GetText(), static_cast<int32_t>(m_list.size()));
        int32_t index = 0;
        for (const T* record : m_list)
        {
            const IWritable& item = *record;
            result = archive.WriteObject(MakeItemKey(m_prefix, index).GetText(), item) && result;
            ++index;
        }
        return result;
    }

private:
    const std::list<T*>& m_list;
    const char* m_prefix;
};
