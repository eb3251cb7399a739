// Block transfers between device contexts: plain copies, stretching
// (nearest pixel, or box filtering in HALFTONE mode), colour-keyed copies
// and alpha blending. The destination's clip applies; source pixels outside
// the source surface leave the destination unchanged.

#include "platform/WinGdi.h"
#include "platform/wm/detail/GdiState.h"

#include <algorithm>

using namespace wm::detail;

namespace
{

enum class Mode
{
    Copy,
    KeyedCopy,
    Blend,
};

/** One axis of a transfer: destination pixel → source span [first, last). */
struct AxisMap
{
    int64_t destination;
    int64_t destinationSize;
    int64_t source;
    int64_t sourceSize;
    bool mirrored;
    bool box;

    /** The source span (surface coordinates) of destination pixel `at` (surface coordinates). */
    void Span(int64_t at, int64_t* first, int64_t* last) const
    {
        int64_t i = at - destination;
        if (mirrored)
        {
            i = destinationSize - 1 - i;
        }
        if (box && sourceSize > destinationSize)
        {
            *first = source + static_cast<int64_t>(Wide(i) * sourceSize / destinationSize);
            *last = source + static_cast<int64_t>(Wide(i + 1) * sourceSize / destinationSize);
            *last = std::max(*last, *first + 1);
            return;
        }
        // The source pixel under the destination pixel's centre.
        *first = source + static_cast<int64_t>((Wide(2) * i + 1) * sourceSize / (Wide(2) * destinationSize));
        *last = *first + 1;
    }
};

/**
 * Makes a size positive; true when it was negative. As on Windows, a
 * negative size counts back from the start pixel, which stays covered:
 * (3, -4) covers pixels 0 to 3.
 */
bool Normalize(int64_t* start, int64_t* size)
{
    if (*size >= 0)
    {
        return false;
    }
    *start += *size + 1;
    *size = -*size;
    return true;
}

/** value / 255 rounded to nearest, (value + 127) / 255, without a division; exact for every product of two
 * bytes. */
inline uint32_t Div255(uint32_t value)
{
    const uint32_t t = value + 128;
    return (t + (t >> 8)) >> 8;
}

uint32_t Blend(uint32_t source, uint32_t destination, const BLENDFUNCTION& blend)
{
    const uint32_t constant = blend.SourceConstantAlpha;
    uint32_t result = 0;
    if ((blend.AlphaFormat & AC_SRC_ALPHA) != 0)
    {
        // The two cases the rounding rule leaves exact: nothing to blend, or an opaque source at full alpha.
        if (constant == 255 && (source >> 24) == 255)
        {
            return source;
        }
        if (source == 0 || constant == 0)
        {
            return destination;
        }
        const uint32_t sourceAlpha = Div255((source >> 24) * constant);
        const uint32_t inverse = 255 - sourceAlpha;
        for (int shift = 0; shift < 24; shift += 8)
        {
            uint32_t s = Div255(((source >> shift) & 0xFF) * constant);
            uint32_t d = Div255(((destination >> shift) & 0xFF) * inverse);
            // Colours above their alpha (not premultiplied) saturate instead of wrapping.
            result |= std::min<uint32_t>(s + d, 255) << shift;
        }
        uint32_t alpha = std::min<uint32_t>(sourceAlpha + Div255((destination >> 24) * inverse), 255);
        return result | (alpha << 24);
    }
    const uint32_t inverse = 255 - constant;
    for (int shift = 0; shift < 32; shift += 8)
    {
        uint32_t s = shift == 24 ? 255 : (source >> shift) & 0xFF;
        result |= Div255(s * constant + ((destination >> shift) & 0xFF) * inverse) << shift;
    }
    return result;
}

/** The average of a block of source pixels, per channel, rounded to nearest. */
uint32_t Average(const Bitmap& source, int64_t x0, int64_t x1, int64_t y0, int64_t y1)
{
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, source.width);
    y1 = std::min<int64_t>(y1, source.height);
    uint64_t sums[4] = {0, 0, 0, 0};
    uint64_t count = 0;
    for (int64_t y = y0; y < y1; ++y)
    {
        for (int64_t x = x0; x < x1; ++x)
        {
            uint32_t pixel = source.Read(static_cast<int>(x), static_cast<int>(y));
            for (int c = 0; c < 4; ++c)
            {
                sums[c] += (pixel >> (8 * c)) & 0xFF;
            }
            ++count;
        }
    }
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c)
    {
        result |= static_cast<uint32_t>((sums[c] + count / 2) / count) << (8 * c);
    }
    return result;
}

/** What a transfer does with each source pixel. */
struct TransferKind
{
    Mode mode;
    COLORREF key;
    BLENDFUNCTION blend;
};

/** One row of an unstretched transfer between 32-bit surfaces. */
void TransferRow(const uint32_t* in, uint32_t* out, size_t count, const TransferKind& kind)
{
    switch (kind.mode)
    {
    case Mode::Copy:
        std::copy_n(in, count, out);
        break;
    case Mode::KeyedCopy:
        for (size_t i = 0; i < count; ++i)
        {
            if ((in[i] & 0x00FFFFFF) != PixelOf(kind.key))
            {
                out[i] = in[i];
            }
        }
        break;
    case Mode::Blend:
        for (size_t i = 0; i < count; ++i)
        {
            out[i] = Blend(in[i], out[i], kind.blend);
        }
        break;
    }
}

/** Writes one source pixel into the target as the transfer's kind says. */
void Put(Bitmap& target, int px, LONG py, uint32_t pixel, const TransferKind& kind)
{
    switch (kind.mode)
    {
    case Mode::Copy:
        target.Write(px, py, pixel);
        break;
    case Mode::KeyedCopy:
        if ((pixel & 0x00FFFFFF) != PixelOf(kind.key))
        {
            target.Write(px, py, pixel);
        }
        break;
    case Mode::Blend:
        target.Write(px, py, Blend(pixel, target.Read(px, py), kind.blend));
        break;
    }
}

/** A part of the destination (surface pixels) that maps through the axes, pixel by pixel. */
void TransferMapped(const Bitmap& read, Bitmap& target, const RECT& part, const AxisMap& mapX,
                    const AxisMap& mapY, const TransferKind& kind, std::vector<int64_t>& columnFirst,
                    std::vector<int64_t>& columnLast)
{
    const size_t columns = static_cast<size_t>(part.right - part.left);
    columnFirst.resize(columns);
    columnLast.resize(columns);
    for (size_t c = 0; c < columns; ++c)
    {
        mapX.Span(part.left + static_cast<int64_t>(c), &columnFirst[c], &columnLast[c]);
    }
    for (LONG py = part.top; py < part.bottom; ++py)
    {
        int64_t rowFirst = 0;
        int64_t rowLast = 0;
        mapY.Span(py, &rowFirst, &rowLast);
        if (rowFirst < 0 || rowFirst >= read.height)
        {
            continue;
        }
        for (size_t c = 0; c < columns; ++c)
        {
            int64_t columnStart = columnFirst[c];
            if (columnStart < 0 || columnStart >= read.width)
            {
                continue;
            }
            const int px = part.left + static_cast<int>(c);
            uint32_t pixel = (columnLast[c] - columnStart > 1 || rowLast - rowFirst > 1)
                                 ? Average(read, columnStart, columnLast[c], rowFirst, rowLast)
                                 : read.Read(static_cast<int>(columnStart), static_cast<int>(rowFirst));
            Put(target, px, py, pixel, kind);
        }
    }
}

BOOL Transfer(HDC destinationHdc, int x, int y, int width, int height, HDC sourceHdc, int sourceX,
              int sourceY, int sourceWidth, int sourceHeight, Mode mode, bool halftone, COLORREF key,
              BLENDFUNCTION blend)
{
    GdiLock lock(GdiMutex());
    DeviceContext* destination = FindDC(destinationHdc);
    DeviceContext* source = FindDC(sourceHdc);
    if (destination == nullptr || source == nullptr)
    {
        return FALSE;
    }
    Bitmap* target = destination->Surface();
    Bitmap* from = source->Surface();
    if (target == nullptr || from == nullptr)
    {
        // Nothing to read from or to write into: a screen DC or the stock bitmap.
        return TRUE;
    }
    if (mode == Mode::Blend && (blend.AlphaFormat & AC_SRC_ALPHA) != 0 && from->bitsPerPixel != 32)
    {
        return FALSE;
    }

    int64_t dx = x;
    int64_t dy = y;
    ToSurface(*destination, &dx, &dy);
    int64_t sx = sourceX;
    int64_t sy = sourceY;
    ToSurface(*source, &sx, &sy);
    int64_t dw = width;
    int64_t dh = height;
    int64_t sw = sourceWidth;
    int64_t sh = sourceHeight;
    bool mirrorX = Normalize(&dx, &dw) != Normalize(&sx, &sw);
    bool mirrorY = Normalize(&dy, &dh) != Normalize(&sy, &sh);
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
    {
        return TRUE;
    }
    if (mode == Mode::Blend && (sx < 0 || sy < 0 || sx + sw > from->width || sy + sh > from->height))
    {
        // AlphaBlend refuses a source rectangle outside the source, as on Windows.
        return FALSE;
    }
    const AxisMap mapX{dx, dw, sx, sw, mirrorX, halftone};
    const AxisMap mapY{dy, dh, sy, sh, mirrorY, halftone};
    const RECT area = ClampedRect(dx, dy, dx + dw, dy + dh);
    const TransferKind kind{mode, key, blend};

    // A transfer within one surface reads from a copy, so overlapping areas come out right.
    Bitmap copy;
    const Bitmap* read = from;
    if (from == target)
    {
        copy = *from;
        copy.bits = copy.storage.data();
        read = &copy;
    }

    // Unstretched transfers between 32-bit surfaces work on whole rows of words.
    const bool direct = dw == sw && dh == sh && !mirrorX && !mirrorY && read->bitsPerPixel == 32 &&
                        target->bitsPerPixel == 32;
    std::vector<int64_t> columnFirst;
    std::vector<int64_t> columnLast;
    for (const RECT& clip : destination->SurfaceClip())
    {
        RECT part = Intersect(clip, area);
        if (direct)
        {
            // Only where the source exists: the rest of the destination stays as it is.
            part =
                Intersect(part, ClampedRect(dx - sx, dy - sy, dx - sx + read->width, dy - sy + read->height));
        }
        if (IsEmpty(part))
        {
            continue;
        }
        Touch(*destination, part);
        if (!direct)
        {
            TransferMapped(*read, *target, part, mapX, mapY, kind, columnFirst, columnLast);
            continue;
        }
        const size_t count = static_cast<size_t>(part.right - part.left);
        for (LONG py = part.top; py < part.bottom; ++py)
        {
            const uint32_t* in =
                reinterpret_cast<const uint32_t*>(read->Row(static_cast<int>(py - dy + sy))) +
                (part.left - dx + sx);
            TransferRow(in, reinterpret_cast<uint32_t*>(target->Row(py)) + part.left, count, kind);
        }
    }
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop)
{
    if (rop != SRCCOPY)
    {
        return FALSE;
    }
    return Transfer(destination, x, y, width, height, source, sourceX, sourceY, width, height, Mode::Copy,
                    false, 0, BLENDFUNCTION{});
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    if (rop != SRCCOPY)
    {
        return FALSE;
    }
    bool halftone = false;
    {
        GdiLock lock(GdiMutex());
        DeviceContext* dc = FindDC(destination);
        halftone = dc != nullptr && dc->attributes.stretchMode == HALFTONE;
    }
    return Transfer(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                    Mode::Copy, halftone, 0, BLENDFUNCTION{});
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent)
{
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
    {
        return FALSE;
    }
    return Transfer(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                    Mode::KeyedCopy, false, transparent, BLENDFUNCTION{});
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
    {
        return FALSE;
    }
    return Transfer(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                    Mode::Blend, false, 0, blend);
}
