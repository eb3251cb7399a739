/*
 * Clones the presets and counts as programs those without a tag: five presets of which two are
 * tagged give a count of 5 and a program count of 3.
 */
#include "plugin/dsp/CPresetList.h"

CPresetList::CPresetList(int32_t count, const CPreset* presets)
{
    if (presets == nullptr || count <= 0)
    {
        // A real array with a count of zero or less leaves both counts at zero.
        m_programCount = presets == nullptr && count > 0 ? count : 0;
        return;
    }
    m_presets = new CPreset*[count];
    m_count = count;
    m_programCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        m_presets[i] = presets[i].Clone();
        if (m_presets[i]->GetTag() != nullptr)
        {
            --m_programCount;
        }
    }
}

CPresetList::~CPresetList()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        delete m_presets[i];
    }
    delete[] m_presets;
}
