#pragma once

// The value types every layer of the GUI passes around: points, sizes and
// rectangles ({x, y, width, height}; Win32 RECTs as right = x + width,
// bottom = y + height), float points, colours and text formats.

#include "platform/WinGdi.h"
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

struct SGUIFloatPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

struct SRGBColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    COLORREF ToCOLORREF() const { return RGB(red, green, blue); }
    static SRGBColor FromCOLORREF(COLORREF colour)
    {
        return SRGBColor{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    }
    bool operator==(const SRGBColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const SRGBColor& other) const { return !(*this == other); }
};

/** How DrawTextInRect lays text out. */
struct STextFormat
{
    enum Flags : uint8_t
    {
        SINGLE_LINE = 1,
        WORD_BREAK = 2
    };
    enum Vertical : int32_t
    {
        TOP = 0,
        VCENTER = 1,
        BOTTOM = 2
    };
    enum Horizontal : int32_t
    {
        LEFT = 0,
        HCENTER = 1,
        RIGHT = 2
    };

    uint8_t flags = 0;
    int32_t vertical = TOP;
    int32_t horizontal = LEFT;

    /** The DrawTextA flags: alignment values other than 1 and 2 add nothing. */
    UINT ToDrawTextFlags() const;
};
