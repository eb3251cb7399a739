#include "lang/detail/CFileInputSource.h"

#include "lang/CXMLLanguageParser.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Documents are outside input: only regular files of at most 16 MiB are read. Opened without
    // blocking, so that a FIFO put in the file's place since it was looked at cannot hang the parse.
    const int descriptor = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
    {
        return nullptr;
    }
    struct stat info;
    FILE* file = nullptr;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > static_cast<off_t>(CXMLLanguageParser::kMaxDocumentSize) ||
        (file = fdopen(descriptor, "rb")) == nullptr)
    {
        close(descriptor);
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
    // A file that grows while it is read is still held to the cap: what lies beyond is never read.
    const XMLFilePos left = CXMLLanguageParser::kMaxDocumentSize -
                            std::min<XMLFilePos>(m_position, CXMLLanguageParser::kMaxDocumentSize);
    const size_t count = fread(toFill, 1, std::min<XMLFilePos>(maxToRead, left), m_file);
    m_position += count;
    return count;
}
