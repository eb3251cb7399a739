/*
 * Builds the keys under which items and their counts are stored, and tests whether an item is
 * present by giving the archive a reader that succeeds at once.
 */
#include "core/SerializationHelpers.h"

#include "core/IReadable.h"
#include "core/detail/ArchiveText.h"

namespace
{
/** Accepts any sub-object without reading it. */
class CObjectProbe : public IReadable
{
public:
    bool Read(IInputArchive&) override { return true; }
};
} // namespace

void IntToString(CTextString& text, int32_t value, bool exact)
{
    text.Assign(ArchiveText::FormatInt(value).c_str(), exact);
}

CTextString MakeItemKey(const char* prefix, int32_t index)
{
    CTextString key(prefix);
    CTextString number;
    // Prefix "Item" with index 12 gives the key "Item12".
    IntToString(number, index);
    key.Append(number);
    return key;
}

CTextString MakeCountKey(const char* prefix)
{
    CTextString key(prefix);
    key.Append("Count");
    return key;
}

bool HasObject(IInputArchive& archive, const char* key)
{
    CObjectProbe probe;
    return archive.ReadObject(key, probe);
}
