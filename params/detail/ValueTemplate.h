#pragma once

class CTextString;
class IParamInfo;

/**
 * Expands a display template: "{value}", "{min}", "{max}" and "{default}"
 * become numbers printed with `numberFormat` (already checked as safe) and
 * the SI prefix when `siPrefixes` is set; "{unit}", "{comment}" and "{name}"
 * the description's texts. "{text_value}" becomes `textValue` when that is
 * not null and stays as it is otherwise. "{{" writes one "{"; an unknown
 * token, and a "{" without a closing "}", are copied unchanged. Without a
 * description the description's placeholders write nothing.
 */
void ExpandValueTemplate(const char* valueTemplate, const char* numberFormat, bool siPrefixes, float value,
                         const IParamInfo* info, const char* textValue, CTextString& out);
