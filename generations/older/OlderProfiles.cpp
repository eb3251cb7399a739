#include "generations/older/OlderProfiles.h"

namespace older
{
namespace
{
using P = SGenerationProfile;

constexpr P Profile(const char* name, const char* midiOutputKey)
{
    return P{name,
             P::EProcessing::BlockSwitch,
             false,
             midiOutputKey,
             P::EBankSource::Memory,
             false,
             true,
             "Unknown",
             P::EDisplayText::Plain,
             "OUT::",
             "Unknown Parameter",
             P::EEffectName::Module};
}
} // namespace

const SGenerationProfile NovemberProfile = Profile("older, November 2006", "MIDIIOutputSettings");
const SGenerationProfile DecemberProfile = Profile("older, December 2006", "MIDIOutputSettings");
} // namespace older
