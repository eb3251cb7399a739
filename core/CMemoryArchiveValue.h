#pragma once

#include <cstdint>
#include <memory>

class CMemoryArchive;
class IReadable;

/**
 * One typed value of a memory archive: a type tag, a size in bytes and owned
 * data (for an object, a nested CMemoryArchive holding the object's keys).
 * Reads of another type than the stored one fail; equality tests compare
 * type and content.
 */
class CMemoryArchiveValue
{
public:
    enum EType : int32_t
    {
        Empty = -1,
        Object = 0,
        Bool = 1,
        Int = 2,
        Float = 3,
        Double = 4,
        String = 5,
        Data = 6
    };

    CMemoryArchiveValue();
    ~CMemoryArchiveValue();
    CMemoryArchiveValue(const CMemoryArchiveValue&) = delete;
    CMemoryArchiveValue& operator=(const CMemoryArchiveValue&) = delete;

    EType GetType() const { return m_type; }
    int32_t GetSize() const { return m_size; }
    /** The nested archive of an object value, else null. */
    CMemoryArchive* GetObject() const { return m_object.get(); }

    bool ReadObject(IReadable& object) const;
    /** A new copy and its length; null and 0 for empty data. */
    bool ReadData(unsigned char*& data, int32_t& length) const;
    /** A new copy, or null when the stored text was null. */
    bool ReadString(char*& text) const;
    bool ReadDouble(double& value) const;
    bool ReadFloat(float& value) const;
    bool ReadInt(int32_t& value) const;
    bool ReadBool(bool& value) const;

    /** Makes the value an object holding a new, empty nested archive with the given reference. */
    bool WriteObject(CMemoryArchive* reference);
    /** False (nothing stored) for a negative length or missing bytes. */
    bool WriteData(const void* data, int32_t length);
    bool WriteString(const char* text);
    bool WriteDouble(double value);
    bool WriteFloat(float value);
    bool WriteInt(int32_t value);
    bool WriteBool(bool value);

    /** Numbers compare by their bits, so a NaN equals itself and -0 differs from 0. */
    bool EqualsData(const void* data, int32_t length) const;
    bool EqualsString(const char* text) const;
    bool EqualsDouble(double value) const;
    bool EqualsFloat(float value) const;
    bool EqualsInt(int32_t value) const;
    bool EqualsBool(bool value) const;

private:
    void Reset();
    void Store(EType type, const void* bytes, int32_t size);
    bool Holds(EType type, const void* bytes, int32_t size) const;

    int32_t m_size = 0;
    EType m_type = Empty;
    std::unique_ptr<unsigned char[]> m_bytes;
    std::unique_ptr<CMemoryArchive> m_object;
};
