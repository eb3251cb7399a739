#include "core/CXMLArchive.h"

#include "core/detail/XMLText.h"

#include <cstdio>
#include <cstring>
#include <tinyxml.h>

namespace
{
bool ReadWholeFile(const char* path, std::string& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        return false;
    }
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        bytes.append(buffer, count);
    }
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
} // namespace

CXMLArchive::CXMLArchive(const char* rootName, EXMLLayout layout)
    : CXMLArchiveNode(nullptr, layout), m_document(std::make_unique<TiXmlDocument>())
{
    NewDocument(rootName);
}

CXMLArchive::~CXMLArchive() = default;

void CXMLArchive::AttachRoot()
{
    SetElement(m_document->RootElement());
}

void CXMLArchive::NewDocument(const char* rootName)
{
    m_document->Clear();
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    m_document->LinkEndChild(new TiXmlElement(rootName != nullptr ? rootName : ""));
    AttachRoot();
}

bool CXMLArchive::LoadPrepared(const std::string& text)
{
    if (!XMLText::Parse(text, *m_document))
    {
        // Nothing half-read stays behind for NewDocument or a save to pick up.
        m_document->Clear();
        SetElement(nullptr);
        return false;
    }
    AttachRoot();
    return true;
}

bool CXMLArchive::LoadFile(const char* path)
{
    m_document->Clear();
    SetElement(nullptr);
    std::string bytes;
    std::string text;
    if (path == nullptr || !ReadWholeFile(path, bytes) || !XMLText::Prepare(bytes.data(), bytes.size(), text))
    {
        return false;
    }
    return LoadPrepared(text);
}

bool CXMLArchive::LoadText(const char* text, size_t length)
{
    m_document->Clear();
    SetElement(nullptr);
    std::string prepared;
    if (!XMLText::Prepare(text, length, prepared))
    {
        return false;
    }
    return LoadPrepared(prepared);
}

bool CXMLArchive::SaveText(char*& text) const
{
    if (GetElement() == nullptr)
    {
        return false;
    }
    std::string printed = XMLText::Print(*m_document, XMLText::EForm::Stream);
    text = new char[printed.size() + 1];
    std::memcpy(text, printed.c_str(), printed.size() + 1);
    return true;
}

bool CXMLArchive::SaveFile(const char* path) const
{
    if (GetElement() == nullptr || path == nullptr)
    {
        return false;
    }
    std::string printed = XMLText::Print(*m_document, XMLText::EForm::Printed);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        return false;
    }
    bool written = std::fwrite(printed.data(), 1, printed.size(), file) == printed.size();
    bool closed = std::fclose(file) == 0;
    return written && closed;
}
