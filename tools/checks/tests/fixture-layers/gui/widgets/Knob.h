#pragma once
// A widget that includes the DSP, which the build file also declares.
#include "gui/window/Base.h"
#include "plugin/dsp/Filter.h"
