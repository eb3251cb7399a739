#pragma once

#include "gui/types/GUITypes.h"

class IGUILayoutContainer;

/**
 * An item of a layout tree. Coordinates are those of the parent window's
 * outer rectangle. Update measures bottom-up, then places top-down.
 */
class IGUILayoutItem
{
public:
    virtual void SetSize(const SGUISize& size) = 0;
    virtual void Clear() = 0;
    /** UpdatePreferredSize, then Arrange. */
    virtual void Update(const SGUIPoint& position) = 0;
    virtual void UpdatePreferredSize() = 0;
    virtual void Arrange(const SGUIPoint& position) = 0;
    virtual SGUISize GetSize() = 0;
    virtual IGUILayoutContainer* GetParent() = 0;
    virtual void SetParent(IGUILayoutContainer* parent) = 0;
    virtual ~IGUILayoutItem() = default;
};
