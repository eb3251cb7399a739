#pragma once

#include "core/CTextString.h"
#include "core/IInputArchive.h"

#include <cstdint>
#include <list>

/**
 * Keys of the document conventions built on the archive: a list or array is
 * "<prefix>Count" followed by one sub-object per item under "<prefix><index>"
 * (index in decimal from 0). The adapters that use them: TListWriter,
 * TListReader, TArrayWriter, TArrayReader, TObjectPointerWriter and
 * TObjectPointerReader (polymorphic pointers: "isNull", "type", "content").
 */

/** Assigns the decimal text of `value` ("-" for negative values). */
void IntToString(CTextString& text, int32_t value, bool exact = true);

/** The key of item `index`: the prefix followed by the index in decimal. */
CTextString MakeItemKey(const char* prefix, int32_t index);

/** The key of an item count: the prefix followed by "Count". */
CTextString MakeCountKey(const char* prefix);

/**
 * True when the archive holds a sub-object under `key`, without reading it:
 * list readers check the items that a count announces before they allocate.
 */
bool HasObject(IInputArchive& archive, const char* key);

/** Deletes every object of a list of owned pointers and empties the list. */
template <class T> void DeleteListItems(std::list<T*>& list)
{
    for (T* item : list)
    {
        delete item;
    }
    list.clear();
}
