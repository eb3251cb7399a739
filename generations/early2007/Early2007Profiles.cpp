#include "generations/early2007/Early2007Profiles.h"

namespace early2007
{
namespace
{
using P = SGenerationProfile;

constexpr P Profile(const char* name, P::EProcessing processing)
{
    return P{name,
             processing,
             false,
             "MIDIOutputSettings",
             P::EBankSource::Memory,
             false,
             true,
             "Unknown",
             P::EDisplayText::Plain,
             "OUT:",
             "Unknown",
             P::EEffectName::Product};
}
} // namespace

const SGenerationProfile AnalyzerProfile = Profile("early-2007 analyzer", P::EProcessing::Crossfade);
const SGenerationProfile DynamicsProfile = Profile("early-2007 dynamics", P::EProcessing::BlockSwitch);
} // namespace early2007
