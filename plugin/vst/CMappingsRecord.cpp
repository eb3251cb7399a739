#include "plugin/vst/CMappingsRecord.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/SerializationHelpers.h"
#include "params/CMIDICCSetting.h"
#include "params/CMIDICCSettingList.h"
#include "params/IMIDICCSetting.h"

namespace
{
void CopyRecord(const IMIDICCSetting& from, IMIDICCSetting& to)
{
    to.SetChannel(from.GetChannel());
    to.SetValue(from.GetValue());
    to.SetNumber(from.GetNumber());
    to.SetCurve(from.GetCurve());
    to.SetMax(from.GetMax());
    to.SetMin(from.GetMin());
}
} // namespace

bool CMappingsRecord::Write(IOutputArchive& archive) const
{
    bool result = archive.WriteInt(MakeCountKey("setting").GetText(), m_list.GetCount());
    for (int32_t i = 0; i < m_list.GetCount(); ++i)
    {
        CMIDICCSetting record;
        CopyRecord(*m_list.GetAt(i), record);
        result = archive.WriteObject(MakeItemKey("setting", i).GetText(), record) && result;
    }
    return result;
}

bool CMappingsRecord::Read(IInputArchive& archive)
{
    for (int32_t i = 0; i < m_list.GetCount(); ++i)
    {
        // Read into a copy of the mapping (the record clamps what it reads) and taken over whole, so a
        // record whose one field fails still brings all the others.
        CMIDICCSetting record;
        CopyRecord(*m_list.GetAt(i), record);
        archive.ReadObject(MakeItemKey("setting", i).GetText(), record);
        CopyRecord(record, *m_list.GetAt(i));
    }
    return true;
}
