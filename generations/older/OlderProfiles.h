#pragma once
#include "plugin/SGenerationProfile.h"

/** The older generation: the three-band, linear-phase and meter products, the phaser and the remote. */
namespace older
{
/** The builds of November 2006, whose state record keys the MIDI output mappings "MIDIIOutputSettings". */
extern const SGenerationProfile NovemberProfile;
/** The builds of December 2006. */
extern const SGenerationProfile DecemberProfile;
} // namespace older
