#pragma once

#include "plugin/dsp/CPinsInfo.h"

/**
 * The pins of a module that runs two copies of a mono module side by side:
 * twice the mono input and output counts, every input named and flagged like
 * the mono module's first input, every output named like its first output.
 */
CPinsInfo MakeDoubledPins(const IPinsInfo& mono);
