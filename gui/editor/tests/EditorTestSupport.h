#pragma once

// The editor tests' fixture lives with the support that other generations' editor tests share.
#include "gui/editor/testing/EditorTestSupport.h"
