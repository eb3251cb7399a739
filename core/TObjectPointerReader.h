#pragma once

#include "core/CFactoryRegistry.h"
#include "core/IInputArchive.h"
#include "core/IReadable.h"

#include <memory>

/**
 * Reads a pointer to a polymorphic object written by TObjectPointerWriter and
 * re-creates the object through the class factory as interface I (whose
 * identifier is I::INTERFACE_ID unless another is given).
 *
 * The created object is not owned by the reader: the caller takes it with
 * GetObject after a successful read. Each read starts from a null object.
 */
template <class I> class TObjectPointerReader : public IReadable
{
public:
    TObjectPointerReader() : m_interfaceId(I::INTERFACE_ID) {}
    explicit TObjectPointerReader(const char* interfaceId) : m_interfaceId(interfaceId) {}

    /**
     * True for a null pointer (the object stays null) and for an object that
     * was created and read its "content"; false when "isNull" or "type" is
     * missing, the class is not registered for the interface, or the object
     * cannot read its content (it is then destroyed).
     */
    bool Read(IInputArchive& archive) override
    {
        m_object = nullptr;
        bool isNull = false;
        if (!archive.ReadBool("isNull", isNull))
        {
            return false;
        }
        if (isNull)
        {
            return true;
        }
        char* type = nullptr;
        if (!archive.ReadString("type", type))
        {
            return false;
        }
        std::unique_ptr<char[]> typeText(type);
        if (type == nullptr)
        {
            return false;
        }
        std::unique_ptr<I> object(CFactoryRegistry::GetInstance().CreateAs<I>(type, m_interfaceId));
        if (object == nullptr)
        {
            return false;
        }
        IReadable& content = *object;
        if (!archive.ReadObject("content", content))
        {
            return false;
        }
        m_object = object.release();
        return true;
    }

    /** The object made by the last read, or null. */
    I* GetObject() const { return m_object; }

private:
    const char* m_interfaceId;
    I* m_object = nullptr;
};

/**
 * Reads a polymorphic pointer under `key` as interface I. `object` receives
 * the new object (owned by the caller), or null when none was made (a null
 * pointer in the document, or a failure).
 */
template <class I> bool ReadObjectPointer(IInputArchive& archive, const char* key, I*& object)
{
    TObjectPointerReader<I> reader;
    bool result = archive.ReadObject(key, reader);
    object = reader.GetObject();
    return result;
}
