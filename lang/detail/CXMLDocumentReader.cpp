/*
 * Runs a Xerces SAX2 parse and passes its events to the language parser as UTF-8. Both Read
 * overloads wrap their input in a source and meet in ReadSource, which scans step by step so that
 * the parser or the depth check can end it between steps. During the scan Xerces calls back into
 * this object, whose callbacks convert the texts and forward them, while the element callbacks
 * also track the nesting depth. Once the depth limit is passed the read is abandoned, and later
 * elements and problems are dropped.
 */
#include "lang/detail/CXMLDocumentReader.h"

#include "lang/CXMLAttributeList.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/detail/CFileInputSource.h"
#include "lang/detail/CXercesSession.h"

#include <cstring>
#include <memory>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

using namespace xercesc;

namespace
{
const XMLByte kNoBytes[1] = {0};

/** Appends the UTF-8 form of a UTF-16 text; unpaired surrogates become U+FFFD. */
void AppendUTF8(const XMLCh* text, std::string& out)
{
    for (; text != nullptr && *text != 0; ++text)
    {
        uint32_t code = *text;
        // The unit after a nonzero one is at worst the terminating zero, which is no low
        // surrogate, so looking ahead stays inside the text.
        if (code >= 0xD800 && code <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as the bytes F0 9F
            // 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(text[1]) - 0xDC00);
            ++text;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
        {
            code = 0xFFFD;
        }
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
}

/** The UTF-16 form of a UTF-8 path, for the reader's messages; bytes that are not UTF-8 become U+FFFD. */
std::u16string ToUTF16(const char* text)
{
    std::u16string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes != 0)
    {
        uint32_t code = *bytes;
        // The leading bits give the number of continuation bytes; -1 marks a byte that cannot
        // start a character, such as a stray continuation byte.
        int extra = code < 0x80           ? 0
                    : (code >> 5) == 0x6  ? 1
                    : (code >> 4) == 0xE  ? 2
                    : (code >> 3) == 0x1E ? 3
                                          : -1;
        ++bytes;
        if (extra < 0)
        {
            out += u'\uFFFD';
            continue;
        }
        // Keeps the payload bits of the first byte: 5, 4 or 3 of them for 1, 2 or 3 continuation
        // bytes. E2 82 AC starts with 2, then becomes 0x82 and 0x20AC.
        code &= extra == 0 ? 0x7F : (0x3F >> extra);
        bool valid = true;
        for (int i = 0; i < extra; ++i, ++bytes)
        {
            // The offending byte is not consumed but read again as the start of the next
            // character, so C3 41 gives U+FFFD and "A". The terminating zero also fails this test,
            // which keeps a cut-off sequence from running past the end.
            if ((*bytes & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            code = (code << 6) | (*bytes & 0x3F);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            out += u'\uFFFD';
        }
        else if (code >= 0x10000)
        {
            // The reverse of the pairing above: 0x1F600 leaves 0xF600, which splits into D83D and
            // DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}
} // namespace

InputSource* CXMLDocumentReader::resolveEntity(const XMLCh* const, const XMLCh* const)
{
    // Whatever the identifiers say, an external entity resolves to an empty document. The reader
    // takes ownership of the source returned.
    return new MemBufInputSource(kNoBytes, 0, "", false);
}

CXMLDocumentReader::CXMLDocumentReader(CXMLLanguageParser& parser, CXercesSession& session)
    : m_parser(parser), m_session(session)
{
}

CXMLDocumentReader::EResult CXMLDocumentReader::Read(const char* path)
{
    const std::u16string systemId = ToUTF16(path);
    // The file is opened by the path bytes; the converted form only names the document in
    // messages.
    CFileInputSource source(path, systemId.c_str(), &m_session.GetMemoryManager());
    return ReadSource(source);
}

CXMLDocumentReader::EResult CXMLDocumentReader::Read(const char* path, const char* text, size_t size)
{
    const std::u16string systemId = ToUTF16(path);
    // The `false` keeps the buffer the caller's; it is not copied, so `text` must stay alive until
    // the read returns.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), size, systemId.c_str(), false,
                             &m_session.GetMemoryManager());
    return ReadSource(source);
}

CXMLDocumentReader::EResult CXMLDocumentReader::ReadSource(InputSource& source)
{
    MemoryManager* manager = &m_session.GetMemoryManager();
    // An early stop or an abandoned read keeps this result too; only an exception changes it.
    EResult result = EResult::Read;
    try
    {
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader(manager));
        reader->setContentHandler(this);
        reader->setErrorHandler(this);
        // Outside input: nothing outside the file is ever read, and entity
        // expansion is counted.
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesLoadSchema, false);
        // Keeps Xerces from opening an entity by its system identifier on its own, so the resolver
        // below is the only source.
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setEntityResolver(this);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &m_session.GetSecurityManager());

        XMLPScanToken token;
        bool more = reader->parseFirst(source, token);
        while (more && !m_abandoned && !m_parser.IsStopped())
        {
            more = reader->parseNext(token);
        }
        // Still true only when the loop was left early; the unfinished scan must then be closed
        // through its token.
        if (more)
        {
            reader->parseReset(token);
        }
    }
    catch (const OutOfMemoryException&)
    {
        // The bounded memory manager throws this at its limit, so a document that needs too much
        // memory is told apart from other failures.
        result = EResult::OutOfMemory;
    }
    catch (...)
    {
        // Stops every other exception here, including one thrown out of the parser's handlers
        // during a callback.
        result = EResult::Failed;
    }
    return result;
}

void CXMLDocumentReader::setDocumentLocator(const Locator* const locator)
{
    m_locator = locator;
}

void CXMLDocumentReader::startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                                      const Attributes& attributes)
{
    // Counted before the abandoned test, as endElement counts down before its own, so the depth
    // stays balanced.
    ++m_depth;
    if (m_abandoned)
    {
        return;
    }
    if (m_depth > kMaxElementDepth)
    {
        // The element that goes too deep is never passed on, and the elements already open get no
        // end call.
        m_abandoned = true;
        const int64_t line = m_locator != nullptr ? static_cast<int64_t>(m_locator->getLineNumber()) : 0;
        m_parser.OnReaderProblem(CXMLLanguageParser::EReaderProblem::FatalError, line,
                                 "elements nested more than 256 levels deep");
        return;
    }
    CXMLAttributeList list;
    const XMLSize_t count = attributes.getLength();
    for (XMLSize_t i = 0; i < count; ++i)
    {
        // Two buffers are needed because both converted texts must exist during the one call.
        list.SetAttribute(ToUTF8(attributes.getQName(i), m_name).c_str(),
                          ToUTF8(attributes.getValue(i), m_value).c_str());
    }
    m_parser.OnReaderStartElement(ToUTF8(qname, m_name).c_str(), list);
}

void CXMLDocumentReader::endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname)
{
    --m_depth;
    if (!m_abandoned)
    {
        m_parser.OnReaderEndElement(ToUTF8(qname, m_name).c_str());
    }
}

void CXMLDocumentReader::warning(const SAXParseException& exception)
{
    ReportProblem(0, exception);
}

void CXMLDocumentReader::error(const SAXParseException& exception)
{
    ReportProblem(1, exception);
}

void CXMLDocumentReader::fatalError(const SAXParseException& exception)
{
    ReportProblem(2, exception);
}

void CXMLDocumentReader::resetErrors()
{
    m_parser.OnReaderReset();
}

void CXMLDocumentReader::ReportProblem(int32_t kind, const SAXParseException& exception)
{
    // Keeps the depth problem the last one reported for an abandoned read.
    if (m_abandoned)
    {
        return;
    }
    // Indexed by `kind`, so the order must match the 0, 1 and 2 passed by warning, error and
    // fatalError.
    static const CXMLLanguageParser::EReaderProblem s_problems[] = {
        CXMLLanguageParser::EReaderProblem::Warning, CXMLLanguageParser::EReaderProblem::Error,
        CXMLLanguageParser::EReaderProblem::FatalError};
    std::string message;
    m_parser.OnReaderProblem(s_problems[kind], static_cast<int64_t>(exception.getLineNumber()),
                             ToUTF8(exception.getMessage(), message).c_str());
}

// The result is `buffer` itself, so it holds only until that buffer is used again. A null text
// gives an empty string.
const std::string& CXMLDocumentReader::ToUTF8(const XMLCh* text, std::string& buffer)
{
    buffer.clear();
    AppendUTF8(text, buffer);
    return buffer;
}
