#pragma once

#include "core/CTextString.h"

#include <cstddef>
#include <cstdint>

class CXMLAttributeList;
class IXMLAttributeList;

/** No bound on the length of replaced text. */
constexpr size_t kUnlimitedLength = SIZE_MAX;

/**
 * Replaces references (a name between two delimiters) in `text` by the values
 * of `lookup`. A candidate name that `lookup` lacks is not a reference: its
 * closing delimiter opens the next candidate. A replaced reference consumes
 * its closing delimiter, and replaced text is not scanned again. With a = 1:
 * "x$a$y" gives "x1y", "$a$b$" gives "1b$", "cost $5 and $a$" gives
 * "cost $5 and 1"; "$c$" with c unknown stays.
 *
 * Returns true when something was replaced. When the result would be longer
 * than `maxLength` bytes, the text is left as it was, `*tooLong` (when given)
 * is set and the result is false.
 */
bool SubstituteReferences(const IXMLAttributeList& lookup, CTextString& text, char delimiter,
                          size_t maxLength = kUnlimitedLength, bool* tooLong = nullptr);

/**
 * SubstituteReferences on every value of `attributes` (never on names);
 * changed values are written back. True when at least one value changed.
 * `maxLength` bounds the total length of the changed values: past it the
 * remaining values are left, `*tooLong` is set and the result is false.
 */
bool SubstituteAttributeReferences(const IXMLAttributeList& lookup, CXMLAttributeList& attributes,
                                   char delimiter, size_t maxLength = kUnlimitedLength,
                                   bool* tooLong = nullptr);
