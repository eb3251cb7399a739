#pragma once

#include "platform/WinTypes.h"

/**
 * What an HDC handle points to. For now only BeginPaint makes one, naming
 * the window being painted; drawing surfaces come with the drawing layer.
 */
struct HDC__
{
    HWND window;
};
