#pragma once
#include "core/ISerializable.h"

class CMIDICCSettingList;

/**
 * "setting0", "setting1", ... under a "settingCount": one MIDI controller
 * record per mapping of a list. Reading takes the record of every existing
 * mapping; a missing entry leaves its mapping as it was, and a field that
 * cannot be read leaves only that field.
 */
class CMappingsRecord : public ISerializable
{
public:
    /** Over `list`, which outlives the record. */
    explicit CMappingsRecord(CMIDICCSettingList& list) : m_list(list) {}

    bool Write(IOutputArchive& archive) const override;
    /** Always true: what a document lacks is left as it was. */
    bool Read(IInputArchive& archive) override;

private:
    CMIDICCSettingList& m_list;
};
