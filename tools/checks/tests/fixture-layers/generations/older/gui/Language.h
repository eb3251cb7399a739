#pragma once
// The older skin language reaches up into the early-2007 one.
#include "generations/early2007/gui/Language.h"
