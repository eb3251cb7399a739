// A plug-in-shaped shared library for the registration test: it links the
// framework statically, makes the library's start-up registration from a
// static initialiser of its own entry source (as a deliverable's entry does)
// and exports a few plain functions to look inside after dlopen.

#include "core/CFactoryRegistry.h"
#include "params/IParamFunction.h"
#include "params/ParamsRegistration.h"

#include <limits>
#include <memory>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
int32_t s_registeredAtLoad = -1;

struct CStartUp
{
    CStartUp() { s_registeredAtLoad = RegisterParamsClasses(); }
};
const CStartUp s_startUp;
} // namespace

/** The number of registrations that were made while the library was being loaded. */
PROBE_EXPORT int32_t ProbeRegisteredAtLoad()
{
    return s_registeredAtLoad;
}

/** Creates a one-argument function by class identifier and evaluates it; NaN when nothing was created. */
PROBE_EXPORT float ProbeEvaluate(const char* classId, float x)
{
    std::unique_ptr<IParamFunction> function(
        CFactoryRegistry::GetInstance().CreateAs<IParamFunction>(classId, IParamFunction::INTERFACE_ID));
    return function != nullptr ? function->GetValue(x) : std::numeric_limits<float>::quiet_NaN();
}
