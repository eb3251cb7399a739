#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/**
 * The value texts of archive documents. Numbers are written and read here,
 * never through the C library or iostreams, so the process locale (a host
 * may set one with a decimal comma) cannot change a document's bytes.
 */
namespace ArchiveText
{
/**
 * A number as documents store it: at most 6 significant digits, no trailing
 * zeros or trailing point, the exponent form (at least three exponent digits:
 * 1e-007, 1.23457e+006) when the decimal exponent is below -4 or at least 6.
 * Infinities and NaN are written "inf", "-inf" and "nan".
 */
std::string FormatDouble(double value);
/** Decimal, with "-" for negative values. */
std::string FormatInt(int32_t value);

/**
 * Number reading as a C-locale stream extraction does it: leading white space
 * is skipped, an optional sign, a decimal number with optional fraction and
 * exponent; reading stops at the first character that does not fit. False,
 * with the target unchanged, when no number starts the text or the number
 * does not fit the type (a value too small for it reads as its nearest value).
 */
bool ParseDouble(const char* text, double& value);
bool ParseFloat(const char* text, float& value);
bool ParseInt(const char* text, int32_t& value);
/** A bool is the number 0 or 1; any other number fails. */
bool ParseBool(const char* text, bool& value);

/** True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates). */
bool IsValidUTF8(const char* text, size_t length);
/** Re-encodes 8-bit Windows Latin-1 (code page 1252) text as UTF-8. */
std::string Latin1ToUTF8(const std::string& text);
} // namespace ArchiveText
