/*
 * Replaces delimited names in a text, or in every value of an attribute list, by looked-up values
 * under a length limit. A single pass builds the result in a separate string and assigns it only
 * once it is complete, so a failed replacement leaves the text untouched. The list version runs
 * that pass per value and shares one byte budget among them.
 */
#include "lang/XMLReferences.h"

#include "lang/CXMLAttributeList.h"

#include <cstring>
#include <string>

namespace
{
const char* FindFrom(const char* text, size_t length, size_t from, char delimiter)
{
    // `from` equals `length` when the last delimiter found ends the text, so there is nothing left
    // to search.
    if (from >= length)
    {
        return nullptr;
    }
    return static_cast<const char*>(memchr(text + from, delimiter, length - from));
}
} // namespace

bool SubstituteReferences(const IXMLAttributeList& lookup, CTextString& text, char delimiter,
                          size_t maxLength, bool* tooLong)
{
    const char* source = text.GetText();
    const size_t length = static_cast<size_t>(text.GetLength());
    const char* opening = FindFrom(source, length, 0, delimiter);
    if (opening == nullptr)
    {
        return false;
    }
    std::string output;
    std::string name;
    size_t copied = 0;
    bool replaced = false;
    while (opening != nullptr)
    {
        const size_t open = static_cast<size_t>(opening - source);
        const char* closing = FindFrom(source, length, open + 1, delimiter);
        if (closing == nullptr)
        {
            break;
        }
        const size_t close = static_cast<size_t>(closing - source);
        name.assign(source + open + 1, close - open - 1);
        const char* value = lookup.GetAttribute(name.c_str());
        if (value == nullptr)
        {
            // `copied` stays where it is, so the skipped text goes out with the next piece. With
            // only b = 1 known, "$a$b$" tries a, reopens at the second delimiter and gives "$a1".
            opening = closing;
            continue;
        }
        const size_t valueLength = strlen(value);
        // Tested before appending, so the output never grows past the limit. The text after the
        // last reference is not counted yet; it has its own test after the loop.
        if (output.size() + (open - copied) + valueLength > maxLength)
        {
            if (tooLong != nullptr)
            {
                *tooLong = true;
            }
            return false;
        }
        output.append(source + copied, open - copied);
        output.append(value, valueLength);
        copied = close + 1;
        replaced = true;
        opening = FindFrom(source, length, copied, delimiter);
    }
    if (!replaced)
    {
        return false;
    }
    if (output.size() + (length - copied) > maxLength)
    {
        if (tooLong != nullptr)
        {
            *tooLong = true;
        }
        return false;
    }
    output.append(source + copied, length - copied);
    // `source` points into `text`, so the text must not change before this point.
    text.Assign(output.c_str());
    return true;
}

bool SubstituteAttributeReferences(const IXMLAttributeList& lookup, CXMLAttributeList& attributes,
                                   char delimiter, size_t maxLength, bool* tooLong)
{
    bool changed = false;
    size_t remaining = maxLength;
    for (int32_t i = 0; i < attributes.GetCount(); ++i)
    {
        CTextString value(attributes.GetValue(i));
        bool valueTooLong = false;
        if (SubstituteReferences(lookup, value, delimiter, remaining, &valueTooLong))
        {
            // Only changed values use up the budget, each with its whole new length. With a limit
            // of 10, a first value that becomes 6 bytes leaves 4 for the next.
            remaining -= static_cast<size_t>(value.GetLength());
            attributes.SetValue(i, value);
            changed = true;
        }
        else if (valueTooLong)
        {
            if (tooLong != nullptr)
            {
                *tooLong = true;
            }
            // Values written back before this one stay replaced, although the result is false.
            return false;
        }
    }
    return changed;
}
