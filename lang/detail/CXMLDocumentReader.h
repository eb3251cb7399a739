#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

class CXMLLanguageParser;
class CXercesSession;

/**
 * Reads one document with a SAX2 reader of its own and hands its elements,
 * transcoded to UTF-8, and its reader messages to the parser. The reader is
 * set up for outside input: external DTDs, external entities and schemas are
 * never fetched (an external entity reads as empty), entity expansion and
 * memory are bounded by the session, and elements may nest at most
 * kMaxElementDepth deep. Reading stops early when the parser asks for it.
 */
class CXMLDocumentReader : public xercesc::DefaultHandler
{
public:
    /** Deeper nesting ends the document with a fatal error (and keeps the reader's cost linear). */
    static constexpr int32_t kMaxElementDepth = 256;

    enum class EResult
    {
        Read,
        OutOfMemory,
        Failed
    };

    CXMLDocumentReader(CXMLLanguageParser& parser, CXercesSession& session);
    CXMLDocumentReader(const CXMLDocumentReader&) = delete;
    CXMLDocumentReader& operator=(const CXMLDocumentReader&) = delete;
    ~CXMLDocumentReader() override = default;

    /**
     * Reads the file at `path` (the bytes of an existing file's path). Read
     * means the reader ran to its end or was stopped; its errors went to the
     * parser. Exceptions from the reader or the handlers become OutOfMemory or
     * Failed.
     */
    EResult Read(const char* path);
    /** Reads the `size` bytes of `text` as the document `path` (which only names it in messages). */
    EResult Read(const char* path, const char* text, size_t size);

    void setDocumentLocator(const xercesc::Locator* const locator) override;
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    void resetErrors() override;

    /** Answers every external entity, DTD or schema with an empty document: nothing outside the file is read.
     */
    xercesc::InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) override;

private:
    EResult ReadSource(xercesc::InputSource& source);
    void ReportProblem(int32_t kind, const xercesc::SAXParseException& exception);
    const std::string& ToUTF8(const XMLCh* text, std::string& buffer);

    CXMLLanguageParser& m_parser;
    CXercesSession& m_session;
    const xercesc::Locator* m_locator = nullptr;
    int32_t m_depth = 0;
    bool m_abandoned = false;
    std::string m_name;
    std::string m_value;
};
