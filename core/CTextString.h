#pragma once

#include <cstdarg>
#include <cstdint>

/**
 * The framework's own string of 8-bit characters (UTF-8 on this platform).
 *
 * `size` counts the characters plus the terminating zero byte (0 when there is
 * no buffer); `capacity` is the number of bytes allocated. A string whose size
 * is 0 or 1 always reads as empty, whatever its buffer holds. The capacity
 * grows by at least half and is kept in multiples of 4 (see ComputeCapacity).
 *
 * Arguments that point into the string's own buffer are safe: they are copied
 * before the buffer is touched.
 */
class CTextString
{
public:
    CTextString();
    CTextString(const char* text);
    CTextString(const CTextString& other);
    CTextString(CTextString&& other) noexcept;
    CTextString& operator=(const CTextString& other);
    CTextString& operator=(CTextString&& other) noexcept;
    virtual ~CTextString();

    /** Sets the size and adapts the capacity; the caller writes the text afterwards. */
    virtual void Resize(int32_t size, bool exact);

    /** The capacity policy: grow by half (at least to `requested`), shrink only below two thirds. */
    static int32_t ComputeCapacity(int32_t requested, int32_t capacity);

    /** Never null: the buffer, or a shared empty text when the string holds no characters. */
    const char* GetText() const;
    int32_t GetLength() const;
    int32_t GetSize() const { return m_size; }
    int32_t GetCapacity() const { return m_capacity; }
    /** The raw buffer (null when none): for callers that fill a string after Resize. */
    char* GetBuffer() { return m_data; }

    void Assign(const char* text, bool exact = true);
    void Assign(const CTextString& other);
    void Append(const char* text, bool exact = false);
    void Append(const CTextString& other, bool exact = false);
    /** Appends exactly `count` bytes (zero bytes included) and terminates them. */
    void Append(const char* buffer, int32_t count, bool exact);
    /** Inserts before the character at `position`; positions at or past the end do nothing. */
    void Insert(const char* text, int32_t position);

    void Left(int32_t count, CTextString& out, bool exact = true) const;
    /** Characters `first`..`last` inclusive, `last` clamped to the end. */
    void Mid(int32_t first, int32_t last, CTextString& out, bool exact = true) const;
    /** Pointer into the text (the terminator allowed), null when out of range. */
    const char* GetTextFrom(int32_t position) const;

    /** printf-style formatting in the process locale; replaces the content. */
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list arguments);

    /** Takes ownership of a buffer allocated with new[]; null empties the string. */
    void Adopt(char* buffer);

    /** First occurrence at or after `from`, -1 when none; an empty pattern matches at `from`. */
    int32_t Find(const char* pattern, int32_t from = 0) const;
    /** Non-overlapping occurrences, left to right. */
    int32_t Count(const char* pattern) const;
    /** Replaces non-overlapping occurrences left to right; returns how many. */
    int32_t ReplaceAll(const char* pattern, const char* replacement);
    /** Lower-cases A..Z only; other bytes (UTF-8 sequences included) stay. */
    void ToLower();

    /** Byte-wise, case-sensitive equality. */
    bool Equals(const CTextString& other) const;
    bool Equals(const char* text) const;
    /** Byte-wise order of unsigned bytes (strcmp order). */
    bool Less(const CTextString& other) const;
    uint32_t Hash() const;

private:
    void AssignBytes(const char* bytes, int32_t count, bool exact);
    void Release();

    char* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_capacity = 0;
};

/**
 * First index i with start <= i <= strlen(text) where text[i] == character
 * (searching for '\0' finds the terminator); -1 when none, for a null text or
 * a start outside the text.
 */
int32_t FindCharFrom(char character, int32_t start, const char* text);

/**
 * Reads a number like strtod in the C locale, whatever the process locale.
 * Returns the characters consumed; 0 when nothing was read (value then 0.0).
 * A null text returns 0 and leaves the value unchanged.
 */
int32_t ParseDouble(const char* text, double& value);
