#pragma once

#include <string>

/**
 * Printing of one value with a printf-style number format and an optional SI
 * prefix, shared by the value formatters.
 */
namespace NumberText
{
/** Widest field width and highest precision accepted in a number format. */
constexpr int kMaxWidth = 32;
constexpr int kMaxPrecision = 15;

/**
 * True when the format holds exactly one floating-point conversion (f, F, e,
 * E, g, G, a, A, optionally with the length modifier l), with flags from
 * "-+ #0" (each at most once), a literal width of at most kMaxWidth and a
 * literal precision of at most kMaxPrecision; "%%" and other literal text are
 * allowed around it. Formats read from skins and models pass through here, so
 * anything else ("%s", "%n", "%*f", two conversions, "%.500f") is refused.
 */
bool IsSafeNumberFormat(const char* format);

/** The same rule for exactly one integer conversion (d, i) without a length modifier, for an int argument. */
bool IsSafeIntegerFormat(const char* format);

/**
 * The SI prefix for a value and the factor that scales the value to it:
 * "n", the micro sign (UTF-8), "m", "k", "M", "G", "T" by powers of a
 * thousand. The decimal logarithm and its division by 3 both truncate toward
 * zero, so values between 1e-3 and 1 get no prefix. Zero, negative,
 * infinite and NaN values get none (and never reach the logarithm).
 * Returns the prefix ("" for none) and stores the factor (1 for none).
 */
const char* ChoosePrefix(float value, float& factor);

/**
 * The value printed with the format (which the caller has checked with
 * IsSafeNumberFormat), followed by its SI prefix when siPrefixes is set.
 */
std::string Print(float value, const char* format, bool siPrefixes);
} // namespace NumberText
