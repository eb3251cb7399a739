#pragma once

#include "gui/window/IGUILayoutItem.h"

#include <cstdint>

/** How a child sits in its container. */
struct LayoutPlacement
{
    /** 0 left, 1 centre, 2 right in the child's slot. */
    int32_t hAlign = 0;
    /** 0 top, 1 centre, 2 bottom. */
    int32_t vAlign = 0;
    /** Fixed x relative to the container's position, used when hasHPosition. */
    int32_t hPosition = 0;
    int32_t vPosition = 0;
    bool hasHPosition = false;
    bool hasVPosition = false;
    /** A fraction of the container's inner width; negative: none. */
    float relativeWidth = -1.0f;
    /** A fraction of the container's inner height (of the row's height in a table); negative: none. */
    float relativeHeight = -1.0f;
};

/** Whether a container deletes a child (Clear and its destructor) or leaves it to someone else. */
enum class LayoutOwnership : int32_t
{
    NotOwned = 0,
    Owned = 1,
};

class IGUILayoutContainer : public virtual IGUILayoutItem
{
public:
    virtual void AddChild(IGUILayoutItem* item, const LayoutPlacement& placement,
                          LayoutOwnership ownership) = 0;
    /** The alignment of the whole content inside the container (0, 1, 2 per axis). */
    virtual void SetAlignment(int32_t hAlign, int32_t vAlign) = 0;
    virtual void SetAutoWidth(bool autoWidth) = 0;
    virtual void SetAutoHeight(bool autoHeight) = 0;
    /** The size used on an axis whose auto size is off. */
    virtual void SetFixedSize(const SGUISize& size) = 0;
};
