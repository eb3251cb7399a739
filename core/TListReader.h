#pragma once

#include "core/IInputArchive.h"
#include "core/IReadable.h"
#include "core/SerializationHelpers.h"

#include <list>

/**
 * Reads a list written by TListWriter, appending one new default record (new
 * T, owned by the list; free them with DeleteListItems) per item that reads.
 *
 * False when the count is missing or negative. Items are read in order and
 * kept up to the first one that fails, which ends the read with false: the
 * records after it would not be kept, and a forged count cannot make the
 * reader walk two billion missing items.
 */
template <class T> class TListReader : public IReadable
{
public:
    TListReader(std::list<T*>& list, const char* prefix) : m_list(list), m_prefix(prefix) {}

    bool Read(IInputArchive& archive) override
    {
        int32_t count = 0;
        if (!archive.ReadInt(MakeCountKey(m_prefix).GetText(), count) || count < 0)
        {
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            T* record = new T();
            IReadable& item = *record;
            if (!archive.ReadObject(MakeItemKey(m_prefix, i).GetText(), item))
            {
                delete record;
                return false;
            }
            m_list.push_back(record);
        }
        return true;
    }

private:
    std::list<T*>& m_list;
    const char* m_prefix;
};
