/*
 * Copies the six curve settings and stores or restores them under named keys, which must stay the
 * same in Write and Read.
 */
#include "products/dynamics/CdBCompFunction.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

namespace CoreDSP
{
// The listener list is left out, so a clone starts with no listeners of its own.
CdBCompFunction::CdBCompFunction(const CdBCompFunction& other)
    : IClassIdentified(), IParamFunction(), IObservableParamFunction(), upRatio(other.upRatio),
      upThres(other.upThres), upKnee(other.upKnee), downRatio(other.downRatio), downThres(other.downThres),
      downKnee(other.downKnee)
{
}

bool CdBCompFunction::Write(IOutputArchive& archive) const
{
    bool ok = archive.WriteFloat("upRatio", upRatio);
    // The call stands left of && so that it still runs after an earlier failure; Read depends on
    // the same order.
    ok = archive.WriteFloat("upThres", upThres) && ok;
    ok = archive.WriteFloat("upKnee", upKnee) && ok;
    ok = archive.WriteFloat("downRatio", downRatio) && ok;
    ok = archive.WriteFloat("downThres", downThres) && ok;
    ok = archive.WriteFloat("downKnee", downKnee) && ok;
    return ok;
}

bool CdBCompFunction::Read(IInputArchive& archive)
{
    bool ok = archive.ReadFloat("upRatio", upRatio);
    ok = archive.ReadFloat("upThres", upThres) && ok;
    ok = archive.ReadFloat("upKnee", upKnee) && ok;
    ok = archive.ReadFloat("downRatio", downRatio) && ok;
    ok = archive.ReadFloat("downThres", downThres) && ok;
    ok = archive.ReadFloat("downKnee", downKnee) && ok;
    return ok;
}
} // namespace CoreDSP
