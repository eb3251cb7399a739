#include "plugin/SGenerationProfile.h"

namespace
{
using P = SGenerationProfile;
} // namespace

namespace GenerationProfiles
{
const SGenerationProfile Current{"current",
                                 P::EProcessing::Crossfade,
                                 true,
                                 "MIDIOutputSettings",
                                 P::EBankSource::FactoryFile,
                                 true,
                                 false,
                                 "User",
                                 P::EDisplayText::Formatted,
                                 "OUT:",
                                 "Unknown",
                                 P::EEffectName::Product};
} // namespace GenerationProfiles
