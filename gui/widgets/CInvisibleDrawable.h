#pragma once

#include "gui/draw/CGUIDrawable.h"

/**
 * Draws nothing and is hit everywhere: the content of a widget that takes
 * the mouse over whatever lies under it, which shows through.
 */
class CInvisibleDrawable : public CGUIDrawable
{
public:
    void Draw(IGUIDrawContext&, const SGUIRect*) override {}
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return true; }
};
