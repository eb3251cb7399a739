/*
 * Saves and restores a named, owned function; curve and surface states differ only in the function
 * type, so both forward to the same two templates.
 */
#include "params/CFunctionStates.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "params/I2ParamsFunction.h"
#include "params/IParamFunction.h"

namespace
{
template <class F> bool WriteState(IOutputArchive& archive, const CTextString& name, F* function)
{
    const bool wroteName = archive.WriteString("name", name.GetText());
    const bool wroteValue = WriteObjectPointer(archive, function, "value");
    return wroteName && wroteValue;
}

template <class F> bool ReadState(IInputArchive& archive, CTextString& name, F*& function)
{
    delete function;
    // Nulled at once, because the destructor would delete the old pointer again if the read below
    // made no function.
    function = nullptr;
    char* text = nullptr;
    const bool readName = archive.ReadString("name", text);
    // On failure the previous name stays, and the value is still read.
    if (readName)
    {
        name.Adopt(text);
    }
    const bool readValue = ReadObjectPointer(archive, "value", function);
    // A null function fails the read even when both keys were read.
    return readName && readValue && function != nullptr;
}
} // namespace

CCurveState::~CCurveState()
{
    // Deleted here, where the included header completes the type that CFunctionStates.h only
    // forward declares.
    delete value;
}

bool CCurveState::Write(IOutputArchive& archive) const
{
    return WriteState(archive, name, value);
}

bool CCurveState::Read(IInputArchive& archive)
{
    return ReadState(archive, name, value);
}

CSurfaceState::~CSurfaceState()
{
    delete value;
}

bool CSurfaceState::Write(IOutputArchive& archive) const
{
    return WriteState(archive, name, value);
}

bool CSurfaceState::Read(IInputArchive& archive)
{
    return ReadState(archive, name, value);
}
