#pragma once
// The early-2007 skin language, written over the older one, and the GUI below them.
#include "generations/older/gui/Language.h"
#include "gui/window/Base.h"
