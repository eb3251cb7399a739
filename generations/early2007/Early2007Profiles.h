#pragma once
#include "plugin/SGenerationProfile.h"

/** The early-2007 generation: the analyzer and dynamics deliverables. */
namespace early2007
{
/** The analyzer deliverables: the current effect with the earlier state record and an in-memory bank. */
extern const SGenerationProfile AnalyzerProfile;
/** The dynamics deliverables: as the analyzer, switching bypass at block boundaries. */
extern const SGenerationProfile DynamicsProfile;
} // namespace early2007
