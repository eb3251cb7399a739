/*
 * Keeps one value as a type tag plus either a byte buffer or a nested archive. The scalar, text
 * and data writers end in Store, which replaces the old content, and readers check the tag before
 * copying bytes out, so there is no conversion between types. The equality tests let an archive
 * decide whether to share a value: data, text, ints and bools compare bytes through Holds, while
 * floating-point numbers are read back and compared as numbers.
 */
#include "core/CMemoryArchiveValue.h"

#include "core/CMemoryArchive.h"
#include "core/IReadable.h"

#include <cmath>
#include <cstring>

// Constructor and destructor are defined here because destroying the nested archive's unique_ptr
// needs the complete CMemoryArchive type, which the header only declares.
CMemoryArchiveValue::CMemoryArchiveValue() = default;

CMemoryArchiveValue::~CMemoryArchiveValue() = default;

void CMemoryArchiveValue::Reset()
{
    m_bytes.reset();
    m_object.reset();
    m_size = 0;
    m_type = Empty;
}

void CMemoryArchiveValue::Store(EType type, const void* bytes, int32_t size)
{
    // The old buffer is freed before the copy, so the source bytes must not lie inside this value.
    Reset();
    if (size > 0)
    {
        m_bytes.reset(new unsigned char[static_cast<size_t>(size)]);
        std::memcpy(m_bytes.get(), bytes, static_cast<size_t>(size));
    }
    m_size = size;
    m_type = type;
}

bool CMemoryArchiveValue::Holds(EType type, const void* bytes, int32_t size) const
{
    // Equal sizes are established before memcmp, so neither buffer is read past its end; size 0
    // skips it because the stored pointer is then null.
    return m_type == type && m_size == size && (size == 0 || std::memcmp(m_bytes.get(), bytes, size) == 0);
}

bool CMemoryArchiveValue::ReadObject(IReadable& object) const
{
    return m_type == Object && m_object != nullptr && object.Read(*m_object);
}

// The caller owns the array and frees it with delete[]. Another stored type leaves both outputs
// untouched.
bool CMemoryArchiveValue::ReadData(unsigned char*& data, int32_t& length) const
{
    if (m_type != Data)
    {
        return false;
    }
    data = nullptr;
    if (m_size > 0)
    {
        data = new unsigned char[static_cast<size_t>(m_size)];
        std::memcpy(data, m_bytes.get(), static_cast<size_t>(m_size));
    }
    length = m_size;
    return true;
}

bool CMemoryArchiveValue::ReadString(char*& text) const
{
    if (m_type != String)
    {
        return false;
    }
    text = nullptr;
    if (m_size > 0)
    {
        // The stored size includes the terminator, so the copy is already a complete C string:
        // "ab" takes 3 bytes and the empty text 1, while 0 is reserved for a null text.
        text = new char[static_cast<size_t>(m_size)];
        std::memcpy(text, m_bytes.get(), static_cast<size_t>(m_size));
    }
    return true;
}

namespace
{
/** Numbers compare as numbers: 0 equals -0, and every NaN equals every NaN (a NaN is no change). */
template <typename T> bool SameNumber(T a, T b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <class T> bool ReadScalar(const unsigned char* bytes, int32_t size, T& value)
{
    if (bytes == nullptr || size != static_cast<int32_t>(sizeof(T)))
    {
        return false;
    }
    // Copied bytewise, since a byte buffer should not be read through a pointer to another type.
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}
} // namespace

bool CMemoryArchiveValue::ReadDouble(double& value) const
{
    return m_type == Double && ReadScalar(m_bytes.get(), m_size, value);
}

bool CMemoryArchiveValue::ReadFloat(float& value) const
{
    return m_type == Float && ReadScalar(m_bytes.get(), m_size, value);
}

bool CMemoryArchiveValue::ReadInt(int32_t& value) const
{
    return m_type == Int && ReadScalar(m_bytes.get(), m_size, value);
}

bool CMemoryArchiveValue::ReadBool(bool& value) const
{
    unsigned char byte = 0;
    if (m_type != Bool || !ReadScalar(m_bytes.get(), m_size, byte))
    {
        return false;
    }
    value = byte != 0;
    return true;
}

bool CMemoryArchiveValue::WriteObject(CMemoryArchive* reference)
{
    // Any former nested archive is destroyed here, so the reference must not be the one this value
    // holds.
    Reset();
    m_object = std::make_unique<CMemoryArchive>(reference);
    m_type = Object;
    return true;
}

bool CMemoryArchiveValue::WriteData(const void* data, int32_t length)
{
    // Checked before Store, so a refused write keeps the former value. A null pointer with length
    // 0 is accepted as empty data.
    if (length < 0 || (data == nullptr && length > 0))
    {
        return false;
    }
    Store(Data, data, length);
    return true;
}

bool CMemoryArchiveValue::WriteString(const char* text)
{
    if (text == nullptr)
    {
        Store(String, nullptr, 0);
        return true;
    }
    size_t size = std::strlen(text) + 1;
    // The size is kept as an int32_t, so a text whose length with terminator exceeds that range is
    // refused before the cast.
    if (size > static_cast<size_t>(INT32_MAX))
    {
        return false;
    }
    Store(String, text, static_cast<int32_t>(size));
    return true;
}

bool CMemoryArchiveValue::WriteDouble(double value)
{
    Store(Double, &value, sizeof(value));
    return true;
}

bool CMemoryArchiveValue::WriteFloat(float value)
{
    Store(Float, &value, sizeof(value));
    return true;
}

bool CMemoryArchiveValue::WriteInt(int32_t value)
{
    Store(Int, &value, sizeof(value));
    return true;
}

bool CMemoryArchiveValue::WriteBool(bool value)
{
    unsigned char byte = value ? 1 : 0;
    Store(Bool, &byte, 1);
    return true;
}

bool CMemoryArchiveValue::EqualsData(const void* data, int32_t length) const
{
    return length >= 0 && (data != nullptr || length == 0) && Holds(Data, data, length);
}

bool CMemoryArchiveValue::EqualsString(const char* text) const
{
    if (text == nullptr)
    {
        return Holds(String, nullptr, 0);
    }
    // A stored null text (size 0) never equals a real one, the empty text included.
    size_t size = std::strlen(text) + 1;
    return size <= static_cast<size_t>(INT32_MAX) && Holds(String, text, static_cast<int32_t>(size));
}

// The type must match too: a stored float 1 does not equal the double 1. Since 0 equals -0, an
// archive writing -0 over a reference's 0 shares the stored 0.
bool CMemoryArchiveValue::EqualsDouble(double value) const
{
    double stored = 0.0;
    return ReadDouble(stored) && SameNumber(stored, value);
}

bool CMemoryArchiveValue::EqualsFloat(float value) const
{
    float stored = 0.0f;
    return ReadFloat(stored) && SameNumber(stored, value);
}

bool CMemoryArchiveValue::EqualsInt(int32_t value) const
{
    return Holds(Int, &value, sizeof(value));
}

// Uses the same 1 or 0 encoding as WriteBool, which the byte comparison depends on.
bool CMemoryArchiveValue::EqualsBool(bool value) const
{
    unsigned char byte = value ? 1 : 0;
    return Holds(Bool, &byte, 1);
}
