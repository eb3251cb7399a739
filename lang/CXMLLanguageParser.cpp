/*
 * Turns the elements of an XML document into calls to registered handlers, and carries out the
 * directives for includes, definitions, templates and variables on the way. ParseRoot sets up the
 * state of one parse, and ParseDocumentInSession lets a reader run through one file; the reader
 * calls back into StartElement and EndElement, which record the element, hand it to its base,
 * replay a template or run a handler. An include handler enters ParseDocument again, so
 * definitions, variables, the open-document stack and the expansion budget are shared by the whole
 * tree of files. Once StopParse sets m_stopped, further elements are ignored and ParseRoot returns
 * false.
 */
#include "lang/CXMLLanguageParser.h"

#include "core/CFilePath.h"
#include "core/IMessageLog.h"
#include "lang/CMemberElementHandler.h"
#include "lang/XMLReferences.h"
#include "lang/detail/CXMLDocumentReader.h"
#include "lang/detail/CXercesSession.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// What each item costs from a parse's expansion budget, besides its text:
// elements and messages a little, each document read much more, so that
// neither a flood of tiny elements nor a tree of includes escapes the bound.
constexpr size_t kElementCost = 32;
constexpr size_t kMessageCost = 32;
// 16384 per document: against the 16 MiB that StopParse's message names, 1024 documents use up the
// budget even when they are empty.
constexpr size_t kDocumentCost = size_t(16) << 10;

const char kTemplateTag[] = "TEMPLATE";
const char kIncludeTag[] = "INCLUDE";
const char kDefineTag[] = "DEFINE";
const char kVariableTag[] = "VARIABLE";
const char kParserBaseType[] = "base_type";
// A chain the store takes is one an element can be built through.
static_assert(CXMLDefinitionStore::kMaxChain == CXMLLanguageParser::kMaxNesting);

// The order of m_includedFiles, handed to it in the constructor.
bool LessText(const CTextString& first, const CTextString& second)
{
    return first.Less(second);
}

// Glues parts[first] up to parts[first + count - 1] together, stopping at the end of the array and
// skipping null entries. With {"a", "b", "c"}, first 1 and count 2 give "bc"; a count of 0 gives
// "".
CTextString Join(const TArray<const char*>& parts, int32_t first, int32_t count)
{
    CTextString joined("");
    for (int32_t i = first; i < first + count && i < parts.GetSize(); ++i)
    {
        if (parts[i] != nullptr)
        {
            joined.Append(parts[i]);
        }
    }
    return joined;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
    {
        // The cast matters: tolower is undefined for a negative char, which a byte above 127 can
        // be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Null parts count as empty, so callers can pass optional texts such as a dialect's prefix without
// checking them.
CTextString Concatenate(const char* first, const char* second, const char* third = nullptr,
                        const char* fourth = nullptr)
{
    CTextString text(first != nullptr ? first : "");
    for (const char* part : {second, third, fourth})
    {
        if (part != nullptr)
        {
            text.Append(part);
        }
    }
    return text;
}
/**
 * The path with "." and ".." components taken lexically and duplicate '/' dropped; false when a ".."
 * climbs above the path's first component.
 */
bool Lexical(const std::string& text, std::string& result)
{
    std::vector<std::string> components;
    size_t start = 0;
    // The `<=` gives the text after the last '/' its turn; start then becomes size + 1 and ends
    // the loop. "a/./b//../c" gives a, b, then drops b for "..", then c: "a/c".
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string component = text.substr(start, end - start);
        if (component == "..")
        {
            // Nothing is left to climb out of. This holds for absolute paths as well: "/.." fails
            // here.
            if (components.empty())
            {
                return false;
            }
            components.pop_back();
        }
        else if (!component.empty() && component != ".")
        {
            components.push_back(component);
        }
        start = end + 1;
    }
    // Splitting turned the leading '/' into an empty component, which was dropped, so it is put
    // back here. A trailing '/' is not: "skins/" becomes "skins".
    result = !text.empty() && text[0] == '/' ? "/" : "";
    for (size_t i = 0; i < components.size(); ++i)
    {
        result += components[i];
        if (i + 1 < components.size())
        {
            result += '/';
        }
    }
    return true;
}

/** Whether the path, taken lexically, lies inside `root` (a folder with its trailing '/'; "" holds all). */
bool LiesInside(const char* path, const char* root, std::string& result)
{
    const std::string prefix(root != nullptr ? root : "");
    // The comparison is made on the resolved text, so "ui/../x.xml" becomes "x.xml" and fails for
    // the root "ui/". The '/' at the end of the root keeps "ui2/x.xml" out too.
    return Lexical(path != nullptr ? path : "", result) && result.compare(0, prefix.size(), prefix) == 0;
}

/**
 * `value` ('\\' read as '/') in `folder`; false when the value is empty or absolute, or when the
 * result does not lie inside `root`.
 */
bool ResolveInside(const char* folder, const char* value, const char* root, CTextString& path)
{
    CTextString relative(value);
    CFilePath::Normalize(relative);
    if (relative.GetLength() == 0 || CFilePath::IsAbsolute(relative.GetText()))
    {
        return false;
    }
    CTextString joined(folder);
    // An empty folder gets no separator, since a leading '/' would turn the relative value into an
    // absolute path.
    if (joined.GetLength() > 0 && joined.GetText()[joined.GetLength() - 1] != '/')
    {
        joined.Append("/");
    }
    joined.Append(relative.GetText());
    std::string result;
    if (!LiesInside(joined.GetText(), root, result))
    {
        return false;
    }
    // The output is written on success only; callers that go on to another attribute rely on
    // finding it unchanged after a failure.
    path.Assign(result.c_str());
    return true;
}
} // namespace

// Joins the attribute's value to baseFolder and normalizes the result, but neither checks that the
// file exists nor confines it to a folder; the include handlers do that afterwards with
// StaysInside. Without the attribute it returns false and leaves path as it was.
bool GetPathAttribute(const IXMLAttributeList* attributes, const char* name, const char* baseFolder,
                      CTextString& path)
{
    const char* value = attributes != nullptr && name != nullptr ? attributes->GetAttribute(name) : nullptr;
    if (value == nullptr)
    {
        return false;
    }
    CTextString result(baseFolder != nullptr ? baseFolder : "");
    const int32_t length = result.GetLength();
    if (length > 0 && result.GetText()[length - 1] != '/')
    {
        result.Append("/");
    }
    result.Append(value);
    CFilePath::Normalize(result);
    path = result;
    return true;
}

// Registers handlers for the directives the dialect has; the tag of any other directive is then
// treated like an ordinary element name. As this happens before a caller can register anything, a
// caller's handler for the same tag is refused.
CXMLLanguageParser::CXMLLanguageParser(IMessageLog* log, const SXMLDialect& dialect)
    : m_log(log), m_dialect(dialect), m_definitions(log), m_templates(log), m_includedFiles(&LessText)
{
    typedef CMemberElementHandler<CXMLLanguageParser> Handler;
    typedef SXMLDialect D;
    const struct
    {
        D::EDirective directive;
        const char* tag;
        Handler::StartFunction start;
    } starts[] = {{D::Include, kIncludeTag, &CXMLLanguageParser::OnInclude},
                  {D::IncludeOnce, "INCLUDE_ONCE", &CXMLLanguageParser::OnIncludeOnce},
                  {D::Define, kDefineTag, &CXMLLanguageParser::OnDefineStart},
                  {D::Undefine, "UNDEFINE", &CXMLLanguageParser::OnUndefineStart},
                  {D::Template, kTemplateTag, &CXMLLanguageParser::OnTemplateStart},
                  {D::Variable, kVariableTag, &CXMLLanguageParser::OnVariable}};
    // Only the directives that switch a mode on need an end handler. INCLUDE, INCLUDE_ONCE and
    // VARIABLE do their work at the start tag.
    const struct
    {
        D::EDirective directive;
        const char* tag;
        Handler::EndFunction end;
    } ends[] = {{D::Define, kDefineTag, &CXMLLanguageParser::OnDefineEnd},
                {D::Undefine, "UNDEFINE", &CXMLLanguageParser::OnUndefineEnd},
                {D::Template, kTemplateTag, &CXMLLanguageParser::OnTemplateEnd}};
    for (const auto& directive : starts)
    {
        if (m_dialect.Has(directive.directive))
        {
            RegisterStartHandler(directive.tag, new Handler(this, directive.start));
        }
    }
    for (const auto& directive : ends)
    {
        if (m_dialect.Has(directive.directive))
        {
            RegisterEndHandler(directive.tag, new Handler(this, directive.end));
        }
    }
}

CXMLLanguageParser::~CXMLLanguageParser() = default;

bool CXMLLanguageParser::RegisterStartHandler(const char* tag, IElementHandler* handler)
{
    // Takes ownership before the checks, so the handler is deleted when it is refused too: for a
    // null tag or for a tag already registered. The caller must not use the pointer after a false
    // result.
    std::unique_ptr<IElementHandler> owned(handler);
    if (tag == nullptr || handler == nullptr)
    {
        return false;
    }
    return m_startHandlers.emplace(CTextString(tag), std::move(owned)).second;
}

bool CXMLLanguageParser::RegisterEndHandler(const char* tag, IElementHandler* handler)
{
    // Ownership as in RegisterStartHandler: a refused handler is deleted here.
    std::unique_ptr<IElementHandler> owned(handler);
    if (tag == nullptr || handler == nullptr)
    {
        return false;
    }
    return m_endHandlers.emplace(CTextString(tag), std::move(owned)).second;
}

bool CXMLLanguageParser::ParseFile(const char* path)
{
    return ParseRoot(path, nullptr, 0);
}

bool CXMLLanguageParser::ParseText(const char* text, size_t size, const char* path)
{
    // A null text becomes an empty document instead of staying null, because a null text tells
    // ParseRoot to read the file at path.
    return ParseRoot(path, text != nullptr ? text : "", text != nullptr ? size : 0);
}

// Runs one complete parse. The state is reset before it, to start with a full budget and no
// definitions, and again after it, to drop what the document defined. Handlers, dialect and root
// element name outlast the parse.
bool CXMLLanguageParser::ParseRoot(const char* path, const char* text, size_t size)
{
    CXercesSession session;
    if (!session.IsReady())
    {
        Report(IMessageLog::LEVEL_ERROR, "Unknown internal error");
        return false;
    }
    ResetParseState();
    CTextString normalized(path != nullptr ? path : "");
    CFilePath::Normalize(normalized);
    // Must be set before the first element arrives: path attributes and includes are checked
    // against this folder.
    m_rootFolder = CFilePath::GetFolder(normalized.GetText());
    m_session = &session;

    // m_failed is read here because ResetParseState clears it below. It catches failures inside
    // included files, whose own result the include handlers ignore.
    const bool result = ParseDocumentInSession(path, text, size) && !m_failed;

    // The session lives on this stack frame, so the pointer must not outlast it; ParseDocument
    // also takes a non-null m_session to mean that a parse is running.
    m_session = nullptr;
    ResetParseState();
    m_rootFolder.Assign("");
    return result;
}

// Called by the include handlers while a parse runs, where it shares the open session. Called
// outside a parse it opens a session of its own, and does not reset the parse state as ParseRoot
// does.
bool CXMLLanguageParser::ParseDocument(const char* path)
{
    if (m_session != nullptr)
    {
        return ParseDocumentInSession(path);
    }
    CXercesSession session;
    if (!session.IsReady())
    {
        Report(IMessageLog::LEVEL_ERROR, "Unknown internal error");
        return false;
    }
    m_session = &session;
    const bool result = ParseDocumentInSession(path);
    m_session = nullptr;
    return result;
}

// Reads one document, from `content` when given, otherwise from disk. The current file, folder and
// success flag are saved and put back, so that after an include the outer document goes on with
// its own values; the early returns must restore m_currentFile as well.
bool CXMLLanguageParser::ParseDocumentInSession(const char* path, const char* content, size_t size)
{
    const char* text = path != nullptr ? path : "";
    const CTextString savedFile(m_currentFile);
    m_currentFile.Assign(text);
    CFilePath::Normalize(m_currentFile);

    CTextString resolved;
    if (content != nullptr)
    {
        // For text in memory the path need not exist: it serves messages, relative paths and the
        // stack of open documents.
        resolved = m_currentFile;
    }
    else if (!ResolveFile(text, resolved))
    {
        // A missing file does not set m_failed. As an include it costs a message and the parse
        // goes on; as the root document it fails the parse through the false result.
        Report(IMessageLog::LEVEL_ERROR, Concatenate(text, ": file does not exist").GetText());
        m_currentFile = savedFile;
        return false;
    }
    // Refused before a byte is parsed, with the limit that was reached.
    struct stat info;
    // When stat fails the size counts as 0, which passes the limit and leaves the outcome to the
    // reader.
    const uint64_t bytes = content != nullptr                     ? size
                           : stat(resolved.GetText(), &info) == 0 ? static_cast<uint64_t>(info.st_size)
                                                                  : 0;
    if (bytes > kMaxDocumentSize)
    {
        ReportTooLarge(text, bytes);
        // Unlike a missing file, an oversized one fails the whole parse, even when it is only an
        // include.
        m_failed = true;
        m_currentFile = savedFile;
        return false;
    }
    if (!Charge(kDocumentCost))
    {
        m_currentFile = savedFile;
        return false;
    }

    const CTextString savedFolder(m_currentFolder);
    m_currentFolder = CFilePath::GetFolder(m_currentFile.GetText());
    const bool outerSuccess = m_success;
    // Starts afresh for this document; OnReaderProblem clears it, and the outer document's value
    // comes back below.
    m_success = true;
    // MayInclude searches this stack for cycles and takes its size as the include depth, so the
    // push and the pop below must stay paired.
    m_openDocuments.push_back(resolved);

    bool result = false;
    {
        CXMLDocumentReader reader(*this, *m_session);
        switch (content != nullptr ? reader.Read(resolved.GetText(), content, size)
                                   : reader.Read(resolved.GetText()))
        {
        case CXMLDocumentReader::EResult::Read:
            result = m_success;
            break;
        case CXMLDocumentReader::EResult::OutOfMemory:
            Report(IMessageLog::LEVEL_ERROR, "Out of memory");
            m_failed = true;
            break;
        case CXMLDocumentReader::EResult::Failed:
            Report(IMessageLog::LEVEL_ERROR, "Internal error");
            m_failed = true;
            break;
        }
    }

    m_openDocuments.pop_back();
    m_success = outerSuccess;
    m_currentFolder = savedFolder;
    m_currentFile = savedFile;
    return result;
}

bool CXMLLanguageParser::FileExists(const char* path)
{
    CTextString resolved;
    return ResolveFile(path, resolved);
}

// Finds the file's name on disk and remembers the answer under the path as given. A miss is
// remembered as an empty text, so the many candidates FindPathAttribute tries go to the disk once
// per path. `resolved` is written only when the file was found.
bool CXMLLanguageParser::ResolveFile(const char* path, CTextString& resolved)
{
    if (path == nullptr || path[0] == 0)
    {
        return false;
    }
    const CTextString key(path);
    auto found = m_resolvedFiles.find(key);
    if (found == m_resolvedFiles.end())
    {
        // Only regular files count: a folder or a device named by a skin is no file of it.
        CTextString onDisk("");
        struct stat info;
        if (!CFilePath::FindExisting(path, onDisk) || stat(onDisk.GetText(), &info) != 0 ||
            !S_ISREG(info.st_mode))
        {
            onDisk.Assign("");
        }
        found = m_resolvedFiles.emplace(key, onDisk).first;
    }
    if (found->second.GetLength() == 0)
    {
        return false;
    }
    resolved = found->second;
    return true;
}

// Looks for the attribute name + suffix first, then for the plain name with `insert` put into its
// value. With name "image" and suffix and insert "_hover", image_hover="a.png" gives a.png; with
// only image="b.png" the result is b_hover.png. Whether the file exists is not checked.
bool CXMLLanguageParser::GetPathAttributeWithSuffix(const IXMLAttributeList* attributes, const char* name,
                                                    const char* suffix, const char* insert,
                                                    CTextString& path) const
{
    // Without this check a null name would look up the bare suffix as an attribute name.
    if (name == nullptr)
    {
        return false;
    }
    if (ResolveAttributePath(attributes, Concatenate(name, suffix).GetText(), path))
    {
        return true;
    }
    CTextString plain;
    if (!ResolveAttributePath(attributes, name, plain))
    {
        return false;
    }
    if (insert != nullptr)
    {
        CFilePath::InsertBeforeExtension(plain, insert);
    }
    path = plain;
    return true;
}

bool CXMLLanguageParser::GetJoinedPathAttribute(const IXMLAttributeList* attributes,
                                                const TArray<const char*>& parts, CTextString& path) const
{
    return ResolveAttributePath(attributes, Join(parts, 0, parts.GetSize()).GetText(), path);
}

// The one place where path attributes are resolved: relative to the folder of the file being read,
// and refused when the result leaves the root document's folder. A refused value looks like a
// missing attribute to the callers.
bool CXMLLanguageParser::ResolveAttributePath(const IXMLAttributeList* attributes, const char* name,
                                              CTextString& path) const
{
    const char* value = attributes != nullptr && name != nullptr ? attributes->GetAttribute(name) : nullptr;
    return value != nullptr && ResolveInside(m_currentFolder.GetText(), value, m_rootFolder.GetText(), path);
}

// Tries ever shorter attribute names and moves the parts left over into the file name. For
// {"image", "_hover", "_big"}: image_hover_big as written, then image_hover="h.png" as h_big.png,
// then image="i.png" as i_hover_big.png. The first candidate that exists on disk wins, and path
// receives its name on disk.
bool CXMLLanguageParser::FindExistingPathAttribute(const IXMLAttributeList* attributes,
                                                   const TArray<const char*>& parts, CTextString& path)
{
    const int32_t count = parts.GetSize();
    for (int32_t k = count; k >= 1; --k)
    {
        CTextString candidate;
        if (!ResolveAttributePath(attributes, Join(parts, 0, k).GetText(), candidate))
        {
            continue;
        }
        const CTextString rest = Join(parts, k, count - k);
        if (rest.GetLength() > 0)
        {
            CFilePath::InsertBeforeExtension(candidate, rest.GetText());
        }
        CTextString onDisk;
        if (ResolveFile(candidate.GetText(), onDisk))
        {
            path = onDisk;
            return true;
        }
    }
    return false;
}

// The full attribute name is accepted without looking at the disk, as an explicit choice. Only the
// fallbacks need an existing file; they drop parts from the end, so {"a", "b"} is searched as a
// and b together, then as a alone.
bool CXMLLanguageParser::FindPathAttribute(const IXMLAttributeList* attributes,
                                           const TArray<const char*>& parts, CTextString& path)
{
    if (GetJoinedPathAttribute(attributes, parts, path))
    {
        return true;
    }
    for (int32_t n = parts.GetSize(); n >= 1; --n)
    {
        const TArray<const char*> leading(n, parts.GetData());
        if (FindExistingPathAttribute(attributes, leading, path))
        {
            return true;
        }
    }
    return false;
}

// As above, with two lists shortened from different ends: names lose their last part, suffixes
// their first. Names {N1, N2} and suffixes {S1, S2} are searched as N1 N2 S1 S2, N1 N2 S2, N1 S1
// S2, N1 S2. The last suffix stays in each of these; with no suffixes only the joined name is
// tried.
bool CXMLLanguageParser::FindPathAttribute(const IXMLAttributeList* attributes,
                                           const TArray<const char*>& nameParts,
                                           const TArray<const char*>& suffixParts, CTextString& path)
{
    const int32_t nameCount = nameParts.GetSize();
    const int32_t suffixCount = suffixParts.GetSize();
    TArray<const char*> all(nameCount + suffixCount);
    for (int32_t i = 0; i < nameCount; ++i)
    {
        all[i] = nameParts[i];
    }
    for (int32_t i = 0; i < suffixCount; ++i)
    {
        all[nameCount + i] = suffixParts[i];
    }
    if (GetJoinedPathAttribute(attributes, all, path))
    {
        return true;
    }
    for (int32_t p = nameCount; p >= 1; --p)
    {
        for (int32_t i = 0; i < suffixCount; ++i)
        {
            // Holds p names and the suffixes from i on. For p = 1, i = 1 and two suffixes it has 2
            // entries, and S2 (j = 1) lands at index 1 + 1 - 1 = 1.
            TArray<const char*> parts(p + suffixCount - i);
            for (int32_t j = 0; j < p; ++j)
            {
                parts[j] = nameParts[j];
            }
            for (int32_t j = i; j < suffixCount; ++j)
            {
                parts[p + j - i] = suffixParts[j];
            }
            if (FindExistingPathAttribute(attributes, parts, path))
            {
                return true;
            }
        }
    }
    return false;
}

// Decides what a start tag means, in a fixed order: the recording modes first, then the root
// check, the definition's base, variables, templates and last the handler. While a mode is on, the
// tag is only recorded and no handler runs, so directives inside a template wait for its
// instantiation.
void CXMLLanguageParser::StartElement(const char* tag, CXMLAttributeList* attributes)
{
    if (m_stopped || tag == nullptr || !CountElementStart())
    {
        return;
    }
    // Stands in for a null list, so that definitions have something to merge their attributes
    // into.
    CXMLAttributeList none;
    CXMLAttributeList& list = attributes != nullptr ? *attributes : none;
    const CTextString key(tag);

    if (m_definitionMode)
    {
        // A tag with a start handler is reserved, except for the directives that the dialect lets
        // documents define.
        if (m_startHandlers.count(key) != 0 && !IsDefinableDirective(tag))
        {
            Report(IMessageLog::LEVEL_ERROR,
                   Concatenate(tag,
                               ": you cannot redefine reserved elements. Please choose another name for your "
                               "definition")
                       .GetText());
            return;
        }
        // Depending on the dialect, references are replaced now, with the variables' values at the
        // definition, or stay in the stored text until an element uses it.
        if ((!m_dialect.substitutesDefinitions || SubstituteVariables(list)) && ChargeElement(tag, list))
        {
            m_definitions.Define(tag, list);
        }
        return;
    }
    if (m_templateMode)
    {
        if (ChargeElement(tag, list))
        {
            m_templates.RecordStartElement(tag, &list);
        }
        return;
    }
    if (m_removalMode)
    {
        if (ChargeElement(tag, list))
        {
            m_definitions.Undefine(tag);
        }
        return;
    }

    // An empty root name turns the check off. m_rootSeen covers the whole parse, so the first
    // element of an included file is not taken for a root. Neither message drops the element.
    if (m_rootElementName.GetLength() > 0)
    {
        if (!m_rootSeen)
        {
            m_rootSeen = true;
            if (!m_rootElementName.Equals(tag))
            {
                Report(IMessageLog::LEVEL_ERROR,
                       Concatenate(m_dialect.rootCheckPrefix, "root element must be '",
                                   m_rootElementName.GetText(), "'")
                           .GetText());
            }
        }
        else if (m_rootElementName.Equals(tag))
        {
            Report(IMessageLog::LEVEL_ERROR,
                   Concatenate(m_dialect.rootCheckPrefix, "'", m_rootElementName.GetText(),
                               "' is reserved for root element")
                       .GetText());
        }
    }

    // A directive recorded as a definition stays a directive.
    const char* base = IsDefinableDirective(tag) ? nullptr : ApplyDefinition(tag, m_definitions, list);
    // ApplyDefinition has filled in the missing attributes by now, so the nearest definition wins.
    // An element A with x=1, A defined on B with x=2 y=3, and B with y=4 z=5 reach the handler as
    // x=1 y=3 z=5.
    if (base != nullptr)
    {
        // The store bounds a single chain, but this depth also counts while a handler or template
        // reached through a base starts further elements, so several chains can add up to the
        // limit.
        if (m_definitionDepth >= kMaxNesting)
        {
            Report(IMessageLog::LEVEL_ERROR,
                   Concatenate(tag, ": base_type chains nested more than 32 levels deep; element ignored")
                       .GetText());
            return;
        }
        // A copy: handlers reached through the base may change the definitions.
        const CTextString baseTag(base);
        ++m_definitionDepth;
        StartElement(baseTag.GetText(), &list);
        --m_definitionDepth;
        return;
    }

    // Only the end of a base_type chain gets here, so an element is charged once, with its merged
    // attributes and after its references were replaced.
    if (!SubstituteVariables(list) || !ChargeElement(tag, list))
    {
        return;
    }
    // A template goes before a start handler of the same name.
    if (const CXMLTemplate* found = FindTemplate(tag, m_templates))
    {
        Instantiate(*found, tag, list);
        return;
    }
    const auto handler = m_startHandlers.find(key);
    if (handler != m_startHandlers.end())
    {
        handler->second->Handle(&list);
        return;
    }
    // Only this tag is skipped: its children arrive as start tags of their own and are handled as
    // usual.
    Report(IMessageLog::LEVEL_INFO, Concatenate("Skipping '", tag, "': unknown tag").GetText());
}

// Retraces the way StartElement took, so that the end handler of the last base in the chain runs.
void CXMLLanguageParser::EndElement(const char* tag)
{
    if (m_stopped || tag == nullptr)
    {
        return;
    }
    // Matches CountElementStart, which does not count an element again when it is handed to its
    // base.
    if (m_definitionDepth == 0)
    {
        --m_elementDepth;
    }
    // Only the end of TEMPLATE itself gets through to the handler that leaves the mode.
    if (m_templateMode && strcmp(tag, kTemplateTag) != 0)
    {
        m_templates.RecordEndElement(tag);
        return;
    }
    if (m_definitionMode && m_dialect.endTagsInDefinitions == SXMLDialect::EEndTagsInDefinitions::Ignored &&
        strcmp(tag, kDefineTag) != 0)
    {
        return;
    }
    // Directives are left out as in StartElement. Otherwise a definition named TEMPLATE would send
    // the closing tag to its base, OnTemplateEnd would not run and the mode would stay on.
    if (!m_definitionMode && !m_removalMode && !IsDefinableDirective(tag))
    {
        const CXMLAttributeList* definition = m_definitions.Find(tag);
        const char* base = definition != nullptr ? definition->GetAttribute(kParserBaseType) : nullptr;
        if (base != nullptr)
        {
            // The start of this element was refused past the bound, with a message.
            if (m_definitionDepth >= kMaxNesting)
            {
                return;
            }
            const CTextString baseTag(base);
            ++m_definitionDepth;
            EndElement(baseTag.GetText());
            --m_definitionDepth;
            return;
        }
    }
    const auto handler = m_endHandlers.find(CTextString(tag));
    if (handler != m_endHandlers.end())
    {
        handler->second->Handle(nullptr);
    }
}

void CXMLLanguageParser::Instantiate(const CXMLTemplate& found, const char* tag,
                                     CXMLAttributeList& attributes)
{
    // Compares addresses, so only the very same template counts as recursion; different templates
    // may nest up to the limit below.
    if (std::find(m_openTemplates.begin(), m_openTemplates.end(), &found) != m_openTemplates.end())
    {
        Report(IMessageLog::LEVEL_ERROR,
               Concatenate("'", tag, "': the template instantiates itself; element ignored").GetText());
        return;
    }
    if (m_openTemplates.size() >= static_cast<size_t>(kMaxNesting))
    {
        Report(
            IMessageLog::LEVEL_ERROR,
            Concatenate("'", tag, "': templates nested more than 32 levels deep; element ignored").GetText());
        return;
    }
    m_openTemplates.push_back(&found);
    const bool complete = found.Instantiate(&attributes, *this, m_budget);
    m_openTemplates.pop_back();
    // An incomplete instantiation ends the whole parse, not just this element.
    if (!complete)
    {
        StopParse();
    }
}

void CXMLLanguageParser::OnReaderStartElement(const char* tag, CXMLAttributeList& attributes)
{
    // Set for tags from the reader only; replayed template elements and bases leave it alone, so
    // it names the element as the file has it.
    m_currentElement.Assign(tag);
    StartElement(tag, &attributes);
}

void CXMLLanguageParser::OnReaderEndElement(const char* tag)
{
    EndElement(tag);
}

void CXMLLanguageParser::OnReaderProblem(EReaderProblem problem, int64_t line, const char* message)
{
    // Clamped to the range of int, which the %d formats below expect.
    const int number = static_cast<int>(std::min<int64_t>(std::max<int64_t>(line, INT_MIN), INT_MAX));
    // The longest prefix is "Fatal error line " (17) with "-2147483648" (11) and ": " (2): 30
    // characters and the terminator.
    char prefix[51];
    switch (problem)
    {
    case EReaderProblem::Warning:
        snprintf(prefix, sizeof(prefix), "%d: ", number);
        break;
    case EReaderProblem::Error:
        snprintf(prefix, sizeof(prefix), "line %d: ", number);
        break;
    case EReaderProblem::FatalError:
        snprintf(prefix, sizeof(prefix), "Fatal error line %d: ", number);
        break;
    }
    CTextString file(m_currentFile);
    if (!CFilePath::MakeRelative(file, m_rootFolder.GetText()))
    {
        file = m_currentFile;
    }
    CTextString text = Concatenate(prefix, message);
    if (m_dialect.namesFileInProblems)
    {
        text.Append(" (");
        text.Append(file.GetText());
        text.Append(")");
    }
    if (problem == EReaderProblem::Warning)
    {
        Report(IMessageLog::LEVEL_WARNING, text.GetText());
        return;
    }
    // m_success fails the document being read, m_failed the whole parse. Both are needed, since
    // the former is restored when an included document ends.
    m_success = false;
    m_failed = true;
    Report(IMessageLog::LEVEL_ERROR, text.GetText());
}

// If skin/main.xml includes parts/a.xml, and that includes b.xml, the root folder as base gives
// skin/b.xml and the current folder skin/parts/b.xml.
const char* CXMLLanguageParser::GetIncludeFolder() const
{
    return m_dialect.includeBase == SXMLDialect::EIncludeBase::RootFolder ? m_rootFolder.GetText()
                                                                          : m_currentFolder.GetText();
}

void CXMLLanguageParser::OnInclude(const IXMLAttributeList* attributes)
{
    // Stays empty when "file" is missing; the empty path passes both checks and ParseDocument
    // reports it as a file that does not exist.
    CTextString path("");
    GetPathAttribute(attributes, "file", GetIncludeFolder(), path);
    if (StaysInside(path) && MayInclude(path))
    {
        ParseDocument(path.GetText());
    }
}

void CXMLLanguageParser::OnIncludeOnce(const IXMLAttributeList* attributes)
{
    CTextString path("");
    GetPathAttribute(attributes, "file", GetIncludeFolder(), path);
    // The name on disk serves as key, so two spellings that resolve to the same file count as one.
    // A file that is not found is remembered by its path.
    CTextString key;
    if (!ResolveFile(path.GetText(), key))
    {
        key = path;
    }
    // The lookup comes first, so a repeated INCLUDE_ONCE is skipped without a message. Files read
    // through a plain INCLUDE are not in the set.
    if (m_includedFiles.count(key) != 0 || !StaysInside(path) || !MayInclude(path))
    {
        return;
    }
    // Entered before parsing, so that a file naming itself in INCLUDE_ONCE is skipped quietly.
    // Refused includes never get this far and may be tried again.
    m_includedFiles.insert(key);
    ParseDocument(path.GetText());
}

bool CXMLLanguageParser::StaysInside(const CTextString& path)
{
    std::string inside;
    if (path.GetLength() == 0 || LiesInside(path.GetText(), m_rootFolder.GetText(), inside))
    {
        return true;
    }
    Report(IMessageLog::LEVEL_ERROR,
           Concatenate(path.GetText(), ": the file lies outside the folder of the document; include ignored")
               .GetText());
    return false;
}

// Refuses a file that is still open further up, comparing names on disk. A file that cannot be
// resolved skips that test; ParseDocument reports it.
bool CXMLLanguageParser::MayInclude(const CTextString& path)
{
    CTextString resolved;
    if (ResolveFile(path.GetText(), resolved))
    {
        for (const CTextString& open : m_openDocuments)
        {
            if (open.Equals(resolved))
            {
                Report(IMessageLog::LEVEL_ERROR,
                       Concatenate(
                           path.GetText(),
                           ": the file includes itself (directly or through other files); include ignored")
                           .GetText());
                return false;
            }
        }
    }
    // The root document is on the stack too, so 32 open documents mean the root and 31 includes
    // below it.
    if (m_openDocuments.size() >= static_cast<size_t>(kMaxNesting))
    {
        Report(IMessageLog::LEVEL_ERROR,
               Concatenate(path.GetText(), ": includes nested more than 32 levels deep; include ignored")
                   .GetText());
        return false;
    }
    return true;
}

void CXMLLanguageParser::OnDefineStart(const IXMLAttributeList*)
{
    // From the next start tag on, StartElement stores elements as definitions until the end tag
    // clears the flag.
    m_definitionMode = true;
}

void CXMLLanguageParser::OnDefineEnd()
{
    m_definitionMode = false;
}

void CXMLLanguageParser::OnUndefineStart(const IXMLAttributeList*)
{
    m_removalMode = true;
}

void CXMLLanguageParser::OnUndefineEnd()
{
    m_removalMode = false;
}

void CXMLLanguageParser::OnTemplateStart(const IXMLAttributeList* attributes)
{
    // Elements up to the end tag are recorded by StartElement and EndElement, not executed.
    m_templateMode = true;
    m_templates.BeginTemplate(attributes);
}

void CXMLLanguageParser::OnTemplateEnd()
{
    m_templateMode = false;
    m_templates.EndTemplate();
}

// StartElement has already replaced the references in these attributes, so a value may use
// variables set earlier and does not change when those are overwritten later. A missing "value"
// stores an empty text.
void CXMLLanguageParser::OnVariable(const IXMLAttributeList* attributes)
{
    const char* id = attributes != nullptr ? attributes->GetAttribute("id") : nullptr;
    if (id == nullptr || id[0] == 0)
    {
        Report(IMessageLog::LEVEL_ERROR, "mandatory id for VARIABLE attribute empty or missing");
        return;
    }
    if (m_variables.GetAttribute(id) != nullptr)
    {
        Report(IMessageLog::LEVEL_WARNING,
               Concatenate(id, " variable already in use. New definition will overwrite previous one.")
                   .GetText());
    }
    const char* value = attributes->GetAttribute("value");
    m_variables.SetAttribute(id, value != nullptr ? value : "");
}

bool CXMLLanguageParser::SubstituteVariables(CXMLAttributeList& attributes)
{
    bool tooLong = false;
    SubstituteAttributeReferences(m_variables, attributes, '$', m_budget, &tooLong);
    if (tooLong)
    {
        StopParse();
        return false;
    }
    return true;
}

// Takes the cost from what is left of the budget; a cost equal to the rest still passes. Comparing
// before subtracting keeps the unsigned budget from wrapping round: with 100 left, a cost of 132
// sets it to 0 and stops the parse.
bool CXMLLanguageParser::Charge(size_t cost)
{
    if (m_stopped)
    {
        return false;
    }
    if (cost > m_budget)
    {
        m_budget = 0;
        StopParse();
        return false;
    }
    m_budget -= cost;
    return true;
}

bool CXMLLanguageParser::ChargeElement(const char* tag, const CXMLAttributeList& attributes)
{
    // A tag of 6 characters with an attribute text size of 40 costs 32 + 6 + 40 = 78.
    return Charge(kElementCost + strlen(tag) + attributes.GetTextSize());
}

// Ends the parse for good: only the first reason is logged, and later calls return at once. A null
// `why` stands for the used-up budget.
void CXMLLanguageParser::StopParse(const char* why)
{
    if (m_stopped)
    {
        return;
    }
    m_stopped = true;
    m_failed = true;
    if (m_log != nullptr)
    {
        m_log->Add(
            IMessageLog::LEVEL_ERROR,
            why != nullptr
                ? why
                : "Expansion limit reached: includes, templates and references produce more than 16 MiB "
                  "of elements, attributes and messages; the rest of the file is ignored");
    }
}

bool CXMLLanguageParser::CountElementStart()
{
    // An element that a base_type definition hands on to its base is the same element.
    if (m_definitionDepth > 0)
    {
        return true;
    }
    // The whole document tree counts, across included files and replayed templates: each file's reader
    // bounds only its own nesting.
    if (++m_elementDepth > kMaxElementDepth)
    {
        StopParse("Nesting limit reached: elements nested more than 256 levels deep (included files and "
                  "templates counted); the rest of the file is ignored");
        return false;
    }
    // A running total that end tags do not lower, unlike the depth above.
    if (++m_elementCount > kMaxElements)
    {
        const std::string text = "Element limit reached: the " + LowerCase(DocumentKind()) +
                                 " holds more than " + std::to_string(kMaxElements) +
                                 " elements (included files and templates counted); the rest is ignored";
        StopParse(text.c_str());
        return false;
    }
    return true;
}

std::string CXMLLanguageParser::DocumentKind() const
{
    // "SKIN" gives "Skin", "MODEL" "Model".
    const std::string kind =
        LowerCase(m_rootElementName.GetLength() > 0 ? m_rootElementName.GetText() : "DOCUMENT");
    // kind[0] exists, because an empty root name was replaced by "DOCUMENT".
    return static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0]))) + kind.substr(1);
}

void CXMLLanguageParser::ReportTooLarge(const char* path, uint64_t bytes)
{
    constexpr uint64_t kMiB = uint64_t(1) << 20;
    const std::string text = DocumentKind() + " file too large (" +
                             std::to_string((bytes + kMiB - 1) / kMiB) + " MB, the limit is " +
                             std::to_string(kMaxDocumentSize / kMiB) + " MB): " + path;
    Report(IMessageLog::LEVEL_ERROR, text.c_str());
}

void CXMLLanguageParser::Report(int32_t level, const char* text)
{
    if (m_log != nullptr)
    {
        m_log->Add(level, text);
    }
    // Charged after logging, so the message that uses up the budget still appears, followed by the
    // limit message. It is charged without a log as well, which makes a parse stop at the same
    // place either way.
    Charge(kMessageCost + strlen(text));
}

// m_success is not reset here, as ParseDocumentInSession sets it for the document it reads. A new
// field that belongs to one parse needs its line here, or it carries over into the next.
void CXMLLanguageParser::ResetParseState()
{
    m_definitions.Clear();
    m_templates.Clear();
    m_variables.Clear();
    m_includedFiles.clear();
    m_rootSeen = false;
    m_definitionMode = false;
    m_removalMode = false;
    m_templateMode = false;
    m_openDocuments.clear();
    m_openTemplates.clear();
    m_definitionDepth = 0;
    m_elementDepth = 0;
    m_elementCount = 0;
    m_budget = kExpansionBudget;
    m_stopped = false;
    m_failed = false;
}

// Whether the tag is a directive that may appear as a name inside DEFINE. StartElement and
// EndElement ignore such a definition, so the directive keeps its effect. INCLUDE_ONCE and
// UNDEFINE are not among these names and stay reserved where the dialect has them.
bool CXMLLanguageParser::IsDefinableDirective(const char* tag) const
{
    return m_dialect.definesDirectiveNames &&
           ((m_dialect.Has(SXMLDialect::Include) && strcmp(tag, kIncludeTag) == 0) ||
            (m_dialect.Has(SXMLDialect::Define) && strcmp(tag, kDefineTag) == 0) ||
            (m_dialect.Has(SXMLDialect::Template) && strcmp(tag, kTemplateTag) == 0) ||
            (m_dialect.Has(SXMLDialect::Variable) && strcmp(tag, kVariableTag) == 0));
}
