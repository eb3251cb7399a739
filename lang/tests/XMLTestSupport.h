#pragma once

#include "core/CMessageLog.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IElementHandler.h"
#include "lang/IXMLAttributeList.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

/**
 * A folder for a test's files, removed with everything in it at the end of the
 * test: under $TMPDIR when set, else in memory (/dev/shm) when there is such a
 * folder, else under the system's temporary folder.
 */
class CTempFolder
{
public:
    CTempFolder()
    {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        std::error_code error;
        if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error) &&
            access("/dev/shm", W_OK) == 0)
        {
            base = "/dev/shm";
        }
        std::string pattern = (base / "lang_tests_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
        {
            m_path = pattern;
        }
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    /** The folder's path, without trailing '/'. */
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& relative) const { return m_path + "/" + relative; }

    /** Writes the bytes to the relative path, creating its folders. */
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = File(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path.string();
    }

private:
    std::string m_path;
};

/**
 * Registers start and end handlers for the given tags that record every call:
 * "TAG name=value ..." in attribute order for a start, "/TAG" for an end.
 */
class CRecordingBuilder
{
public:
    CRecordingBuilder(CXMLLanguageParser& parser, std::initializer_list<const char*> tags)
    {
        for (const char* tag : tags)
        {
            parser.RegisterStartHandler(tag, new CHandler(this, tag, true));
            parser.RegisterEndHandler(tag, new CHandler(this, tag, false));
        }
    }

    std::vector<std::string> events;

private:
    class CHandler : public IElementHandler
    {
    public:
        CHandler(CRecordingBuilder* owner, const char* tag, bool start)
            : m_owner(owner), m_tag(tag), m_start(start)
        {
        }
        void Handle(const IXMLAttributeList* attributes) override
        {
            if (!m_start)
            {
                m_owner->events.push_back("/" + m_tag);
                return;
            }
            std::string event = m_tag;
            if (attributes != nullptr)
            {
                std::unique_ptr<TIterator<const char*>> names(attributes->CreateNameIterator());
                std::unique_ptr<TIterator<const char*>> values(attributes->CreateValueIterator());
                for (bool more = names->First() && values->First(); more;
                     more = names->Next() && values->Next())
                {
                    event += std::string(" ") + names->Current() + "=" + values->Current();
                }
            }
            m_owner->events.push_back(event);
        }

    private:
        CRecordingBuilder* m_owner;
        std::string m_tag;
        bool m_start;
    };
};

typedef std::vector<std::pair<int32_t, std::string>> LogLines;

inline LogLines LinesOf(const CMessageLog& log)
{
    LogLines lines;
    for (const CMessageLogLine& line : log.GetLines())
    {
        lines.emplace_back(line.level, line.text.GetText());
    }
    return lines;
}

inline int32_t CountContaining(const CMessageLog& log, int32_t level, const std::string& part)
{
    int32_t count = 0;
    for (const CMessageLogLine& line : log.GetLines())
    {
        if (line.level == level && std::string(line.text.GetText()).find(part) != std::string::npos)
        {
            ++count;
        }
    }
    return count;
}
