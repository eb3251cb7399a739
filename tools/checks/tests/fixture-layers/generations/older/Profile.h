#pragma once
// A generation profile reaches into the GUI.
#include "gui/types/Types.h"
