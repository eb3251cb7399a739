/*
 * Builds a preset record, keeping the tag as a bare pointer.
 */
#include "plugin/dsp/CPreset.h"

CPreset::CPreset(const void* tag, const IConstValueArray& values, const char* name, const char* comment)
    : m_tag(tag), m_name(name), m_comment(comment), m_values(values)
{
}
