#pragma once

#include "platform/WinTypes.h"

/** The window procedure a window's default processing goes to. */
class IWindowProcedure
{
public:
    virtual LRESULT CallDefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual ~IWindowProcedure() = default;
};
