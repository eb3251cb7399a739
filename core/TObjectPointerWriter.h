#pragma once

#include "core/IOutputArchive.h"
#include "core/IWritable.h"

/**
 * Writes a pointer to a polymorphic object: "isNull"; for an object also
 * "type" (the class identifier that T::GetClassID reports) and "content" (the
 * object's own keys). An object that reports no class identifier is written
 * as "isNull" = 0 alone. The object is not owned.
 */
template <class T> class TObjectPointerWriter : public IWritable
{
public:
    explicit TObjectPointerWriter(T* object = nullptr) : m_object(object) {}

    bool Write(IOutputArchive& archive) const override
    {
        if (!archive.WriteBool("isNull", m_object == nullptr))
        {
            return false;
        }
        if (m_object == nullptr)
        {
            return true;
        }
        const char* classId = m_object->GetClassID();
        if (classId == nullptr)
        {
            return true;
        }
        if (!archive.WriteString("type", classId))
        {
            return false;
        }
        const IWritable& content = *m_object;
        return archive.WriteObject("content", content);
    }

    T* GetObject() const { return m_object; }

private:
    T* m_object;
};

/** Writes `object` (may be null) under `key` as a polymorphic pointer. */
template <class T> bool WriteObjectPointer(IOutputArchive& archive, T* object, const char* key)
{
    return archive.WriteObject(key, TObjectPointerWriter<T>(object));
}
