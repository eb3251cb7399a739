#pragma once

#include "core/IArchive.h"

#include <functional>
#include <string>

class TiXmlElement;

/** How one key/value pair is stored under an archive's element. */
enum class EXMLLayout : int32_t
{
    /** A child element named after the key, holding the value as text (every document of the system). */
    ElementPerKey = 0,
    /** A child element named after the type ("STRING", "INTEGER", "OBJECT", ...) with the attribute "name".
     */
    TypedElements = 1,
    /** An attribute of the element; sub-objects are child elements named after the key. */
    Attributes = 2
};

/**
 * The key/value archive on one XML element (not owned). Sub-objects are
 * written and read through a temporary node on their own element with the
 * same layout. Without an element every read and write returns false.
 *
 * Values: strings byte for byte (UTF-8 here; text that is not valid UTF-8,
 * as written by older systems in Windows Latin-1, is converted to UTF-8 when
 * read), binary data in Base64, numbers in the C locale with 6 significant
 * digits, bools as "1" and "0". A number that does not parse fails the read
 * and leaves the target unchanged.
 */
class CXMLArchiveNode : public IArchive
{
public:
    CXMLArchiveNode(TiXmlElement* element, EXMLLayout layout);
    CXMLArchiveNode(const CXMLArchiveNode&) = delete;
    CXMLArchiveNode& operator=(const CXMLArchiveNode&) = delete;
    ~CXMLArchiveNode() override = default;

    bool ReadObject(const char* key, IReadable& object) override;
    bool ReadData(const char* key, unsigned char*& data, int32_t& length) override;
    bool ReadString(const char* key, char*& text) override;
    bool ReadDouble(const char* key, double& value) override;
    bool ReadFloat(const char* key, float& value) override;
    bool ReadInt(const char* key, int32_t& value) override;
    bool ReadBool(const char* key, bool& value) override;

    bool WriteObject(const char* key, const IWritable& object) override;
    bool WriteData(const char* key, const void* data, int32_t length) override;
    bool WriteString(const char* key, const char* text) override;
    bool WriteDouble(const char* key, double value) override;
    bool WriteFloat(const char* key, float value) override;
    bool WriteInt(const char* key, int32_t value) override;
    bool WriteBool(const char* key, bool value) override;

    virtual bool HasKey(const char* key);
    /** Removes the key's value and its first element; true whenever there is an element. */
    virtual bool RemoveKey(const char* key);
    /** Removes every child node (and, in the attribute layout, every attribute). */
    virtual void Clear();
    /**
     * Keeps only the keys that `keep` accepts and removes every other child
     * node (text and comments too) and, in the attribute layout, every other
     * attribute. `keep` is asked once per element, in document order, so a
     * key that appears twice is asked twice. One pass over the element.
     */
    void RetainKeys(const std::function<bool(const char* key)>& keep);

    EXMLLayout GetLayout() const { return m_layout; }

protected:
    void SetElement(TiXmlElement* element) { m_element = element; }
    TiXmlElement* GetElement() const { return m_element; }

private:
    TiXmlElement* FindKeyElement(const char* key) const;
    /**
     * The key's value text (converted to UTF-8 when needed): the attribute in
     * the attribute layout, else the text of the key's element; false when none.
     */
    bool GetValueText(const char* key, std::string& text) const;
    /** Appends a child element for a key: its own name, or `typeName` with "name" = key. */
    TiXmlElement* AppendKeyElement(const char* key, const char* typeName);
    bool WriteValue(const char* key, const std::string& text, const char* typeName);

    TiXmlElement* m_element;
    EXMLLayout m_layout;
};
