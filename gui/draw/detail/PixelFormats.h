#pragma once

// Pixel layouts of bottom-up DIB sections and the one blending rule every pen
// path shares, so that the direct and the GDI paths give the same pixels.

#include <cstdint>

namespace gui_detail
{

/** c + floor((target − c) × weight / 256), on one component. */
inline uint32_t BlendComponent(uint32_t current, uint32_t target, uint32_t weight)
{
    const int32_t difference = static_cast<int32_t>(target) - static_cast<int32_t>(current);
    return static_cast<uint32_t>(static_cast<int32_t>(current) +
                                 ((difference * static_cast<int32_t>(weight)) >> 8));
}

/** Blends three components of `bits` bits each, laid out at shifts 16, 8, 0 (or 10, 5, 0). */
inline uint32_t BlendPacked(uint32_t pixel, uint32_t colour, uint32_t weight, int shift, uint32_t mask)
{
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i)
    {
        const int s = shift * i;
        result |= BlendComponent((pixel >> s) & mask, (colour >> s) & mask, weight) << s;
    }
    return result;
}

struct Format32
{
    static uint32_t FromRGB(uint8_t r, uint8_t g, uint8_t b)
    {
        return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
    }
    static void ToRGB(uint32_t v, uint8_t& r, uint8_t& g, uint8_t& b)
    {
        r = static_cast<uint8_t>(v >> 16);
        g = static_cast<uint8_t>(v >> 8);
        b = static_cast<uint8_t>(v);
    }
    /** Row stride in bytes. */
    static int32_t Stride(int32_t width) { return width * 4; }
    static uint32_t Read(const uint8_t* row, int32_t x)
    {
        return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
    }
    /** The top byte becomes 0, like GDI's own drawing. */
    static void Write(uint8_t* row, int32_t x, uint32_t v)
    {
        reinterpret_cast<uint32_t*>(row)[x] = v & 0x00FFFFFF;
    }
    static uint32_t Blend(uint32_t pixel, uint32_t colour, uint32_t w)
    {
        return BlendPacked(pixel, colour, w, 8, 0xFF);
    }
};

struct Format24
{
    static uint32_t FromRGB(uint8_t r, uint8_t g, uint8_t b) { return Format32::FromRGB(r, g, b); }
    static void ToRGB(uint32_t v, uint8_t& r, uint8_t& g, uint8_t& b) { Format32::ToRGB(v, r, g, b); }
    static int32_t Stride(int32_t width) { return ((width * 24 + 31) >> 3) & ~3; }
    static uint32_t Read(const uint8_t* row, int32_t x)
    {
        const uint8_t* p = row + x * 3;
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    static void Write(uint8_t* row, int32_t x, uint32_t v)
    {
        uint8_t* p = row + x * 3;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
    static uint32_t Blend(uint32_t pixel, uint32_t colour, uint32_t w)
    {
        return BlendPacked(pixel, colour, w, 8, 0xFF);
    }
};

struct Format16
{
    static uint32_t FromRGB(uint8_t r, uint8_t g, uint8_t b)
    {
        return static_cast<uint32_t>(r >> 3) << 10 | static_cast<uint32_t>(g >> 3) << 5 | (b >> 3);
    }
    static void ToRGB(uint32_t v, uint8_t& r, uint8_t& g, uint8_t& b)
    {
        r = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
        g = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
        b = static_cast<uint8_t>((v & 0x1F) << 3);
    }
    /** Rows hold an even number of 16-bit pixels. */
    static int32_t Stride(int32_t width) { return (width + (width & 1)) * 2; }
    static uint32_t Read(const uint8_t* row, int32_t x) { return reinterpret_cast<const uint16_t*>(row)[x]; }
    static void Write(uint8_t* row, int32_t x, uint32_t v)
    {
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v & 0x7FFF);
    }
    static uint32_t Blend(uint32_t pixel, uint32_t colour, uint32_t w)
    {
        return BlendPacked(pixel, colour, w, 5, 0x1F);
    }
};

/** Pixel memory of a bottom-up DIB section. */
struct DibTarget
{
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* Row(int32_t y) const { return bits + static_cast<intptr_t>(height - y - 1) * stride; }
};

} // namespace gui_detail
