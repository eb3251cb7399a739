#pragma once

#include "gui/types/GUITypes.h"

/**
 * The size a skin file declares on its SKIN element (width and height, read
 * as the element reads them, a dimension it leaves out taken from its
 * untiled background picture), without building anything: no window,
 * widget or font is made and no picture decoded (only its header is read).
 * False, with `size` unchanged, when the file does not parse or declares a
 * dimension neither way (its size then follows what it builds). Any thread.
 */
bool ReadSkinDeclaredSize(const char* path, SGUISize& size);
