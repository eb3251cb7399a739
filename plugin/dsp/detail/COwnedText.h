#pragma once

#include <cstring>

/** A private heap copy of an 8-bit text that keeps the difference between null and "". */
class COwnedText
{
public:
    COwnedText() = default;
    explicit COwnedText(const char* text) { Assign(text); }
    COwnedText(const COwnedText& other) { Assign(other.m_text); }
    COwnedText& operator=(const COwnedText& other)
    {
        Assign(other.m_text);
        return *this;
    }
    ~COwnedText() { delete[] m_text; }

    /** Frees the old copy and keeps a copy of `text` (null leaves no text). */
    void Assign(const char* text)
    {
        char* copy = nullptr;
        if (text != nullptr)
        {
            const size_t size = std::strlen(text) + 1;
            copy = new char[size];
            std::memcpy(copy, text, size);
        }
        delete[] m_text;
        m_text = copy;
    }
    const char* GetText() const { return m_text; }

private:
    char* m_text = nullptr;
};
