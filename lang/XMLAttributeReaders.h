#pragma once

#include <cstdint>

class IXMLAttributeList;

/** An RGB colour: red, green, blue, one byte each, in that order. */
struct CRGBColor
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

/** True when the attribute is present and equal to `text` (byte-wise, case-sensitive). */
bool AttributeEquals(const IXMLAttributeList* attributes, const char* name, const char* text);

/** What reading an attribute as a number found. */
enum class EAttributeNumber
{
    Absent,
    /** No number could be read from the text. */
    Unreadable,
    /** A number was read, but as a float it is infinite or NaN ("inf", "nan", "-1e39"). */
    NotFinite,
    Read
};

/**
 * The attribute read as a number like strtod, in the C locale whatever the
 * process locale: leading white space and trailing text are allowed
 * ("12abc" gives 12). `value` changes only when the result is Read: a
 * number that is not finite as a float is never handed out.
 */
EAttributeNumber ReadFloatAttribute(const IXMLAttributeList* attributes, const char* name, float& value);

/**
 * The attribute read as a base-10 integer like strtol (leading white space
 * and trailing text allowed: "250ms" gives 250), saturated to the 32-bit
 * range. False, `value` unchanged, when the attribute is absent or no digit
 * could be read.
 */
bool ReadIntegerAttribute(const IXMLAttributeList* attributes, const char* name, int32_t& value);

/** ReadFloatAttribute's value, or the default when the attribute is absent, unreadable or not finite. */
float GetFloatAttribute(const IXMLAttributeList* attributes, const char* name, float defaultValue);

/**
 * The hexadecimal number after the first '#' of the attribute (read like
 * strtoul, base 16, at most 32 bits) split as red = bits 16-23, green = bits
 * 8-15, blue = bits 0-7: "#FF8000" gives 255, 128, 0 and "#12G" gives 0, 0,
 * 18. The default when the attribute is absent, has no '#', or has no
 * hexadecimal digit after it.
 */
CRGBColor GetColorAttribute(const IXMLAttributeList* attributes, const char* name, CRGBColor defaultColor);

/**
 * The response-curve number of a keyword (case-sensitive): "log3" 0, "log2" 1,
 * "log1" 2, "square_root" 4, "log" 5, "exp" 7, "square" 8, "exp1" 10,
 * "exp2" 11, "exp3" 12; anything else, or no attribute, 6 (linear).
 */
int32_t ParseResponseFunctionName(const IXMLAttributeList* attributes, const char* name);

/** Parameter type keyword: "boolean" 0, "integer" 1, anything else or absent 2 (real). */
int32_t ParseParamType(const IXMLAttributeList* attributes, const char* name);
