#pragma once

#include "core/CXMLArchiveNode.h"
#include "core/FileWriting.h"

#include <memory>

class TiXmlDocument;

/**
 * The archive that owns a whole XML document: declaration (version "1.0",
 * encoding "utf-8") and one root element, which is the archive's element.
 *
 * Documents are written with '\n' line ends in two forms: the stream form for
 * host chunks (no white space at all) and the printed form for files (one
 * element per line, four blanks of indentation per depth). Reading accepts
 * "\r\n" as well, any root name, UTF-8 or Windows Latin-1 text under the
 * "utf-8" declaration, and takes a memory block by its length.
 *
 * A failed load leaves the archive without an element (every read and write
 * fails) until NewDocument or a successful load.
 */
class CXMLArchive : public CXMLArchiveNode
{
public:
    /** The longest document read, from a file or from memory: anything longer is not one of this system. */
    static constexpr size_t kMaxDocumentBytes = 16 * 1024 * 1024;
    /**
     * Whether `length` bytes of `text` (trailing zero bytes aside) are within
     * kMaxDocumentBytes: a cheap test that allocates nothing.
     */
    static bool FitsDocument(const char* text, size_t length);

    explicit CXMLArchive(const char* rootName, EXMLLayout layout = EXMLLayout::ElementPerKey);
    ~CXMLArchive() override;

    /** Reads a regular file of at most 16 MiB; anything else fails as a missing file does. */
    bool LoadFile(const char* path);
    /**
     * Reads exactly `length` bytes; trailing zero bytes are allowed, other
     * zero bytes are not. A text longer than kMaxDocumentBytes (trailing zero
     * bytes aside) fails before anything is copied or parsed.
     */
    bool LoadText(const char* text, size_t length);
    /** Exchanges the documents of two archives (their layouts stay). */
    void Swap(CXMLArchive& other);
    /** Replaces the document by an empty one with a declaration and a root named `rootName`. */
    void NewDocument(const char* rootName);
    /** The root element's name as loaded or made; "" without a document (after a failed load). */
    const char* GetRootName() const;
    /** The stream form in a new zero-terminated text (new[], owned by the caller). */
    bool SaveText(char*& text) const;
    /**
     * The printed form, written to the file as WriteFileReplacing does: only
     * a regular file (or none) at the path is replaced, whole or not at all.
     * `outcome`, when given, tells why a save failed.
     */
    bool SaveFile(const char* path, SFileWriteResult* outcome = nullptr) const;

private:
    bool LoadPrepared(const std::string& text);
    void AttachRoot();

    std::unique_ptr<TiXmlDocument> m_document;
};
