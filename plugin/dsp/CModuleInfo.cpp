/*
 * Fills the four owned texts, either from plain strings or through another description's getters,
 * so any IModuleInfo implementation can be the source.
 */
#include "plugin/dsp/CModuleInfo.h"

CModuleInfo::CModuleInfo(const char* title, const char* version, const char* credit, const char* comment)
    : m_title(title), m_version(version), m_credit(credit), m_comment(comment)
{
}

CModuleInfo::CModuleInfo(const IModuleInfo& source)
    : m_title(source.GetTitle()), m_version(source.GetVersion()), m_credit(source.GetCredit()),
      m_comment(source.GetComment())
{
}
