/*
 * Defines the default profile; the empty braces keep every field's in-class initialiser.
 */
#include "plugin/SGenerationProfile.h"

namespace GenerationProfiles
{
const SGenerationProfile Current{};
} // namespace GenerationProfiles
