#pragma once

#include "gui/widgets/CTooltipWindow.h"

/** A tooltip with a fixed text, set by its owner (the skin's TOOLTIP element). GUI thread only. */
class CTooltip : public CTooltipWindow
{
public:
    explicit CTooltip(int32_t style) : CTooltipWindow(style) {}
};
