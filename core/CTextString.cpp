/*
 * Holds text as zero-terminated bytes in a buffer allocated with new[], with a size that counts
 * the terminator and a separate capacity. Assigning, appending, extracting and formatting lead to
 * Resize, which sets the size and decides whether to reallocate; the caller then writes the bytes
 * and the terminator. ReplaceAll and Adopt instead put a whole buffer in place and set size and
 * capacity to its text. Readers such as Find, Equals and Hash start from GetText, which turns a
 * size of 0 or 1 into an empty text. Two free functions at the end search and parse plain C
 * strings.
 */
#include "core/CTextString.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <utility>

namespace
{
// Static storage, so the pointer GetText hands out for an empty string stays valid after that
// string is gone.
const char s_emptyText[1] = {0};

// Zero is kept apart because (0 - 1) / 4 truncates to 0 and the formula would give 4, leaving a
// buffer where none is wanted. Otherwise 4 stays 4 and 5 becomes 8.
int32_t RoundUpTo4(int32_t n)
{
    return n == 0 ? 0 : ((n - 1) / 4) * 4 + 4;
}

int32_t TextLength(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}

locale_t CLocale()
{
    // Made on first use and kept for the life of the process; the language guarantees that threads
    // arriving together initialise it once.
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}
} // namespace

CTextString::CTextString() = default;

CTextString::CTextString(const char* text)
{
    Resize(0, true);
    Assign(text, true);
}

CTextString::CTextString(const CTextString& other)
{
    Assign(other.GetText(), true);
}

CTextString::CTextString(CTextString&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
{
    // The source must give up its pointer, or both destructors would delete the same buffer.
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacity = 0;
}

CTextString& CTextString::operator=(const CTextString& other)
{
    if (this != &other)
    {
        Assign(other.GetText(), true);
    }
    return *this;
}

CTextString& CTextString::operator=(CTextString&& other) noexcept
{
    if (this != &other)
    {
        // Releasing first leaves null and zeros here, so the swap hands the other string an empty
        // state rather than our old text.
        Release();
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }
    return *this;
}

CTextString::~CTextString()
{
    Release();
}

void CTextString::Release()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

// With capacity 8, a request for 9 gives 12 (half more) and one for 20 gives 20. With capacity 12,
// a request for 8 keeps 12, while 7 falls below two thirds and gives 8.
int32_t CTextString::ComputeCapacity(int32_t requested, int32_t capacity)
{
    if (requested > capacity)
    {
        const int32_t grown = capacity + capacity / 2;
        return RoundUpTo4(requested > grown ? requested : grown);
    }
    if (requested >= (2 * capacity) / 3)
    {
        return capacity;
    }
    return RoundUpTo4(requested);
}

// A smaller capacity is taken up only with `exact`; otherwise the larger buffer stays for later
// growth. Bytes that fit are carried over, which Append and Insert rely on, but no terminator is
// written and new bytes are uninitialised. Size 0 needs no terminator, since GetText then ignores
// the buffer.
void CTextString::Resize(int32_t size, bool exact)
{
    if (size < 0)
    {
        size = 0;
    }
    const int32_t oldSize = m_size;
    m_size = size;
    const int32_t capacity = ComputeCapacity(size, m_capacity);
    if (capacity > m_capacity || (capacity < m_capacity && exact))
    {
        char* data = capacity > 0 ? new char[capacity] : nullptr;
        const int32_t keep = capacity < oldSize ? capacity : oldSize;
        if (data != nullptr && m_data != nullptr && keep > 0)
        {
            std::memcpy(data, m_data, static_cast<size_t>(keep));
        }
        delete[] m_data;
        m_data = data;
        m_capacity = capacity;
    }
}

const char* CTextString::GetText() const
{
    return m_size >= 2 && m_data != nullptr ? m_data : s_emptyText;
}

int32_t CTextString::GetLength() const
{
    return m_size < 1 ? 0 : m_size - 1;
}

// Copies `count` bytes without looking for a zero byte, then terminates them. Because count + 1 is
// at least 1 for a count of 0, the buffer exists when the terminator is written.
void CTextString::AssignBytes(const char* bytes, int32_t count, bool exact)
{
    // The source may live in our own buffer, which Resize may free.
    if (m_data != nullptr && bytes >= m_data && bytes < m_data + m_capacity)
    {
        // The temporary has no buffer yet, so its own call cannot take this branch again.
        CTextString copy;
        copy.AssignBytes(bytes, count, true);
        *this = std::move(copy);
        if (exact)
        {
            Resize(m_size, true);
        }
        return;
    }
    Resize(count + 1, exact);
    if (count > 0)
    {
        std::memcpy(m_data, bytes, static_cast<size_t>(count));
    }
    m_data[count] = 0;
}

void CTextString::Assign(const char* text, bool exact)
{
    if (text == nullptr)
    {
        Resize(0, true);
        return;
    }
    AssignBytes(text, TextLength(text), exact);
}

void CTextString::Assign(const CTextString& other)
{
    if (this != &other)
    {
        Assign(other.GetText(), true);
    }
}

void CTextString::Append(const char* text, bool exact)
{
    if (text == nullptr || text[0] == 0)
    {
        return;
    }
    Append(text, TextLength(text), exact);
}

void CTextString::Append(const CTextString& other, bool exact)
{
    Append(other.GetText(), exact);
}

// A count of 0 still resizes and terminates, so a string without a buffer gets one. The new bytes
// start at the old terminator's index, and a source inside our own buffer is copied first because
// Resize may free it.
void CTextString::Append(const char* buffer, int32_t count, bool exact)
{
    if (buffer == nullptr || count < 0)
    {
        return;
    }
    if (m_data != nullptr && buffer >= m_data && buffer < m_data + m_capacity)
    {
        CTextString copy;
        copy.AssignBytes(buffer, count, true);
        Append(copy.m_data, count, exact);
        return;
    }
    const int32_t length = GetLength();
    Resize(length + count + 1, exact);
    if (count > 0)
    {
        std::memcpy(m_data + length, buffer, static_cast<size_t>(count));
    }
    m_data[length + count] = 0;
}

// Both the inserted text and the tail are copied before Resize, which may move the buffer.
// Inserting "XY" at 1 in "abcd" keeps "a", writes "XY" at 1 and "bcd" with its terminator at 3.
void CTextString::Insert(const char* text, int32_t position)
{
    const int32_t length = GetLength();
    if (text == nullptr || text[0] == 0 || position < 0 || position >= length)
    {
        return;
    }
    const CTextString inserted(text);
    const CTextString tail(m_data + position);
    const int32_t count = inserted.GetLength();
    Resize(length + count + 1, false);
    std::memcpy(m_data + position, inserted.m_data, static_cast<size_t>(count));
    std::memcpy(m_data + position + count, tail.GetText(), static_cast<size_t>(tail.GetLength()) + 1);
}

void CTextString::Left(int32_t count, CTextString& out, bool exact) const
{
    if (count <= 0)
    {
        out.Resize(0, true);
        return;
    }
    const int32_t length = GetLength();
    out.AssignBytes(GetText(), count < length ? count : length, exact);
}

// `out` may be this string, as AssignBytes handles a source in its own buffer. On "hello", 1 to 3
// gives 3 - 1 + 1 = 3 characters, "ell".
void CTextString::Mid(int32_t first, int32_t last, CTextString& out, bool exact) const
{
    const int32_t length = GetLength();
    if (first < 0 || first >= length)
    {
        out.Resize(0, true);
        return;
    }
    if (last > length - 1)
    {
        last = length - 1;
    }
    if (last < first)
    {
        out.Resize(0, exact);
        return;
    }
    out.AssignBytes(GetText() + first, last - first + 1, exact);
}

const char* CTextString::GetTextFrom(int32_t position) const
{
    if (position < 0 || position > GetLength())
    {
        return nullptr;
    }
    return GetText() + position;
}

void CTextString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

void CTextString::FormatV(const char* format, va_list arguments)
{
    if (format == nullptr)
    {
        Resize(0, true);
        return;
    }
    va_list measure;
    // Measuring consumes an argument list, so it works on a copy and leaves the original for the
    // real formatting pass.
    va_copy(measure, arguments);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0)
    {
        Resize(0, true);
        return;
    }
    // Format into a private buffer: an argument may be our own text.
    char* buffer = new char[static_cast<size_t>(needed) + 1];
    std::vsnprintf(buffer, static_cast<size_t>(needed) + 1, format, arguments);
    Resize(needed + 1, false);
    std::memcpy(m_data, buffer, static_cast<size_t>(needed) + 1);
    delete[] buffer;
}

void CTextString::Adopt(char* buffer)
{
    if (buffer == m_data)
    {
        if (buffer != nullptr)
        {
            // The caller may have written into our own buffer, so the size is measured again, up
            // to the first zero byte. Releasing here would delete the text being adopted.
            m_size = m_capacity = TextLength(buffer) + 1;
        }
        return;
    }
    Release();
    if (buffer != nullptr)
    {
        m_data = buffer;
        m_size = m_capacity = TextLength(buffer) + 1;
    }
}

// The range check comes first, so an empty string gives -1 even for an empty pattern. The result
// counts from the start of the text, not from `from`.
int32_t CTextString::Find(const char* pattern, int32_t from) const
{
    if (pattern == nullptr || from < 0 || from >= GetLength())
    {
        return -1;
    }
    const char* text = GetText();
    const char* found = std::strstr(text + from, pattern);
    return found == nullptr ? -1 : static_cast<int32_t>(found - text);
}

int32_t CTextString::Count(const char* pattern) const
{
    if (pattern == nullptr || pattern[0] == 0)
    {
        return 0;
    }
    const int32_t step = TextLength(pattern);
    int32_t count = 0;
    // Stepping by the pattern's length skips overlaps: "aa" in "aaaa" is found at 0 and 2. An
    // empty pattern, turned away above, would step by 0 and never end.
    for (int32_t at = Find(pattern, 0); at >= 0; at = Find(pattern, at + step))
    {
        ++count;
    }
    return count;
}

// Counts first, so one allocation of the final length is enough. Replacing "-" by "+=" in "a-b-c"
// needs 5 + (2 - 1) * 2 = 7 characters. The old buffer is deleted only after the last copy, so
// pattern and replacement may point into it.
int32_t CTextString::ReplaceAll(const char* pattern, const char* replacement)
{
    const int32_t count = Count(pattern);
    if (count == 0)
    {
        return 0;
    }
    if (replacement == nullptr)
    {
        replacement = s_emptyText;
    }
    const int32_t patternLength = TextLength(pattern);
    const int32_t replacementLength = TextLength(replacement);
    const int32_t newLength = GetLength() + (replacementLength - patternLength) * count;
    if (newLength == 0)
    {
        Resize(0, true);
        return count;
    }
    char* buffer = new char[static_cast<size_t>(newLength) + 1];
    const char* text = m_data; // a match exists, so the text is in the buffer
    char* out = buffer;
    int32_t previous = 0;
    for (int32_t at = Find(pattern, 0); at >= 0; at = Find(pattern, previous))
    {
        std::memcpy(out, text + previous, static_cast<size_t>(at - previous));
        out += at - previous;
        std::memcpy(out, replacement, static_cast<size_t>(replacementLength));
        out += replacementLength;
        previous = at + patternLength;
    }
    // The extra byte carries the terminator over, even when the last match ends the text.
    std::memcpy(out, text + previous, static_cast<size_t>(GetLength() - previous) + 1);
    delete[] m_data;
    m_data = buffer;
    m_size = m_capacity = newLength + 1;
    return count;
}

void CTextString::ToLower()
{
    for (int32_t i = 0; i < GetLength(); ++i)
    {
        if (m_data[i] >= 'A' && m_data[i] <= 'Z')
        {
            m_data[i] = static_cast<char>(m_data[i] - 'A' + 'a');
        }
    }
}

bool CTextString::Equals(const CTextString& other) const
{
    return std::strcmp(GetText(), other.GetText()) == 0;
}

bool CTextString::Equals(const char* text) const
{
    return text != nullptr && std::strcmp(GetText(), text) == 0;
}

bool CTextString::Less(const CTextString& other) const
{
    return std::strcmp(GetText(), other.GetText()) < 0;
}

// Adds up sampled bytes, fewer than sixteen however long the text, so different texts can share a
// hash and equality still needs a comparison. The cast to signed char gives the same sum whether
// or not plain char is signed.
uint32_t CTextString::Hash() const
{
    uint32_t hash = 0xDEADBEEFu;
    const char* text = GetText();
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (length == 0)
    {
        return hash;
    }
    // Lengths below 16 step by 1 and read each byte; length 20 steps by 2 and reads 0, 2 and so on
    // to 18.
    const uint32_t step = length / 16 + 1;
    for (uint32_t p = 0;; p += step)
    {
        hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[p])));
        if (p + step > length - step)
        {
            break;
        }
    }
    return hash;
}

int32_t FindCharFrom(char character, int32_t start, const char* text)
{
    if (text == nullptr || start < 0)
    {
        return -1;
    }
    const int32_t length = TextLength(text);
    for (int32_t i = start; i <= length; ++i)
    {
        if (text[i] == character)
        {
            return i;
        }
    }
    return -1;
}

// The decimal separator is a point: "1.5x" gives 1.5 and returns 3, while "1,5" stops at the
// comma, gives 1 and returns 1.
int32_t ParseDouble(const char* text, double& value)
{
    if (text == nullptr)
    {
        return 0;
    }
    char* end = nullptr;
    const double parsed = strtod_l(text, &end, CLocale());
    if (end == text)
    {
        value = 0.0;
        return 0;
    }
    value = parsed;
    return static_cast<int32_t>(end - text);
}
