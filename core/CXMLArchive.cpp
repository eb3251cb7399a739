/*
 * Loads, saves and exchanges whole TinyXML documents while the inherited node points at the root
 * element. Whatever replaces the tree must also reset that pointer, since the old element goes
 * with the old tree. A load passes through the size limit, XMLText::Prepare and the parser; a null
 * element afterwards marks the failure, and both save methods refuse it.
 */
#include "core/CXMLArchive.h"

#include "core/FileReading.h"
#include "core/FileWriting.h"
#include "core/detail/XMLText.h"

#include <cstdio>
#include <cstring>
#include <tinyxml.h>

// The base class is built before m_document exists, so it starts with a null element and
// NewDocument sets the root.
CXMLArchive::CXMLArchive(const char* rootName, EXMLLayout layout)
    : CXMLArchiveNode(nullptr, layout), m_document(std::make_unique<TiXmlDocument>())
{
    NewDocument(rootName);
}

// Defined here because the unique_ptr needs the complete TiXmlDocument type to delete it.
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

const char* CXMLArchive::GetRootName() const
{
    const TiXmlElement* root = m_document->RootElement();
    return root != nullptr ? root->Value() : "";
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
    // Emptied before the file is read, so each early return below leaves an archive without an
    // element.
    m_document->Clear();
    SetElement(nullptr);
    std::string bytes;
    std::string text;
    if (path == nullptr || !ReadWholeFile(path, bytes, kMaxDocumentBytes) ||
        !XMLText::Prepare(bytes.data(), bytes.size(), text))
    {
        return false;
    }
    return LoadPrepared(text);
}

bool CXMLArchive::FitsDocument(const char* text, size_t length)
{
    if (text != nullptr)
    {
        // Zeros are dropped just until the text fits: three bytes over the cap pass if the last
        // three are zero. A null text is judged by its length alone.
        while (length > kMaxDocumentBytes && text[length - 1] == 0)
        {
            --length;
        }
    }
    return length <= kMaxDocumentBytes;
}

bool CXMLArchive::LoadText(const char* text, size_t length)
{
    m_document->Clear();
    SetElement(nullptr);
    // A host may hand over a chunk of any size: one over the cap is refused before it costs memory.
    if (!FitsDocument(text, length))
    {
        return false;
    }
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

bool CXMLArchive::SaveFile(const char* path, SFileWriteResult* outcome) const
{
    SFileWriteResult result{EFileWrite::Failed, 0};
    if (GetElement() != nullptr && path != nullptr)
    {
        const std::string printed = XMLText::Print(*m_document, XMLText::EForm::Printed);
        result = WriteFileReplacing(path, printed.data(), printed.size());
    }
    if (outcome != nullptr)
    {
        *outcome = result;
    }
    return result.outcome == EFileWrite::Written;
}

void CXMLArchive::Swap(CXMLArchive& other)
{
    m_document.swap(other.m_document);
    // Each node still points into the tree the other archive now owns, so both are set again; a
    // document without a root gives null.
    SetElement(m_document->RootElement());
    other.SetElement(other.m_document->RootElement());
}
