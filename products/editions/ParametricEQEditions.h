#pragma once

#include "plugin/dsp/TStereoPairModule.h"
#include "products/parametric_eq/CParametricEQModule.h"

class IDSPModule;

/**
 * The stereo edition of the parametric equalizer: one set of the mono
 * equalizer's 35 inputs for both channels, its outputs and curves once per
 * channel (" (L)", " (R)"), its description and its program list.
 */
using CParametricEQPairModule = TStereoPairModule<CParametricEQModule>;

// The product objects of the parametric equalizer's editions, one new object
// each (the caller owns it), or null when there is no memory for it.

/** Independent left and right settings: CStereoParametricEQModule. */
IDSPModule* CreateDualParametricEQ();
/** One set of settings for both channels: CParametricEQPairModule. */
IDSPModule* CreateStereoParametricEQ();
/** One channel: CParametricEQModule. */
IDSPModule* CreateMonoParametricEQ();
