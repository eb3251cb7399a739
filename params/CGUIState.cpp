/*
 * Saves and restores three lists of owned records, each as its own archive object. Read empties
 * the lists before filling them, so a failed read does not bring the old records back. Write and
 * Read must keep the same list names and item prefixes.
 */
#include "params/CGUIState.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/SerializationHelpers.h"
#include "core/TListReader.h"
#include "core/TListWriter.h"

void CGUIState::Clear()
{
    DeleteListItems(params);
    DeleteListItems(curves);
    DeleteListItems(surfaces);
}

bool CGUIState::Write(IOutputArchive& archive) const
{
    bool result = archive.WriteObject("paramStates", TListWriter<CParamState>(params, "param"));
    // Called before && looks at the earlier result, so one failed list does not keep the later
    // ones from being written.
    result = archive.WriteObject("curveStates", TListWriter<CCurveState>(curves, "curve")) && result;
    result = archive.WriteObject("surfaceStates", TListWriter<CSurfaceState>(surfaces, "surface")) && result;
    return result;
}

bool CGUIState::Read(IInputArchive& archive)
{
    Clear();
    TListReader<CParamState> paramReader(params, "param");
    TListReader<CCurveState> curveReader(curves, "curve");
    TListReader<CSurfaceState> surfaceReader(surfaces, "surface");
    bool result = archive.ReadObject("paramStates", paramReader);
    result = archive.ReadObject("curveStates", curveReader) && result;
    result = archive.ReadObject("surfaceStates", surfaceReader) && result;
    return result;
}
