/*
 * Stores keyed values and nested objects below one TinyXML element, in a layout that decides where
 * a key lives: in an attribute, in a child's tag name or in a child's name attribute. Typed reads
 * fetch the text through GetValueText and then parse or decode it. Writes format their value
 * first, then remove the old entry and append the new one. Nested objects get a temporary node of
 * the same layout on their own child element. A null element makes reads and writes fail.
 */
#include "core/CXMLArchiveNode.h"

#include "core/Base64.h"
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "core/detail/ArchiveText.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <tinyxml.h>

namespace
{
const char kNameAttribute[] = "name";

char* NewCopy(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

/** TinyXML drops a text node of white space only when reading; CDATA keeps it. */
bool IsBlankOnly(const std::string& text)
{
    // An empty text has no white space to protect and so needs no CDATA.
    if (text.empty())
    {
        return false;
    }
    for (char c : text)
    {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Borrows the element, which belongs to the document's tree; the node must not be used after that
// element is removed.
CXMLArchiveNode::CXMLArchiveNode(TiXmlElement* element, EXMLLayout layout)
    : m_element(element), m_layout(layout)
{
}

// Searches direct children and returns the first match, so with duplicate keys the earliest wins.
// The Attributes layout compares tag names too, because its nested objects are still child
// elements.
TiXmlElement* CXMLArchiveNode::FindKeyElement(const char* key) const
{
    if (m_element == nullptr || key == nullptr)
    {
        return nullptr;
    }
    for (TiXmlElement* child = m_element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (m_layout == EXMLLayout::TypedElements)
        {
            const char* name = child->Attribute(kNameAttribute);
            if (name != nullptr && std::strcmp(name, key) == 0)
            {
                return child;
            }
        }
        else if (child->ValueStr() == key)
        {
            return child;
        }
    }
    return nullptr;
}

bool CXMLArchiveNode::GetValueText(const char* key, std::string& text) const
{
    if (m_element == nullptr || key == nullptr)
    {
        return false;
    }
    const std::string* value = nullptr;
    if (m_layout == EXMLLayout::Attributes)
    {
        value = m_element->Attribute(std::string(key));
    }
    else if (const TiXmlElement* element = FindKeyElement(key))
    {
        // An element that is empty or starts with something other than text has no value text. The
        // result is then false although HasKey answers true, a difference that ReadData and
        // ReadString rely on.
        const TiXmlNode* first = element->FirstChild();
        if (first != nullptr && first->ToText() != nullptr)
        {
            value = &first->ValueStr();
        }
    }
    if (value == nullptr)
    {
        return false;
    }
    // Documents written by older systems hold Windows Latin-1 bytes under
    // their "utf-8" declaration; framework strings are UTF-8.
    text =
        ArchiveText::IsValidUTF8(value->data(), value->size()) ? *value : ArchiveText::Latin1ToUTF8(*value);
    return true;
}

bool CXMLArchiveNode::HasKey(const char* key)
{
    if (m_element == nullptr || key == nullptr)
    {
        return false;
    }
    // In this layout a plain value is an attribute and an object is a child element, so a missing
    // attribute does not settle the answer.
    if (m_layout == EXMLLayout::Attributes && m_element->Attribute(key) != nullptr)
    {
        return true;
    }
    return FindKeyElement(key) != nullptr;
}

// True means that the node could be edited, not that the key was there. In the Attributes layout
// the attribute and a child element of the same name both go, so a value written over an object
// leaves no twin behind.
bool CXMLArchiveNode::RemoveKey(const char* key)
{
    if (m_element == nullptr || key == nullptr)
    {
        return false;
    }
    if (m_layout == EXMLLayout::Attributes)
    {
        m_element->RemoveAttribute(key);
    }
    if (TiXmlElement* element = FindKeyElement(key))
    {
        m_element->RemoveChild(element);
    }
    return true;
}

void CXMLArchiveNode::Clear()
{
    if (m_element == nullptr)
    {
        return;
    }
    m_element->Clear();
    if (m_layout == EXMLLayout::Attributes)
    {
        // Removal frees the attribute, so the loop starts again from the first one until none is
        // left.
        while (const TiXmlAttribute* attribute = m_element->FirstAttribute())
        {
            m_element->RemoveAttribute(attribute->Name());
        }
    }
}

void CXMLArchiveNode::RetainKeys(const std::function<bool(const char* key)>& keep)
{
    if (m_element == nullptr)
    {
        return;
    }
    TiXmlNode* child = m_element->FirstChild();
    while (child != nullptr)
    {
        // Fetched now because RemoveChild deletes the node together with its links.
        TiXmlNode* next = child->NextSibling();
        const TiXmlElement* element = child->ToElement();
        const char* key = nullptr;
        if (element != nullptr)
        {
            key =
                m_layout == EXMLLayout::TypedElements ? element->Attribute(kNameAttribute) : element->Value();
        }
        // Text, comments and typed elements without a name have no key, so they are dropped
        // without asking the callback.
        if (key == nullptr || !keep(key))
        {
            m_element->RemoveChild(child);
        }
        child = next;
    }
    if (m_layout == EXMLLayout::Attributes)
    {
        const TiXmlAttribute* attribute = m_element->FirstAttribute();
        while (attribute != nullptr)
        {
            // Taken before the removal for the same reason as with the children above.
            const TiXmlAttribute* next = attribute->Next();
            if (!keep(attribute->Name()))
            {
                m_element->RemoveAttribute(attribute->Name());
            }
            attribute = next;
        }
    }
}

bool CXMLArchiveNode::ReadObject(const char* key, IReadable& object)
{
    TiXmlElement* element = FindKeyElement(key);
    if (element == nullptr)
    {
        return false;
    }
    // This node lives just for the call, so the object must not keep a reference to it. A null key
    // has already failed in the search.
    CXMLArchiveNode node(element, m_layout);
    return object.Read(node);
}

bool CXMLArchiveNode::ReadData(const char* key, unsigned char*& data, int32_t& length)
{
    if (!HasKey(key))
    {
        return false;
    }
    std::string text;
    if (!GetValueText(key, text))
    {
        // An empty value: the data had no bytes.
        data = nullptr;
        length = 0;
        return true;
    }
    return Base64Decode(text.c_str(), data, length);
}

bool CXMLArchiveNode::ReadString(const char* key, char*& text)
{
    if (!HasKey(key))
    {
        return false;
    }
    std::string value;
    // The result is ignored on purpose: the key exists, so a missing text means an empty string.
    // The caller receives a new[] copy to release.
    GetValueText(key, value);
    text = NewCopy(value);
    return true;
}

bool CXMLArchiveNode::ReadDouble(const char* key, double& value)
{
    std::string text;
    // A missing key ends the test before parsing, leaving the caller's value untouched; the other
    // number reads and ReadBool work alike.
    return GetValueText(key, text) && ArchiveText::ParseDouble(text.c_str(), value);
}

bool CXMLArchiveNode::ReadFloat(const char* key, float& value)
{
    std::string text;
    return GetValueText(key, text) && ArchiveText::ParseFloat(text.c_str(), value);
}

bool CXMLArchiveNode::ReadInt(const char* key, int32_t& value)
{
    std::string text;
    return GetValueText(key, text) && ArchiveText::ParseInt(text.c_str(), value);
}

bool CXMLArchiveNode::ReadBool(const char* key, bool& value)
{
    std::string text;
    return GetValueText(key, text) && ArchiveText::ParseBool(text.c_str(), value);
}

// Callers check the element and key first. The tree takes ownership of the new element, which goes
// to the end, so rewriting a key moves it behind its siblings.
TiXmlElement* CXMLArchiveNode::AppendKeyElement(const char* key, const char* typeName)
{
    TiXmlElement* element = nullptr;
    if (m_layout == EXMLLayout::TypedElements)
    {
        element = new TiXmlElement(typeName);
        element->SetAttribute(kNameAttribute, key);
    }
    else
    {
        element = new TiXmlElement(key);
    }
    m_element->LinkEndChild(element);
    return element;
}

bool CXMLArchiveNode::WriteValue(const char* key, const std::string& text, const char* typeName)
{
    if (m_element == nullptr || key == nullptr)
    {
        return false;
    }
    // Needed in the Attributes layout as well: setting the attribute would replace an old
    // attribute but not a child element of that name.
    RemoveKey(key);
    if (m_layout == EXMLLayout::Attributes)
    {
        m_element->SetAttribute(std::string(key), text);
        return true;
    }
    TiXmlElement* element = AppendKeyElement(key, typeName);
    auto node = std::make_unique<TiXmlText>(text);
    // A value of two blanks is written as CDATA so that it survives the next load; other text
    // stays an ordinary text node.
    node->SetCDATA(IsBlankOnly(text));
    // The unique_ptr gives up the node here because the element deletes its children itself.
    element->LinkEndChild(node.release());
    return true;
}

bool CXMLArchiveNode::WriteObject(const char* key, const IWritable& object)
{
    if (m_element == nullptr || key == nullptr)
    {
        return false;
    }
    // The old content goes before the object writes, so a failed write does not bring it back.
    RemoveKey(key);
    // The element stays in the document also when the object fails to write itself.
    CXMLArchiveNode node(AppendKeyElement(key, "OBJECT"), m_layout);
    return object.Write(node);
}

bool CXMLArchiveNode::WriteData(const char* key, const void* data, int32_t length)
{
    // Encoded before the document is touched: when no text comes back, the key keeps its old
    // value.
    std::unique_ptr<char[]> text(Base64Encode(data, length));
    if (text == nullptr)
    {
        return false;
    }
    return WriteValue(key, text.get(), "DATA");
}

bool CXMLArchiveNode::WriteString(const char* key, const char* text)
{
    // A null text is stored as an empty one, so the key exists afterwards and reads back as "".
    return WriteValue(key, text != nullptr ? text : "", "STRING");
}

bool CXMLArchiveNode::WriteDouble(const char* key, double value)
{
    // No reader can take a non-finite number back: it is refused, and the key keeps what it held.
    if (!std::isfinite(value))
    {
        return false;
    }
    return WriteValue(key, ArchiveText::FormatDouble(value), "DOUBLE");
}

bool CXMLArchiveNode::WriteFloat(const char* key, float value)
{
    if (!std::isfinite(value))
    {
        return false;
    }
    // Widening a float to double is exact, so the shared formatter receives the same number.
    return WriteValue(key, ArchiveText::FormatDouble(value), "FLOAT");
}

bool CXMLArchiveNode::WriteInt(const char* key, int32_t value)
{
    return WriteValue(key, ArchiveText::FormatInt(value), "INTEGER");
}

bool CXMLArchiveNode::WriteBool(const char* key, bool value)
{
    return WriteValue(key, value ? "1" : "0", "BOOL");
}
