/*
 * Saves and restores a name and a value under two keys, trying the second even when the first
 * fails, so a false result from Read can still leave one field changed.
 */
#include "core/CParamState.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

bool CParamState::Write(IOutputArchive& archive) const
{
    bool wroteName = archive.WriteString("name", name.GetText());
    bool wroteValue = archive.WriteFloat("value", value);
    // The results are combined only here because && on the calls themselves would skip the value
    // after a failed name.
    return wroteName && wroteValue;
}

bool CParamState::Read(IInputArchive& archive)
{
    char* text = nullptr;
    bool readName = archive.ReadString("name", text);
    if (readName)
    {
        name.Adopt(text);
    }
    bool readValue = archive.ReadFloat("value", value);
    return readName && readValue;
}
