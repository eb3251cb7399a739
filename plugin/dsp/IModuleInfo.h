#pragma once

// The description record belongs to the core, as the editor reads it too; the processing modules name it
// from here.
#include "core/IModuleInfo.h"
