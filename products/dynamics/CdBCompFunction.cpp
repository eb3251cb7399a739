#include "products/dynamics/CdBCompFunction.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

namespace CoreDSP
{
CdBCompFunction::CdBCompFunction(const CdBCompFunction& other)
    : IClassIdentified(), IParamFunction(), IObservableParamFunction(), upRatio(other.upRatio),
      upThres(other.upThres), upKnee(other.upKnee), downRatio(other.downRatio), downThres(other.downThres),
      downKnee(other.downKnee)
{
}

float CdBCompFunction::GetValue(float x) const
{
    // The knee comparisons are strict on the blend, so a knee of 0 never reaches a division.
    float y = x;
    if (x >= downThres + downKnee)
    {
        y = x;
    }
    else if (x > downThres - downKnee)
    {
        const float d = x - downThres - downKnee;
        y = x + (1.0f - downRatio) * d * d / (4.0f * downKnee);
    }
    else
    {
        y = downThres + (x - downThres) * downRatio;
    }

    if (y <= upThres - upKnee)
    {
        return y;
    }
    if (y < upThres + upKnee)
    {
        const float d = y - upThres + upKnee;
        return y + (upRatio - 1.0f) * d * d / (4.0f * upKnee);
    }
    return upThres + (y - upThres) * upRatio;
}

bool CdBCompFunction::Write(IOutputArchive& archive) const
{
    bool ok = archive.WriteFloat("upRatio", upRatio);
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
