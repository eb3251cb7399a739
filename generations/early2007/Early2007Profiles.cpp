/*
 * Defines this generation's two profiles through one helper that fills in the settings they share,
 * so they differ only in name and processing: Crossfade for the analyzer, BlockSwitch for
 * dynamics. A setting changed in the helper changes both.
 */
#include "generations/early2007/Early2007Profiles.h"

namespace early2007
{
namespace
{
using P = SGenerationProfile;

constexpr P Profile(const char* name, P::EProcessing processing)
{
    P profile;
    profile.name = name;
    profile.processing = processing;
    profile.modelRecord = false;
    profile.bankSource = P::EBankSource::Memory;
    profile.undo = false;
    profile.keepStateOnMissingProgram = true;
    profile.unreadableProgramName = "Unknown";
    profile.display = P::EDisplayText::Plain;
    return profile;
}
} // namespace

const SGenerationProfile AnalyzerProfile = Profile("early-2007 analyzer", P::EProcessing::Crossfade);
const SGenerationProfile DynamicsProfile = Profile("early-2007 dynamics", P::EProcessing::BlockSwitch);
} // namespace early2007
