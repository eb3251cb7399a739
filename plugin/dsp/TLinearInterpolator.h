#pragma once

// The interpolator moved beside the lookup-table functions that share it.
#include "params/TLinearInterpolator.h"
