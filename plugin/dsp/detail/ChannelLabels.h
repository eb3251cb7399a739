#pragma once

#include "core/CTextString.h"

/** `name` followed by `suffix` (a null name counts as empty). */
CTextString AppendChannelSuffix(const char* name, const char* suffix);

/**
 * The mid/side form of a stereo name: the first "(L)" becomes "(M)"; without
 * "(L)", the first "(R)" becomes "(S)"; other names stay as they are.
 */
CTextString RelabelMidSide(const char* name);
