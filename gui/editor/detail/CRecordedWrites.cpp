/*
 * Turns each write call into one entry of m_calls, and Write later walks the entries in order and
 * makes the same typed calls on another archive. Text and bytes are copied and objects are written
 * at once into a nested record, so nothing of the caller is needed at replay. A failed object
 * write is kept and reported again by each replay.
 */
#include "gui/editor/detail/CRecordedWrites.h"

#include <utility>

bool CRecordedWrites::Add(SCall call)
{
    // SCall turns a null key into an empty one, so this one test refuses both and leaves no entry
    // behind.
    if (call.key.empty())
    {
        return false;
    }
    m_calls.push_back(std::move(call));
    return true;
}

bool CRecordedWrites::WriteObject(const char* key, const IWritable& object)
{
    SCall call(EKind::Object, key);
    call.object = std::make_unique<CRecordedWrites>();
    call.written = object.Write(*call.object);
    // Copied out because call is moved from before the result is formed. An object that failed is
    // still recorded with whatever it managed to write.
    const bool written = call.written;
    return Add(std::move(call)) && written;
}

bool CRecordedWrites::WriteData(const char* key, const void* data, int32_t length)
{
    // Null data is accepted with length 0 only, and is replayed as zero bytes at a non-null
    // pointer.
    if (length < 0 || (data == nullptr && length != 0))
    {
        return false;
    }
    SCall call(EKind::Data, key);
    if (length > 0)
    {
        call.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(length));
    }
    return Add(std::move(call));
}

bool CRecordedWrites::WriteString(const char* key, const char* text)
{
    // Null text needs its own kind: bytes is empty for both null and "", and replay must tell them
    // apart.
    SCall call(text != nullptr ? EKind::String : EKind::NullString, key);
    if (text != nullptr)
    {
        call.bytes = text;
    }
    return Add(std::move(call));
}

bool CRecordedWrites::WriteDouble(const char* key, double value)
{
    return AddValue(EKind::Double, key, [value](SCall& call) { call.number = value; });
}

bool CRecordedWrites::WriteFloat(const char* key, float value)
{
    return AddValue(EKind::Float, key, [value](SCall& call) { call.single = value; });
}

bool CRecordedWrites::WriteInt(const char* key, int32_t value)
{
    return AddValue(EKind::Int, key, [value](SCall& call) { call.integer = value; });
}

bool CRecordedWrites::WriteBool(const char* key, bool value)
{
    return AddValue(EKind::Bool, key, [value](SCall& call) { call.integer = value ? 1 : 0; });
}

bool CRecordedWrites::Write(IOutputArchive& archive) const
{
    bool result = true;
    for (const SCall& call : m_calls)
    {
        const char* key = call.key.c_str();
        bool written = false;
        switch (call.kind)
        {
        case EKind::Object:
            // The archive call stands first so that a nested record is replayed even when
            // call.written is false.
            written = archive.WriteObject(key, *call.object) && call.written;
            break;
        case EKind::Data:
            written = archive.WriteData(key, call.bytes.data(), static_cast<int32_t>(call.bytes.size()));
            break;
        case EKind::String:
            written = archive.WriteString(key, call.bytes.c_str());
            break;
        case EKind::NullString:
            written = archive.WriteString(key, nullptr);
            break;
        case EKind::Double:
            written = archive.WriteDouble(key, call.number);
            break;
        case EKind::Float:
            written = archive.WriteFloat(key, call.single);
            break;
        case EKind::Int:
            written = archive.WriteInt(key, call.integer);
            break;
        case EKind::Bool:
            written = archive.WriteBool(key, call.integer != 0);
            break;
        }
        result = written && result;
    }
    return result;
}
