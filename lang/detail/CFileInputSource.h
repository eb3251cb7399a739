#pragma once

#include <cstdio>
#include <string>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

/**
 * A document read from a local file by its path bytes, exactly as given: no
 * URL parsing, no network, no dependence on the process's code page.
 */
class CFileInputSource : public xercesc::InputSource
{
public:
    /** `systemId` is only what the reader reports the document as (may be null). */
    CFileInputSource(const char* path, const XMLCh* systemId, xercesc::MemoryManager* manager);
    ~CFileInputSource() override = default;

    /** A new stream over the file, or null when it cannot be opened. */
    xercesc::BinInputStream* makeStream() const override;

private:
    std::string m_path;
};

/** The bytes of an open file; closes it when destroyed. */
class CFileInputStream : public xercesc::BinInputStream
{
public:
    explicit CFileInputStream(FILE* file) : m_file(file) {}
    CFileInputStream(const CFileInputStream&) = delete;
    CFileInputStream& operator=(const CFileInputStream&) = delete;
    ~CFileInputStream() override;

    XMLFilePos curPos() const override { return m_position; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override;
    const XMLCh* getContentType() const override { return nullptr; }

private:
    FILE* m_file;
    XMLFilePos m_position = 0;
};
