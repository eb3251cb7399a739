#include "plugin/SGenerationProfile.h"

namespace
{
using P = SGenerationProfile;

constexpr P Older(const char* name, const char* midiOutputKey)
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
             P::EEffectName::Module,
             P::EBindingReport::AlwaysAutomated};
}

constexpr P Early2007(const char* name, P::EProcessing processing)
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
             P::EEffectName::Product,
             P::EBindingReport::AlwaysAutomated};
}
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
                                 P::EEffectName::Product,
                                 P::EBindingReport::AutomatedDuringGesture};
const SGenerationProfile Early2007Analyzer = Early2007("early-2007 analyzer", P::EProcessing::Crossfade);
const SGenerationProfile Early2007Dynamics = Early2007("early-2007 dynamics", P::EProcessing::BlockSwitch);
const SGenerationProfile OlderNovember = Older("older, November 2006", "MIDIIOutputSettings");
const SGenerationProfile OlderDecember = Older("older, December 2006", "MIDIOutputSettings");
} // namespace GenerationProfiles
