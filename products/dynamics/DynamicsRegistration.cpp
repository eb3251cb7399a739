/*
 * Makes the dynamics curve classes available to the object factories and registers, by class ID,
 * functions that copy values between two existing curves. The two registrations are independent
 * and report differently: one returns a count, the other a single success flag.
 */
#include "products/dynamics/DynamicsRegistration.h"

#include "core/TStaticFactory.h"
#include "params/FunctionValueCopy.h"
#include "params/IParamFunction.h"
#include "products/dynamics/CAffineParamFunction.h"
#include "products/dynamics/CJoinedParamFunctions.h"
#include "products/dynamics/CdBCompFunction.h"

namespace
{
// Registers C both as itself and as IParamFunction. Both are attempted, and the result is the
// number that succeeded, 0 to 2.
template <class C> int32_t RegisterFunctionClass()
{
    const int32_t self = TStaticFactory<C, C>::Register() ? 1 : 0;
    const int32_t asInterface = TStaticFactory<C, IParamFunction>::Register() ? 1 : 0;
    return self + asInterface;
}
} // namespace

// Three classes with two registrations each give 6 when all succeed.
int32_t RegisterDynamicsClasses()
{
    int32_t count = RegisterFunctionClass<CoreDSP::CdBCompFunction>();
    count += RegisterFunctionClass<CAffineParamFunction>();
    count += RegisterFunctionClass<CJoinedParamFunctions>();
    return count;
}

namespace
{
// Both types are checked before any write, so a mismatch leaves the target unchanged. Copying
// fields instead of cloning keeps the target object and its listeners in place.
bool CopyCompression(IParamFunction& target, const IParamFunction& source)
{
    auto* to = dynamic_cast<CoreDSP::CdBCompFunction*>(&target);
    const auto* from = dynamic_cast<const CoreDSP::CdBCompFunction*>(&source);
    if (to == nullptr || from == nullptr)
        return false;
    to->upRatio = from->upRatio;
    to->upThres = from->upThres;
    to->upKnee = from->upKnee;
    to->downRatio = from->downRatio;
    to->downThres = from->downThres;
    to->downKnee = from->downKnee;
    return true;
}

bool CopyAffine(IParamFunction& target, const IParamFunction& source)
{
    auto* to = dynamic_cast<CAffineParamFunction*>(&target);
    const auto* from = dynamic_cast<const CAffineParamFunction*>(&source);
    if (to == nullptr || from == nullptr)
        return false;
    to->a = from->a;
    to->b = from->b;
    return true;
}

/** The slots member by member, and the thresholds when both hold as many. */
bool CopyJoined(IParamFunction& target, const IParamFunction& source)
{
    auto* to = dynamic_cast<CJoinedParamFunctions*>(&target);
    const auto* from = dynamic_cast<const CJoinedParamFunctions*>(&source);
    // Threshold counts are compared before the slots are copied, so unequal counts change nothing.
    if (to == nullptr || from == nullptr || to->GetThresholdCount() != from->GetThresholdCount() ||
        !CopyFunctionListValues(*to, *from))
        return false;
    for (int32_t i = 0; i < from->GetThresholdCount(); ++i)
        to->SetThreshold(i, from->GetThreshold(i));
    return true;
}
} // namespace

bool RegisterDynamicsCurveCopiers()
{
    // Separate variables let all three registrations run even if one fails; chaining the calls
    // with && would stop at the first failure.
    const bool compression =
        RegisterFunctionValueCopier(CoreDSP::CdBCompFunction::CLASS_ID, &CopyCompression);
    const bool affine = RegisterFunctionValueCopier(CAffineParamFunction::CLASS_ID, &CopyAffine);
    const bool joined = RegisterFunctionValueCopier(CJoinedParamFunctions::CLASS_ID, &CopyJoined);
    return compression && affine && joined;
}
