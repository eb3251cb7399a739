#include "plugin/dsp/filters/DSPRegistration.h"

#include "core/TStaticFactory.h"
#include "plugin/dsp/filters/CBiquadGain.h"
#include "plugin/dsp/filters/CBiquadPhaseShift.h"

bool RegisterDSPClasses()
{
    bool result = TStaticFactory<CBiquadGain>::Register();
    result = TStaticFactory<CBiquadGain, IParamFunction>::Register() && result;
    result = TStaticFactory<CBiquadPhaseShift>::Register() && result;
    result = TStaticFactory<CBiquadPhaseShift, IParamFunction>::Register() && result;
    return result;
}
