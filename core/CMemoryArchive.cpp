/*
 * Writes build a keyed map of counted holders, taking over the reference's holder when the new
 * value equals the one it has under the same key and making a fresh one otherwise. Scalars, text
 * and data go through WriteValue; objects recurse through a nested archive whose own reference is
 * the matching nested archive. Each map entry owns one use, given back by RemoveKey and Clear, so
 * a shared value lives on while another archive has it. Reads look up the holder and leave the
 * type check to the value.
 */
#include "core/CMemoryArchive.h"

#include "core/IWritable.h"

void CMemoryArchiveHolder::AddUse()
{
    ++m_useCount;
    m_useCountChanged.Trigger();
}

void CMemoryArchiveHolder::Release()
{
    --m_useCount;
    // Listeners run while the holder still exists, even at a count of 0. The count is tested only
    // afterwards, so a use added by a listener keeps the holder alive.
    m_useCountChanged.Trigger();
    if (m_useCount <= 0)
    {
        delete this;
    }
}

// With a reference the archive starts as unchanged and the first differing write turns that off
// for good; nothing sets the flag back to true.
CMemoryArchive::CMemoryArchive(CMemoryArchive* reference)
    : m_reference(reference), m_unchanged(reference != nullptr)
{
}

CMemoryArchive::~CMemoryArchive()
{
    Clear();
}

CMemoryArchiveHolder* CMemoryArchive::Find(const char* key) const
{
    if (key == nullptr)
    {
        return nullptr;
    }
    auto found = m_values.find(CTextString(key));
    return found != m_values.end() ? found->second : nullptr;
}

CMemoryArchiveHolder* CMemoryArchive::FindInReference(const char* key) const
{
    return m_reference != nullptr ? m_reference->Find(key) : nullptr;
}

// Adds no use for the caller, so the pointer is good only while some entry or other user still
// holds the value.
const CMemoryArchiveHolder* CMemoryArchive::GetHolder(const char* key) const
{
    return Find(key);
}

// Overwrites an existing pointer without releasing it, which is why the write methods call
// RemoveKey first.
void CMemoryArchive::Enter(const char* key, CMemoryArchiveHolder* holder)
{
    m_values[CTextString(key)] = holder;
}

bool CMemoryArchive::IsUnchanged() const
{
    // Keys of the reference that this write did not write are no change.
    return m_unchanged && m_reference != nullptr;
}

bool CMemoryArchive::HasKey(const char* key)
{
    return Find(key) != nullptr;
}

// Holders shared with another archive survive with one use less. The changed flag is not reset, so
// a difference seen earlier is still reported.
bool CMemoryArchive::Clear()
{
    for (auto& entry : m_values)
    {
        entry.second->Release();
    }
    m_values.clear();
    return true;
}

bool CMemoryArchive::RemoveKey(const char* key)
{
    if (key == nullptr)
    {
        return true;
    }
    auto found = m_values.find(CTextString(key));
    if (found != m_values.end())
    {
        CMemoryArchiveHolder* holder = found->second;
        // Erased before the release, so listeners of the use count no longer find the key here.
        m_values.erase(found);
        holder->Release();
    }
    return true;
}

// Suppose the reference holds the int 5 with one use. Writing 5 raises that holder to two uses and
// enters it here; writing 6 makes a new holder with one use and marks the archive changed. When
// store refuses the value, the key stays absent, its former value is already gone, and the archive
// counts as changed.
template <class TEquals, class TStore>
bool CMemoryArchive::WriteValue(const char* key, TEquals equals, TStore store)
{
    if (key == nullptr)
    {
        return false;
    }
    RemoveKey(key);
    CMemoryArchiveHolder* shared = FindInReference(key);
    if (shared != nullptr && equals(shared->GetValue()))
    {
        shared->AddUse();
        Enter(key, shared);
        return true;
    }
    m_unchanged = false;
    CMemoryArchiveHolder* holder = new CMemoryArchiveHolder();
    if (!store(holder->GetValue()))
    {
        holder->Release();
        return false;
    }
    Enter(key, holder);
    return true;
}

bool CMemoryArchive::WriteObject(const char* key, const IWritable& object)
{
    if (key == nullptr)
    {
        return false;
    }
    RemoveKey(key);
    CMemoryArchiveHolder* shared = FindInReference(key);
    // Null when the reference lacks the key or has another type there. The nested archive then has
    // no reference, reports a change, and so keeps the size comparison below from dereferencing
    // null.
    CMemoryArchive* nestedReference = shared != nullptr ? shared->GetValue().GetObject() : nullptr;
    CMemoryArchiveHolder* holder = new CMemoryArchiveHolder();
    holder->GetValue().WriteObject(nestedReference);
    CMemoryArchive* nested = holder->GetValue().GetObject();
    bool written = object.Write(*nested);
    bool nestedUnchanged = written && nested->IsUnchanged();
    if (!nestedUnchanged)
    {
        m_unchanged = false;
    }
    if (!written)
    {
        holder->Release();
        return false;
    }
    // Shared only when the key sets match too, so a snapshot never reads a key its writer left out.
    if (nestedUnchanged && nested->m_values.size() == nestedReference->m_values.size())
    {
        holder->Release();
        shared->AddUse();
        holder = shared;
    }
    Enter(key, holder);
    return true;
}

bool CMemoryArchive::WriteData(const char* key, const void* data, int32_t length)
{
    return WriteValue(
        key, [&](const CMemoryArchiveValue& value) { return value.EqualsData(data, length); },
        [&](CMemoryArchiveValue& value) { return value.WriteData(data, length); });
}

bool CMemoryArchive::WriteString(const char* key, const char* text)
{
    return WriteValue(
        key, [&](const CMemoryArchiveValue& value) { return value.EqualsString(text); },
        [&](CMemoryArchiveValue& value) { return value.WriteString(text); });
}

bool CMemoryArchive::WriteDouble(const char* key, double number)
{
    return WriteValue(
        key, [&](const CMemoryArchiveValue& value) { return value.EqualsDouble(number); },
        [&](CMemoryArchiveValue& value) { return value.WriteDouble(number); });
}

bool CMemoryArchive::WriteFloat(const char* key, float number)
{
    return WriteValue(
        key, [&](const CMemoryArchiveValue& value) { return value.EqualsFloat(number); },
        [&](CMemoryArchiveValue& value) { return value.WriteFloat(number); });
}

bool CMemoryArchive::WriteInt(const char* key, int32_t number)
{
    return WriteValue(
        key, [&](const CMemoryArchiveValue& value) { return value.EqualsInt(number); },
        [&](CMemoryArchiveValue& value) { return value.WriteInt(number); });
}

bool CMemoryArchive::WriteBool(const char* key, bool flag)
{
    return WriteValue(
        key, [&](const CMemoryArchiveValue& value) { return value.EqualsBool(flag); },
        [&](CMemoryArchiveValue& value) { return value.WriteBool(flag); });
}

// False for an absent key or a value that is not an object; otherwise the result is that of the
// object's own Read on the nested archive.
bool CMemoryArchive::ReadObject(const char* key, IReadable& object)
{
    CMemoryArchiveHolder* holder = Find(key);
    return holder != nullptr && holder->GetValue().ReadObject(object);
}

// On success the caller owns the new array and frees it with delete[]; an absent key or another
// type leaves both outputs untouched.
bool CMemoryArchive::ReadData(const char* key, unsigned char*& data, int32_t& length)
{
    CMemoryArchiveHolder* holder = Find(key);
    return holder != nullptr && holder->GetValue().ReadData(data, length);
}

bool CMemoryArchive::ReadString(const char* key, char*& text)
{
    CMemoryArchiveHolder* holder = Find(key);
    return holder != nullptr && holder->GetValue().ReadString(text);
}

bool CMemoryArchive::ReadDouble(const char* key, double& value)
{
    CMemoryArchiveHolder* holder = Find(key);
    return holder != nullptr && holder->GetValue().ReadDouble(value);
}

bool CMemoryArchive::ReadFloat(const char* key, float& value)
{
    CMemoryArchiveHolder* holder = Find(key);
    return holder != nullptr && holder->GetValue().ReadFloat(value);
}

bool CMemoryArchive::ReadInt(const char* key, int32_t& value)
{
    CMemoryArchiveHolder* holder = Find(key);
    return holder != nullptr && holder->GetValue().ReadInt(value);
}

bool CMemoryArchive::ReadBool(const char* key, bool& value)
{
    CMemoryArchiveHolder* holder = Find(key);
    return holder != nullptr && holder->GetValue().ReadBool(value);
}
