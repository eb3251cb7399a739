#pragma once

#include "platform/Windows.h"

/** A cosmetic or wide pen, made the way the framework makes pens. */
inline HPEN NewPen(UINT style, int width, COLORREF colour)
{
    LOGPEN pen{style, POINT{width, 0}, colour};
    return CreatePenIndirect(&pen);
}

/** A solid brush, made the way the framework makes brushes. */
inline HBRUSH NewBrush(COLORREF colour)
{
    LOGBRUSH brush{BS_SOLID, colour, 0};
    return CreateBrushIndirect(&brush);
}
