#include "core/detail/XMLText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <tinyxml.h>

namespace
{
const char kCDataStart[] = "<![CDATA[";
const char kCDataEnd[] = "]]>";

void AppendEscaped(std::string& out, const std::string& value)
{
    for (char c : value)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (byte < 32)
            {
                char reference[8];
                std::snprintf(reference, sizeof(reference), "&#x%02X;", byte);
                out += reference;
            }
            else
            {
                out += c;
            }
            break;
        }
    }
}

class CPrinter
{
public:
    explicit CPrinter(XMLText::EForm form) : m_printed(form == XMLText::EForm::Printed) {}

    void PrintTop(const TiXmlNode& node)
    {
        PrintNode(node, 0);
        LineBreak();
    }

    std::string& Text() { return m_out; }

private:
    void LineBreak()
    {
        if (m_printed)
        {
            m_out += '\n';
        }
    }

    void Indent(int depth)
    {
        if (m_printed)
        {
            m_out.append(static_cast<size_t>(depth) * 4, ' ');
        }
    }

    void PrintNode(const TiXmlNode& node, int depth)
    {
        if (const TiXmlElement* element = node.ToElement())
        {
            PrintElement(*element, depth);
        }
        else if (const TiXmlText* text = node.ToText())
        {
            PrintText(*text);
        }
        else if (const TiXmlDeclaration* declaration = node.ToDeclaration())
        {
            Indent(depth);
            PrintDeclaration(*declaration);
        }
        else if (const TiXmlComment* comment = node.ToComment())
        {
            Indent(depth);
            m_out += "<!--";
            m_out += comment->ValueStr();
            m_out += "-->";
        }
        else if (const TiXmlUnknown* unknown = node.ToUnknown())
        {
            Indent(depth);
            m_out += '<';
            m_out += unknown->ValueStr();
            m_out += '>';
        }
    }

    void PrintText(const TiXmlText& text)
    {
        if (text.CDATA())
        {
            m_out += kCDataStart;
            m_out += text.ValueStr();
            m_out += kCDataEnd;
        }
        else
        {
            AppendEscaped(m_out, text.ValueStr());
        }
    }

    void PrintDeclaration(const TiXmlDeclaration& declaration)
    {
        m_out += "<?xml ";
        PrintDeclarationPart("version", declaration.Version());
        PrintDeclarationPart("encoding", declaration.Encoding());
        PrintDeclarationPart("standalone", declaration.Standalone());
        m_out += "?>";
    }

    /** Name, '=' and the escaped value in quotes: apostrophes when the value holds a double quote. */
    void PrintPair(const std::string& name, const std::string& value)
    {
        char quote = value.find('"') == std::string::npos ? '"' : '\'';
        AppendEscaped(m_out, name);
        m_out += '=';
        m_out += quote;
        AppendEscaped(m_out, value);
        m_out += quote;
    }

    void PrintDeclarationPart(const char* name, const char* value)
    {
        if (value != nullptr && *value != '\0')
        {
            PrintPair(name, value);
            m_out += ' ';
        }
    }

    void PrintAttribute(const TiXmlAttribute& attribute)
    {
        m_out += ' ';
        PrintPair(attribute.NameTStr(), attribute.ValueStr());
    }

    void PrintElement(const TiXmlElement& element, int depth)
    {
        Indent(depth);
        m_out += '<';
        m_out += element.ValueStr();
        for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
        {
            PrintAttribute(*attribute);
        }
        const TiXmlNode* first = element.FirstChild();
        if (first == nullptr)
        {
            m_out += " />";
            return;
        }
        m_out += '>';
        if (first == element.LastChild() && first->ToText() != nullptr)
        {
            PrintText(*first->ToText());
        }
        else
        {
            for (const TiXmlNode* child = first; child != nullptr; child = child->NextSibling())
            {
                if (child->ToText() == nullptr)
                {
                    LineBreak();
                }
                PrintNode(*child, depth + 1);
            }
            LineBreak();
            Indent(depth);
        }
        m_out += "</";
        m_out += element.ValueStr();
        m_out += '>';
    }

    bool m_printed;
    std::string m_out;
};

bool StartsWith(const char* bytes, size_t length, size_t at, const char* pattern)
{
    size_t count = std::strlen(pattern);
    return length - at >= count && std::memcmp(bytes + at, pattern, count) == 0;
}

// Element nesting is bounded before TinyXML sees a document: its parser,
// its destructor and the printer recurse once per level, so a document of a
// few hundred kilobytes of "<a>" would overflow the stack. The scanner
// follows TinyXML's own token boundaries (legacy reading) so that it never
// counts fewer levels than TinyXML would enter.

bool IsTinyBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsTinyNameStart(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsTinyNameChar(char c)
{
    return IsTinyNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

const char* SkipTinyBlanks(const char* p)
{
    while (IsTinyBlank(*p))
    {
        ++p;
    }
    return p;
}

bool StartsWithText(const char* p, const char* pattern, bool ignoreCase)
{
    for (; *pattern != '\0'; ++p, ++pattern)
    {
        char c = *p;
        char t = *pattern;
        if (ignoreCase && c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != t)
        {
            return false;
        }
    }
    return true;
}

/**
 * The end of a character or entity reference starting at '&', as TinyXML
 * reads it: a numeric reference runs to the first ';' and is accepted when
 * the characters just before it are digits back to an 'x' (or '#'), wherever
 * that is, so it may swallow markup. Null where TinyXML fails.
 */
const char* ScanReference(const char* p)
{
    if (p[1] == '#' && p[2] != '\0')
    {
        bool hex = p[2] == 'x';
        if (hex && p[3] == '\0')
        {
            return nullptr;
        }
        const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
        if (semicolon == nullptr)
        {
            return nullptr;
        }
        for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q)
        {
            bool digit =
                (*q >= '0' && *q <= '9') || (hex && ((*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F')));
            if (!digit)
            {
                return nullptr;
            }
        }
        return semicolon + 1;
    }
    for (const char* name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
    {
        if (std::strncmp(p, name, std::strlen(name)) == 0)
        {
            return p + std::strlen(name);
        }
    }
    return p + 1;
}

/**
 * Decoded text up to `end` (a quote, or '<' of element content): past the
 * quote, or at the '<'. Null where TinyXML fails, the end of input included.
 */
const char* ScanDecodedText(const char* p, char end)
{
    while (*p != '\0' && *p != end)
    {
        p = *p == '&' ? ScanReference(p) : p + 1;
        if (p == nullptr)
        {
            return nullptr;
        }
    }
    if (*p == '\0')
    {
        return nullptr;
    }
    return end == '<' ? p : p + 1;
}

/** An attribute "name = value" with the value quoted or bare; null where TinyXML fails. */
const char* ScanAttribute(const char* p)
{
    p = SkipTinyBlanks(p);
    if (!IsTinyNameStart(*p))
    {
        return nullptr;
    }
    while (IsTinyNameChar(*p))
    {
        ++p;
    }
    p = SkipTinyBlanks(p);
    if (*p != '=')
    {
        return nullptr;
    }
    p = SkipTinyBlanks(p + 1);
    if (*p == '\'' || *p == '"')
    {
        return ScanDecodedText(p + 1, *p);
    }
    while (*p != '\0' && !IsTinyBlank(*p) && *p != '/' && *p != '>')
    {
        if (*p == '\'' || *p == '"')
        {
            return nullptr;
        }
        ++p;
    }
    return *p != '\0' ? p : nullptr;
}

/** The rest of "<?xml ... >"; null where TinyXML fails. */
const char* ScanDeclaration(const char* p)
{
    while (*p != '\0')
    {
        if (*p == '>')
        {
            return p + 1;
        }
        p = SkipTinyBlanks(p);
        if (StartsWithText(p, "version", true) || StartsWithText(p, "encoding", true) ||
            StartsWithText(p, "standalone", true))
        {
            p = ScanAttribute(p);
            if (p == nullptr)
            {
                return nullptr;
            }
        }
        else
        {
            while (*p != '\0' && *p != '>' && !IsTinyBlank(*p))
            {
                ++p;
            }
        }
    }
    return nullptr;
}

/** A start tag from its name to after its '>'; null where TinyXML fails. */
const char* ScanStartTag(const char* p, bool& empty)
{
    while (IsTinyNameChar(*p))
    {
        ++p;
    }
    while (*p != '\0')
    {
        p = SkipTinyBlanks(p);
        if (*p == '/')
        {
            empty = true;
            return p[1] == '>' ? p + 2 : nullptr;
        }
        if (*p == '>')
        {
            empty = false;
            return p + 1;
        }
        p = ScanAttribute(p);
        if (p == nullptr)
        {
            return nullptr;
        }
    }
    return nullptr;
}

const char* PastPattern(const char* p, const char* pattern)
{
    const char* found = std::strstr(p, pattern);
    return found != nullptr ? found + std::strlen(pattern) : nullptr;
}

const char* PastChar(const char* p, char c)
{
    const char* found = std::strchr(p, c);
    return found != nullptr ? found + 1 : nullptr;
}

/**
 * False when elements nest deeper than `limit`, and also where the scanner
 * meets a construct that TinyXML would fail on (the document fails anyway).
 */
void AppendUTF8(uint32_t code, std::string& out)
{
    if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
    }
    else
    {
        if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        }
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

/**
 * A character reference above U+00FF at `i` ("&#8364;", "&#x20AC;") is
 * replaced by its UTF-8 bytes, which the byte-wise parser keeps as they are;
 * it would cut the character to one byte. `i` moves past the reference.
 * References up to U+00FF stay for the parser: older documents carry Latin-1
 * bytes that way.
 */
bool AppendWideReference(const char* bytes, size_t length, size_t& i, std::string& out)
{
    size_t k = i + 1;
    if (k >= length || bytes[k] != '#')
    {
        return false;
    }
    ++k;
    const bool hex = k < length && bytes[k] == 'x';
    if (hex)
    {
        ++k;
    }
    uint32_t code = 0;
    size_t digits = 0;
    for (; k < length && bytes[k] != ';'; ++k, ++digits)
    {
        const char c = bytes[k];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
        {
            digit = static_cast<uint32_t>(c - '0');
        }
        else if (hex && c >= 'a' && c <= 'f')
        {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        }
        else if (hex && c >= 'A' && c <= 'F')
        {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        }
        else
        {
            return false;
        }
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x10FFFF)
        {
            return false;
        }
    }
    if (k >= length || digits == 0 || code <= 0xFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        return false;
    }
    AppendUTF8(code, out);
    i = k + 1;
    return true;
}

bool IsNestingWithin(const char* p, int limit, size_t maxNodes)
{
    int depth = 0;
    // Every markup item and every text between them becomes one node of TinyXML's tree.
    size_t nodes = 0;
    while (p != nullptr && *p != '\0')
    {
        if (++nodes > maxNodes)
        {
            return false;
        }
        if (*p != '<')
        {
            if (depth == 0)
            {
                // Outside the elements TinyXML stops at the first non-blank text.
                p = SkipTinyBlanks(p);
                if (*p != '<')
                {
                    return true;
                }
                continue;
            }
            p = ScanDecodedText(p, '<');
            if (p == nullptr)
            {
                return false;
            }
            continue;
        }
        if (depth > 0 && p[1] == '/')
        {
            --depth;
            p = PastChar(p, '>');
        }
        else if (StartsWithText(p, "<?xml", true))
        {
            p = ScanDeclaration(p + 5);
        }
        else if (StartsWithText(p, "<!--", false))
        {
            p = PastPattern(p + 4, "-->");
        }
        else if (StartsWithText(p, kCDataStart, false))
        {
            p = PastPattern(p + sizeof(kCDataStart) - 1, kCDataEnd);
        }
        else if (p[1] == '!' || !IsTinyNameStart(p[1]))
        {
            p = PastChar(p + 1, '>');
        }
        else
        {
            bool empty = false;
            p = ScanStartTag(p + 1, empty);
            if (p != nullptr && !empty && ++depth > limit)
            {
                return false;
            }
        }
        if (p == nullptr)
        {
            return false;
        }
    }
    return true;
}
} // namespace

namespace XMLText
{
std::string Print(const TiXmlDocument& document, EForm form)
{
    CPrinter printer(form);
    for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
    {
        printer.PrintTop(*node);
    }
    return std::move(printer.Text());
}

bool Prepare(const char* bytes, size_t length, std::string& out)
{
    out.clear();
    if (bytes == nullptr)
    {
        return false;
    }
    while (length > 0 && bytes[length - 1] == '\0')
    {
        --length;
    }
    if (std::memchr(bytes, '\0', length) != nullptr)
    {
        return false;
    }
    size_t i = StartsWith(bytes, length, 0, "\xEF\xBB\xBF") ? 3 : 0;
    out.reserve(length - i);
    while (i < length)
    {
        if (bytes[i] == '<' && StartsWith(bytes, length, i, kCDataStart))
        {
            // CDATA keeps its bytes as written (a value of white space only is
            // stored this way, carriage returns included).
            const char* close = nullptr;
            for (size_t k = i + sizeof(kCDataStart) - 1; k + 2 < length; ++k)
            {
                if (bytes[k] == ']' && bytes[k + 1] == ']' && bytes[k + 2] == '>')
                {
                    close = bytes + k + 3;
                    break;
                }
            }
            size_t stop = close != nullptr ? static_cast<size_t>(close - bytes) : length;
            out.append(bytes + i, stop - i);
            i = stop;
        }
        else if (bytes[i] == '&' && AppendWideReference(bytes, length, i, out))
        {
            continue;
        }
        else if (bytes[i] == '\r')
        {
            out += '\n';
            i += i + 1 < length && bytes[i + 1] == '\n' ? 2 : 1;
        }
        else
        {
            out += bytes[i];
            ++i;
        }
    }
    return true;
}

bool Parse(const std::string& text, TiXmlDocument& document)
{
    // A process-wide TinyXML setting; values must keep their blanks.
    static std::once_flag s_keepWhiteSpace;
    std::call_once(s_keepWhiteSpace, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
    // TinyXML classifies characters with the C library; read in the C locale
    // whatever the process locale is (this thread only).
    static const locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    document.Clear();
    if (!IsNestingWithin(text.c_str(), kMaxDepth, kMaxNodes))
    {
        return false;
    }
    locale_t previous = uselocale(s_cLocale);
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    uselocale(previous);
    return !document.Error() && document.RootElement() != nullptr;
}
} // namespace XMLText
