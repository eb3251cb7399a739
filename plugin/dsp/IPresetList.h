#pragma once

#include <cstdint>

class IPreset;

/** A module's factory presets. The index of GetAt is not checked. */
class IPresetList
{
public:
    virtual int32_t GetCount() const = 0;
    /** The number of presets offered as programs (those without a tag). */
    virtual int32_t GetProgramCount() const = 0;
    virtual const IPreset* GetAt(int32_t index) const = 0;
    virtual ~IPresetList() = default;
};
