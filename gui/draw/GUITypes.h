#pragma once

// The value types of the drawing classes besides the toolkit's points, sizes
// and rectangles ({x, y, width, height}; Win32 RECTs as right = x + width,
// bottom = y + height).

#include "gui/types/GUITypes.h"
#include "platform/WinGdi.h"

#include <cstdint>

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
