// A small stereo effect built like a deliverable, once per generation profile
// (the build names the profile): the tests load each one through the host.

#include "generations/early2007/Early2007Profiles.h"
#include "generations/older/OlderProfiles.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "testing/CTestProduct.h"

#include <new>

namespace
{
constexpr SDeliverable kProfileTestEffect{
    PROJECT_DELIVERABLE_NAME,
    VstFourCC('p', 'r', 'o', 'f'),
    20.0,
    {"Profile Test Product", "1.0", "Torvane Audio", ""},
    // Eleven untagged presets ("Flat", "Loud" and nine more): sixteen programs.
    []() -> IDSPModule* { return new (std::nothrow) CTestProduct(2, 2, 9); },
    nullptr,
    nullptr,
    &TEST_PROFILE,
};
} // namespace

VST_EXPORT_DELIVERABLE(kProfileTestEffect)
