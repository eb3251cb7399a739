#include "plugin/dsp/filters/DSPRegistration.h"

#include "core/TStaticFactory.h"
#include "params/FunctionValueCopy.h"
#include "plugin/dsp/filters/CBiquadGain.h"
#include "plugin/dsp/filters/CBiquadPhaseShift.h"

bool RegisterDSPClasses()
{
    bool result = TStaticFactory<CBiquadGain>::Register();
    result = TStaticFactory<CBiquadGain, IParamFunction>::Register() && result;
    result = TStaticFactory<CBiquadPhaseShift>::Register() && result;
    result = TStaticFactory<CBiquadPhaseShift, IParamFunction>::Register() && result;
    // Curves publish the responses by copying their values in place; a copier is replaced, never refused.
    RegisterFunctionValueCopier(CBiquadGain::CLASS_ID, &CBiquadResponse::CopyFunctionValues);
    RegisterFunctionValueCopier(CBiquadPhaseShift::CLASS_ID, &CBiquadResponse::CopyFunctionValues);
    return result;
}
