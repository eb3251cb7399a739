#pragma once
// The drawing core reaches up into the widgets.
#include "gui/types/Types.h"
#include "gui/widgets/Knob.h"
