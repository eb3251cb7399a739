/*
 * Copies, writes and reads a line's two coefficients; a copy starts with its own empty listener
 * list.
 */
#include "products/dynamics/CAffineParamFunction.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

CAffineParamFunction::CAffineParamFunction(const CAffineParamFunction& other)
    : IClassIdentified(), IParamFunction(), IObservableParamFunction(), a(other.a), b(other.b)
{
}

bool CAffineParamFunction::Write(IOutputArchive& archive) const
{
    const bool ok = archive.WriteFloat("a", a);
    // The call stands before && so that "b" is written even if "a" failed.
    return archive.WriteFloat("b", b) && ok;
}

bool CAffineParamFunction::Read(IInputArchive& archive)
{
    const bool ok = archive.ReadFloat("a", a);
    return archive.ReadFloat("b", b) && ok;
}
