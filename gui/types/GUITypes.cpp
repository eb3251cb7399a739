/*
 * Turns a text format into the flag word DrawTextA takes, adding one bit per setting.
 */
#include "gui/types/GUITypes.h"

#include "platform/WinUser.h"

UINT STextFormat::ToDrawTextFlags() const
{
    UINT result = 0;
    if (flags & SINGLE_LINE)
    {
        result |= DT_SINGLELINE;
    }
    if (flags & WORD_BREAK)
    {
        result |= DT_WORDBREAK;
    }
    // Left and top need no branch, because DT_LEFT and DT_TOP are zero.
    if (horizontal == HCENTER)
    {
        result |= DT_CENTER;
    }
    else if (horizontal == RIGHT)
    {
        result |= DT_RIGHT;
    }
    if (vertical == VCENTER)
    {
        result |= DT_VCENTER;
    }
    else if (vertical == BOTTOM)
    {
        result |= DT_BOTTOM;
    }
    return result;
}
