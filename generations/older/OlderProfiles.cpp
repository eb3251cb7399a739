/*
 * Fills two constant generation profiles through one helper, so they share every setting except
 * the name and the key of the MIDI output mappings.
 */
#include "generations/older/OlderProfiles.h"

namespace older
{
namespace
{
using P = SGenerationProfile;

constexpr P Profile(const char* name, const char* midiOutputKey)
{
    P profile;
    profile.name = name;
    profile.processing = P::EProcessing::BlockSwitch;
    profile.modelRecord = false;
    profile.midiOutputKey = midiOutputKey;
    profile.bankSource = P::EBankSource::Memory;
    profile.undo = false;
    profile.keepStateOnMissingProgram = true;
    profile.unreadableProgramName = "Unknown";
    profile.display = P::EDisplayText::Plain;
    profile.outputNamePrefix = "OUT::";
    profile.unknownParameterName = "Unknown Parameter";
    profile.effectName = P::EEffectName::Module;
    return profile;
}
} // namespace

const SGenerationProfile NovemberProfile = Profile("older, November 2006", "MIDIIOutputSettings");
const SGenerationProfile DecemberProfile = Profile("older, December 2006", "MIDIOutputSettings");
} // namespace older
