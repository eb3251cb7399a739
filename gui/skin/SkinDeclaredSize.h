#pragma once

#include "gui/types/GUITypes.h"

/**
 * The size a skin file declares on its SKIN element (width and height, read
 * as the element reads them), without building anything: no window, widget,
 * image or font is made. False, with `size` unchanged, when the file does not
 * parse or declares no width or no height (its size then follows what it
 * builds). Any thread.
 */
bool ReadSkinDeclaredSize(const char* path, SGUISize& size);
