/*
 * Enters the parameter library's classes in the class factory and counts the entries that were
 * new. RegisterParamsClasses runs through them in a fixed sequence. Library functions pass through
 * a wrapper for one or two arguments, which picks the function object template and its interface,
 * and every function class ends in RegisterFunctionClass.
 */
#include "params/ParamsRegistration.h"

#include "core/TStaticFactory.h"
#include "params/CConstantParamFunction.h"
#include "params/CMIDICCSetting.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamFunctionsProduct.h"
#include "params/CSweptCurves.h"
#include "params/CSweptValues.h"
#include "params/T2ParamsFunction.h"
#include "params/TParamFunction.h"

namespace
{
using L = CFunctionsLibrary;

/** Registers C as itself and as its function interface I; the number of pairs that were new. */
template <class C, class I> int32_t RegisterFunctionClass()
{
    // Both registrations run before the sum, so a pair that is already present does not keep the
    // other from being entered.
    const int32_t self = TStaticFactory<C, C>::Register() ? 1 : 0;
    const int32_t asInterface = TStaticFactory<C, I>::Register() ? 1 : 0;
    return self + asInterface;
}

template <float (*F)(float)> int32_t RegisterOneArgument()
{
    return RegisterFunctionClass<TParamFunction<F>, IParamFunction>();
}

template <float (*F)(float, float)> int32_t RegisterTwoArguments()
{
    return RegisterFunctionClass<T2ParamsFunction<F>, I2ParamsFunction>();
}
} // namespace

int32_t RegisterParamsClasses()
{
    // Entered under a single pair, so it adds 1 where a function class adds up to 2.
    int32_t count = TStaticFactory<CMIDICCSetting>::Register() ? 1 : 0;
    count += RegisterOneArgument<L::Identity>();
    count += RegisterOneArgument<L::Square>();
    count += RegisterOneArgument<L::SquareRoot>();
    count += RegisterOneArgument<L::Exp>();
    count += RegisterOneArgument<L::Log>();
    count += RegisterOneArgument<L::NormExp>();
    count += RegisterOneArgument<L::NormLog>();
    count += RegisterOneArgument<L::NormExp1>();
    count += RegisterOneArgument<L::NormLog1>();
    count += RegisterOneArgument<L::NormExp2>();
    count += RegisterOneArgument<L::NormLog2>();
    count += RegisterOneArgument<L::NormExp3>();
    count += RegisterOneArgument<L::NormLog3>();
    count += RegisterOneArgument<L::TodB>();
    count += RegisterOneArgument<L::FromdB>();
    // The biquad response functions of the DSP library come here in the
    // system's registration order; that library registers them itself.
    count += RegisterFunctionClass<CParamFunctionsComposition, IParamFunction>();
    count += RegisterTwoArguments<L::Average>();
    count += RegisterTwoArguments<L::Max>();
    count += RegisterTwoArguments<L::Min>();
    count += RegisterTwoArguments<L::Sum>();
    count += RegisterTwoArguments<L::Difference>();
    count += RegisterTwoArguments<L::Product>();
    count += RegisterTwoArguments<L::Division>();
    count += RegisterTwoArguments<L::Module>();
    count += RegisterTwoArguments<L::Distance>();
    count += RegisterFunctionClass<CConstantParamFunction, IParamFunction>();
    count += RegisterFunctionClass<CParamFunctionsProduct, IParamFunction>();
    count += RegisterFunctionClass<CSweptValues, IParamFunction>();
    count += RegisterFunctionClass<CSweptCurves, I2ParamsFunction>();
    // With an empty registry this is 1 for CMIDICCSetting, 15 x 2 for one-argument functions, 2
    // for the composition, 9 x 2 for two-argument functions and 4 x 2 for the last four: 59. A
    // class added above must also raise kParamsRegistrationCount by its pairs.
    return count;
}
