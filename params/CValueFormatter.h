#pragma once

#include "core/CTextString.h"
#include "params/IValueFormatter.h"

/**
 * The formatter that every parameter description owns: a template with
 * placeholders ("{value}", "{unit}", "{min}", "{max}", "{default}",
 * "{comment}", "{name}"), a printf number format for one double, and an SI
 * prefix switch. Keeps nothing between calls.
 *
 * The number format may come from a skin or a model: one that is not a single
 * bounded floating-point conversion (IsSafeNumberFormat) is never handed to
 * printf; DEFAULT_NUMBER_FORMAT is used in its place.
 */
class CValueFormatter : public IValueFormatter
{
public:
    static constexpr const char* DEFAULT_NUMBER_FORMAT = "%.5f";

    CValueFormatter(const char* valueTemplate, const char* numberFormat, bool siPrefixes);
    CValueFormatter(const CValueFormatter& other);
    CValueFormatter& operator=(const CValueFormatter&) = delete;

    /**
     * True for exactly one floating-point conversion (f, e, g, a; optional l)
     * with flags from "-+ #0", a width of at most 32 and a precision of at most
     * 15, among literal text and "%%". Readers of skins and models check with
     * it to report a refused format.
     */
    static bool IsSafeNumberFormat(const char* format);
    /** The same rule for exactly one integer conversion (d, i, no length modifier): indexed file names. */
    static bool IsSafeIntegerFormat(const char* format);

    void Format(float value, const IParamInfo* info, CTextString& text) const override;
    IValueFormatter* Clone() const override;

    /** The format in use (the default when the given one was refused). */
    const char* GetNumberFormat() const { return m_numberFormat.GetText(); }

private:
    CTextString m_template;
    CTextString m_numberFormat;
    bool m_siPrefixes;
};
