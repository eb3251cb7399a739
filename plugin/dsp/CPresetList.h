#pragma once

#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/IPresetList.h"

/**
 * A module's preset list: owned clones of the `count` records of an array, in order. A null
 * array gives an empty list that keeps the requested count as its program
 * count (no module relies on either answer).
 */
class CPresetList : public IPresetList
{
public:
    CPresetList(int32_t count, const CPreset* presets);
    CPresetList(const CPresetList&) = delete;
    CPresetList& operator=(const CPresetList&) = delete;
    ~CPresetList() override;

    int32_t GetCount() const override { return m_count; }
    int32_t GetProgramCount() const override { return m_programCount; }
    const IPreset* GetAt(int32_t index) const override { return m_presets[index]; }

private:
    CPreset** m_presets = nullptr;
    int32_t m_count = 0;
    int32_t m_programCount = 0;
};
