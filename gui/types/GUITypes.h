#pragma once

// The value types the toolkit and the drawing classes pass around.

#include "platform/WinTypes.h"

#include <cstdint>

/** A point of the toolkit: signed pixels. */
struct SGUIPoint
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const SGUIPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const SGUIPoint& other) const { return !(*this == other); }
};

struct SGUISize
{
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const SGUISize& other) const { return width == other.width && height == other.height; }
    bool operator!=(const SGUISize& other) const { return !(*this == other); }
};

/** {x, y, width, height}; right = x + width, bottom = y + height. Empty when width or height is 0. */
struct SGUIRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    RECT ToRECT() const { return RECT{x, y, x + width, y + height}; }
    bool operator==(const SGUIRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const SGUIRect& other) const { return !(*this == other); }
};
