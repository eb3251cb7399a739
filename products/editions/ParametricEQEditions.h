#pragma once

#include "products/parametric_eq/CParametricEQPairModule.h"

class IDSPModule;

// The product objects of the parametric equalizer's editions, one new object
// each (the caller owns it), or null when there is no memory for it.

/** Independent left and right settings: CStereoParametricEQModule. */
IDSPModule* CreateDualParametricEQ();
/** One set of settings for both channels: CParametricEQPairModule. */
IDSPModule* CreateStereoParametricEQ();
/** One channel: CParametricEQModule. */
IDSPModule* CreateMonoParametricEQ();
