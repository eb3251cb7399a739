#pragma once

#include "core/CTextString.h"
#include "core/TArray.h"
#include "core/TStringHashMap.h"
#include "lang/CXMLAttributeList.h"
#include "lang/CXMLDefinitionStore.h"
#include "lang/CXMLTemplateStore.h"
#include "lang/IElementHandler.h"
#include "lang/IXMLElementSink.h"
#include "lang/SXMLDialect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CXMLDocumentReader;
class CXercesSession;
class IMessageLog;

/**
 * The engine under the SKIN and MODEL languages, and under the earlier
 * generations' skin readers (SXMLDialect). It reads a file with the
 * Xerces-C SAX2 reader, checks the root element, runs the shared directives
 * (INCLUDE, INCLUDE_ONCE, DEFINE, UNDEFINE, TEMPLATE, VARIABLE), expands
 * definitions, templates and $name$ references, and calls the start and end
 * handlers that a language registered per element name. Problems go to the
 * message log: 0 error, 1 warning, 2 info.
 *
 * Skins and models are outside input, so every expansion is bounded: include
 * chains, base_type chains and template instantiations nest at most
 * kMaxNesting deep and never into themselves (each refusal is one level-0
 * line), and the elements, attributes and messages that one ParseFile
 * produces are limited to kExpansionBudget bytes, past which the parse stops
 * with a level-0 line; so does it past kMaxElements elements or
 * kMaxElementDepth levels of the whole tree. A document larger than
 * kMaxDocumentSize is refused before it is read, with the line "Skin file
 * too large (17 MB, the limit is 16 MB): " and its name ("Model" for a
 * model: the root element's name).
 *
 * A parser is built for one load and used by one thread from construction to
 * destruction; parsers on different threads may run at the same time.
 */
class CXMLLanguageParser : public IXMLElementSink
{
public:
    static constexpr int32_t kMaxNesting = 32;
    static constexpr size_t kExpansionBudget = size_t(16) << 20;
    /** The deepest the elements of one parse may nest, included files and replayed templates counted. */
    static constexpr int32_t kMaxElementDepth = 256;
    /**
     * The most elements one parse reads, included files and replayed
     * templates counted: each may become a widget or a model object, so a
     * file of many small elements must stop long before the expansion
     * budget would. The system's skins and models hold at most a few
     * hundred.
     */
    static constexpr int32_t kMaxElements = 10000;

    /**
     * The log is not owned and must outlive the parser. The dialect (copied) chooses the directives,
     * which are registered first, and the rules that differ between the generations' readers.
     */
    explicit CXMLLanguageParser(IMessageLog* log, const SXMLDialect& dialect = SXMLDialect::Current());
    CXMLLanguageParser(const CXMLLanguageParser&) = delete;
    CXMLLanguageParser& operator=(const CXMLLanguageParser&) = delete;
    ~CXMLLanguageParser() override;

    /**
     * Takes ownership of the handler for the tag (the tag text is copied).
     * When the tag is null or already has a handler in that table, the
     * handler is deleted at once and the result is false: the directives,
     * registered first, cannot be replaced.
     */
    bool RegisterStartHandler(const char* tag, IElementHandler* handler);
    bool RegisterEndHandler(const char* tag, IElementHandler* handler);

    /**
     * Parses a whole file with its includes. Variables, definitions, templates
     * and the INCLUDE_ONCE set live for this call only. False when the library
     * cannot be initialised, when the file does not exist, or when the reader
     * of this file or of any file it included reported an error, threw, or was
     * stopped by a bound; engine messages alone never make it false.
     */
    bool ParseFile(const char* path);

    /**
     * ParseFile for a document held in memory: the `size` bytes of `text`
     * are read as the document `path` (which need not exist), so that its
     * INCLUDE directives and the builders' file names resolve in that
     * path's folder on disk. A document larger than kMaxDocumentSize is
     * refused with a level-0 line.
     */
    bool ParseText(const char* text, size_t size, const char* path);
    static constexpr size_t kMaxDocumentSize = size_t(16) << 20;

    /**
     * Parses one document into the running parse (used by ParseFile and the
     * include directives). Its result covers this document's own reader.
     */
    bool ParseDocument(const char* path);

    /**
     * Whether the file exists, looked up as written and then without regard
     * to case (see CFilePath::FindExisting). Answers are cached per exact
     * text for the parser's lifetime. False for a null or empty path.
     */
    bool FileExists(const char* path);

    /** The last start tag read by the reader. */
    const char* GetCurrentElement() const { return m_currentElement.GetText(); }
    /** The folder of the document being parsed, with its trailing '/'; "" outside a parse. */
    const char* GetCurrentFolder() const { return m_currentFolder.GetText(); }
    /** The folder of the document given to ParseFile, with its trailing '/'; "" outside a parse. */
    const char* GetRootFolder() const { return m_rootFolder.GetText(); }

    /**
     * File names in attributes, for builders. Every name is resolved in the
     * folder of the document being parsed ('\' read as '/') and must stay
     * inside the folder tree of the file given to ParseFile: an absolute
     * name, or one whose ".." climbs out of that tree, names no file. A
     * found path is written to `path` and the result is true, otherwise
     * `path` is left alone.
     *
     * GetPathAttributeWithSuffix: the attribute `name`+`suffix`; when absent,
     * the attribute `name` with `insert` placed before the path's last '.'.
     * Neither is looked up on disk.
     */
    bool GetPathAttributeWithSuffix(const IXMLAttributeList* attributes, const char* name, const char* suffix,
                                    const char* insert, CTextString& path) const;
    /** The attribute named by all parts joined (null parts skipped); not looked up on disk. */
    bool GetJoinedPathAttribute(const IXMLAttributeList* attributes, const TArray<const char*>& parts,
                                CTextString& path) const;
    /**
     * For k = count of parts down to 1: the attribute named by the first k
     * parts, with the remaining parts joined and placed before its path's last
     * '.'; the first such file that exists wins, written as found on disk.
     */
    bool FindExistingPathAttribute(const IXMLAttributeList* attributes, const TArray<const char*>& parts,
                                   CTextString& path);
    /**
     * The attribute named by all parts (not looked up on disk); when absent,
     * FindExistingPathAttribute on the first n parts, n = count down to 1.
     */
    bool FindPathAttribute(const IXMLAttributeList* attributes, const TArray<const char*>& parts,
                           CTextString& path);
    /**
     * The attribute named by all name and suffix parts (not looked up on
     * disk); when absent, for p = count of name parts down to 1 and i = 0 up
     * to the last suffix part: FindExistingPathAttribute on the first p name
     * parts followed by the suffix parts from i on. The first hit wins.
     */
    bool FindPathAttribute(const IXMLAttributeList* attributes, const TArray<const char*>& nameParts,
                           const TArray<const char*>& suffixParts, CTextString& path);

    /** The dispatcher: every element of a document or of a replayed template passes here. */
    void StartElement(const char* tag, CXMLAttributeList* attributes) override;
    void EndElement(const char* tag) override;

    /** The expected root element, set by the language before ParseFile; empty: no root check. */
    CTextString m_rootElementName;

private:
    friend class CXMLDocumentReader;

    enum class EReaderProblem
    {
        Warning,
        Error,
        FatalError
    };

    // Reader side, called by CXMLDocumentReader with UTF-8 texts.
    void OnReaderStartElement(const char* tag, CXMLAttributeList& attributes);
    void OnReaderEndElement(const char* tag);
    void OnReaderProblem(EReaderProblem problem, int64_t line, const char* message);
    void OnReaderReset() { m_success = true; }
    bool IsStopped() const { return m_stopped; }

    // Directives.
    void OnInclude(const IXMLAttributeList* attributes);
    void OnIncludeOnce(const IXMLAttributeList* attributes);
    void OnDefineStart(const IXMLAttributeList* attributes);
    void OnDefineEnd();
    void OnUndefineStart(const IXMLAttributeList* attributes);
    void OnUndefineEnd();
    void OnTemplateStart(const IXMLAttributeList* attributes);
    void OnTemplateEnd();
    void OnVariable(const IXMLAttributeList* attributes);

    /** ParseFile, or ParseText when `text` is set. */
    bool ParseRoot(const char* path, const char* text, size_t size);
    bool ParseDocumentInSession(const char* path, const char* text = nullptr, size_t size = 0);
    /** The attribute's file name resolved in the current document's folder, inside the root folder's tree. */
    bool ResolveAttributePath(const IXMLAttributeList* attributes, const char* name, CTextString& path) const;
    /** The path of an existing file as found on disk (cached); false when there is none. */
    bool ResolveFile(const char* path, CTextString& resolved);
    /** The folder an include's file name is taken from: the root's or the including file's. */
    const char* GetIncludeFolder() const;
    /** Refuses (with a level-0 line) an include whose ".." climbs out of the root folder's tree. */
    bool StaysInside(const CTextString& path);
    /** Refuses (with a level-0 line) an include that would nest too deep or read a file already open. */
    bool MayInclude(const CTextString& path);
    void Instantiate(const CXMLTemplate& found, const char* tag, CXMLAttributeList& attributes);
    bool SubstituteVariables(CXMLAttributeList& attributes);
    /** Takes `cost` bytes from the budget; false (the parse then stops) when they are not there. */
    bool Charge(size_t cost);
    bool ChargeElement(const char* tag, const CXMLAttributeList& attributes);
    /** Stops the parse with the level-0 line `why` (the expansion limit's when null). */
    void StopParse(const char* why = nullptr);
    /** Counts an element of the tree; false (the parse then stops) past the depth or element bound. */
    bool CountElementStart();
    /** What the documents are, from the root element's name: "Skin", "Model", "Document". */
    std::string DocumentKind() const;
    void ReportTooLarge(const char* path, uint64_t bytes);
    void Report(int32_t level, const char* text);
    void ResetParseState();
    /** Whether the tag is a directive that the dialect lets a DEFINE block record as a definition. */
    bool IsDefinableDirective(const char* tag) const;

    IMessageLog* m_log;
    const SXMLDialect m_dialect;
    CTextString m_currentFolder;
    TStringHashMap<CTextString> m_resolvedFiles;
    TStringHashMap<std::unique_ptr<IElementHandler>> m_startHandlers;
    TStringHashMap<std::unique_ptr<IElementHandler>> m_endHandlers;
    bool m_success = true;
    CTextString m_currentElement;
    bool m_rootSeen = false;
    CXMLDefinitionStore m_definitions;
    CXMLTemplateStore m_templates;
    bool m_definitionMode = false;
    bool m_removalMode = false;
    bool m_templateMode = false;
    CXMLAttributeList m_variables;
    CTextString m_currentFile;
    CTextString m_rootFolder;
    std::set<CTextString, bool (*)(const CTextString&, const CTextString&)> m_includedFiles;

    // Guards of one ParseFile.
    CXercesSession* m_session = nullptr;
    std::vector<CTextString> m_openDocuments;
    std::vector<const CXMLTemplate*> m_openTemplates;
    int32_t m_definitionDepth = 0;
    int32_t m_elementDepth = 0;
    int32_t m_elementCount = 0;
    size_t m_budget = kExpansionBudget;
    bool m_stopped = false;
    bool m_failed = false;
};

/**
 * The value of attribute `name` appended to `baseFolder` (a '/' inserted when
 * the folder is not empty and does not end with one), normalized; an absolute
 * value is appended all the same. False, `path` untouched, when the attribute
 * is absent.
 */
bool GetPathAttribute(const IXMLAttributeList* attributes, const char* name, const char* baseFolder,
                      CTextString& path);
