#pragma once

#include "gui/window/IWindowProcedure.h"
#include "platform/WinTypes.h"

/** One message as the dispatcher and the handler objects see it. */
struct CGUIMessage
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    IWindowProcedure* procedure = nullptr;
    LRESULT result = 0;

    /** Default processing: the result of the window's default procedure. */
    void DefaultProcessing()
    {
        result = procedure != nullptr ? procedure->CallDefaultWindowProc(message, wParam, lParam) : 0;
    }
};
