/*
 * Each class passes through one template that makes two registrations and counts those that
 * succeeded, so four classes yield at most eight.
 */
#include "params/CurveFunctionsRegistration.h"

#include "core/TStaticFactory.h"
#include "params/CEnvelopeTransformFunction.h"
#include "params/CParamFunctionsCombination.h"
#include "params/TLUTParamFunction.h"

namespace
{
template <class C> int32_t RegisterFunction()
{
    // Both registrations run before the sum, so a refused first one does not skip the second.
    const int32_t self = TStaticFactory<C, C>::Register() ? 1 : 0;
    const int32_t asInterface = TStaticFactory<C, IParamFunction>::Register() ? 1 : 0;
    return self + asInterface;
}
} // namespace

int32_t RegisterCurveFunctionClasses()
{
    int32_t count = RegisterFunction<CSplineLUTParamFunction>();
    count += RegisterFunction<CLinearLUTParamFunction>();
    count += RegisterFunction<CEnvelopeTransformFunction>();
    count += RegisterFunction<CParamFunctionsCombination>();
    return count;
}
