#pragma once

#include "platform/WinTypes.h"

/** The module (library) that holds the toolkit: printed into window-class and hot-key atom names. */
HINSTANCE GetToolkitModule();
