#pragma once

#include "core/IInputArchive.h"
#include "core/IReadable.h"
#include "core/SerializationHelpers.h"

#include <list>

/** What a list reader does with an item that is there but does not read. */
enum class EListItemFailure
{
    /** The list ends with it, and the read fails. */
    EndsTheList,
    /** It is left out, and the items after it are read. */
    IsSkipped,
};

/**
 * Reads a list written by TListWriter, appending one new default record (new
 * T, owned by the list; free them with DeleteListItems) per item that reads.
 *
 * False when the count is missing or negative. Items are read in order. By
 * default they are kept up to the first one that fails, which ends the read
 * with false: the records after it would not be kept. With
 * EListItemFailure::IsSkipped an item that does not read is left out and the
 * read goes on; the first item that is missing ends the list then, with
 * true. Either way a forged count cannot make the reader walk two billion
 * missing items.
 */
template <class T> class TListReader : public IReadable
{
public:
    TListReader(std::list<T*>& list, const char* prefix,
                EListItemFailure onFailure = EListItemFailure::EndsTheList)
        : m_list(list), m_prefix(prefix), m_onFailure(onFailure)
    {
    }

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
            CItem item(*record);
            if (!archive.ReadObject(MakeItemKey(m_prefix, i).GetText(), item))
            {
                delete record;
                if (m_onFailure == EListItemFailure::IsSkipped && item.reached)
                {
                    continue;
                }
                return m_onFailure == EListItemFailure::IsSkipped;
            }
            m_list.push_back(record);
        }
        return true;
    }

private:
    /** The record's reading, which tells whether the archive held the item at all. */
    class CItem : public IReadable
    {
    public:
        explicit CItem(IReadable& record) : m_record(record) {}
        bool Read(IInputArchive& archive) override
        {
            reached = true;
            return m_record.Read(archive);
        }
        bool reached = false;

    private:
        IReadable& m_record;
    };

    std::list<T*>& m_list;
    const char* m_prefix;
    EListItemFailure m_onFailure;
};
