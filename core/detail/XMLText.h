#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

/** The text forms of archive documents, around TinyXML's document tree. */
namespace XMLText
{
enum class EForm
{
    /** Host chunks: no white space or line break anywhere. */
    Stream,
    /** Files: one element per line, four blanks per depth, '\n' line ends. */
    Printed
};

/**
 * Writes the document tree. Values are escaped so that every byte reads back
 * as written: "&" is always "&amp;", the markup characters become the five
 * predefined entities, bytes below 32 become "&#xHH;" and every other byte,
 * UTF-8 sequences included, is written unchanged.
 */
std::string Print(const TiXmlDocument& document, EForm form);

/**
 * Prepares exactly `length` bytes of a document for parsing: trailing zero
 * bytes (a terminator carried along with a chunk) are dropped, a UTF-8 byte
 * order mark is removed and line ends ("\r\n" or a lone '\r') become '\n'
 * outside CDATA sections. False when a zero byte remains inside the text.
 */
bool Prepare(const char* bytes, size_t length, std::string& out);

/** The deepest element nesting that a document may have (the root is at depth 1). */
constexpr int kMaxDepth = 256;

/**
 * The most nodes (elements, texts, comments) a document may have. TinyXML
 * spends well over a hundred bytes on each, so a cap in bytes alone would
 * let 16 MiB of tiny elements take gigabytes; the system's largest
 * documents (banks of programs with every mapping set) hold a few ten
 * thousand.
 */
constexpr size_t kMaxNodes = size_t(1) << 18;

/**
 * Parses prepared text byte by byte (TinyXML's legacy reading, so that
 * neither UTF-8 nor Latin-1 bytes are altered) with white space kept.
 * True when the text parsed and holds an element; documents nested deeper
 * than kMaxDepth or of more than kMaxNodes nodes fail before TinyXML sees
 * them, at the cost of one scan.
 */
bool Parse(const std::string& text, TiXmlDocument& document);
} // namespace XMLText
