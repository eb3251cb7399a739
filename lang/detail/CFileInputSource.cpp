#include "lang/detail/CFileInputSource.h"

#include "lang/CXMLLanguageParser.h"

#include <sys/stat.h>

CFileInputSource::CFileInputSource(const char* path, const XMLCh* systemId, xercesc::MemoryManager* manager)
    : xercesc::InputSource(manager), m_path(path != nullptr ? path : "")
{
    if (systemId != nullptr)
    {
        setSystemId(systemId);
    }
}

xercesc::BinInputStream* CFileInputSource::makeStream() const
{
    FILE* file = fopen(m_path.c_str(), "rb");
    if (file == nullptr)
    {
        return nullptr;
    }
    // Documents are outside input: only regular files of at most 16 MiB are read.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > static_cast<off_t>(CXMLLanguageParser::kMaxDocumentSize))
    {
        fclose(file);
        return nullptr;
    }
    return new (getMemoryManager()) CFileInputStream(file);
}

CFileInputStream::~CFileInputStream()
{
    fclose(m_file);
}

XMLSize_t CFileInputStream::readBytes(XMLByte* const toFill, const XMLSize_t maxToRead)
{
    const size_t count = fread(toFill, 1, maxToRead, m_file);
    m_position += count;
    return count;
}
