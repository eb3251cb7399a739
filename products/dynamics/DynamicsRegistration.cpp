#include "products/dynamics/DynamicsRegistration.h"

#include "core/TStaticFactory.h"
#include "params/IParamFunction.h"
#include "products/dynamics/CAffineParamFunction.h"
#include "products/dynamics/CJoinedParamFunctions.h"
#include "products/dynamics/CdBCompFunction.h"

namespace
{
template <class C> int32_t RegisterFunctionClass()
{
    const int32_t self = TStaticFactory<C, C>::Register() ? 1 : 0;
    const int32_t asInterface = TStaticFactory<C, IParamFunction>::Register() ? 1 : 0;
    return self + asInterface;
}
} // namespace

int32_t RegisterDynamicsClasses()
{
    int32_t count = RegisterFunctionClass<CoreDSP::CdBCompFunction>();
    count += RegisterFunctionClass<CAffineParamFunction>();
    count += RegisterFunctionClass<CJoinedParamFunctions>();
    return count;
}
