#pragma once

// The drawing part of the Win32-shaped layer (gdi32 and msimg32): GDI
// objects, device contexts, bitmaps and DIB sections, pens, brushes, blits,
// blending, fonts and text output, drawn in software into 32-bit pixel
// memory.
//
// Pixels: 32-bit surfaces hold 0xAARRGGBB words (blue in the lowest byte),
// 24-bit ones B, G, R bytes and 16-bit ones 5-5-5 words; DIB sections are
// bottom-up unless created with a negative height, and rows are padded to 4
// bytes. GDI primitives (fills, lines, pixels, text) write alpha 0, as on
// Windows; BitBlt copies alpha and AlphaBlend computes it.
//
// Coordinates: drawing calls take logical coordinates; logical (0, 0) is the
// device point of the viewport origin. Clip regions are lists of rectangles.
// Huge coordinates are clipped before any loop runs, so no call can run away.
//
// Threads: device contexts and the objects selected into them belong to the
// GUI thread; objects may be created and deleted on any thread.

#include "platform/WinTypes.h"

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour)
{
    return static_cast<BYTE>(colour & 0xFF);
}
constexpr BYTE GetGValue(COLORREF colour)
{
    return static_cast<BYTE>((colour >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF colour)
{
    return static_cast<BYTE>((colour >> 16) & 0xFF);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// GetCurrentObject.
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_MEMDC = 10;

// Pen styles.
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operation of the blits.
constexpr DWORD SRCCOPY = 0x00CC0020;

// Stretching modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// AlphaBlend.
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// Bitmap headers.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

// Region types (GetClipBox, SelectClipRgn, IntersectClipRect).
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Fonts.
constexpr int LF_FACESIZE = 32;
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr DWORD FR_PRIVATE = 0x10;
constexpr DWORD FR_NOT_ENUM = 0x20;

struct LOGPEN
{
    UINT lopnStyle;
    /** Only x counts: the width in pixels; 0 and 1 give a one-pixel cosmetic pen. */
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

struct LOGFONTA
{
    LONG lfHeight;
    /** Kept, not used: glyphs keep their own proportions. */
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BLENDFUNCTION
{
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

// Objects.
HGDIOBJ GetStockObject(int index);
/** Stock objects survive: deleting one succeeds and changes nothing. */
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
/** Copies the object's description (LOGPEN, LOGBRUSH, LOGFONTA, BITMAP) into `buffer`; the byte count, 0 on
 * failure. */
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);

// Bitmaps.
/** A device-dependent bitmap of the screen's format (32 bits), cleared to black. */
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
/**
 * A DIB section of 16 (5-5-5), 24 or 32 bits per pixel with BI_RGB; the
 * pixel memory is zeroed and returned in `bits`. A positive height makes a
 * bottom-up bitmap. `section` must be null.
 */
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// Device contexts.
/** A memory DC with a 1 × 1 stock bitmap selected, as on Windows. */
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
/** Returns the new save level (1 for the first save), 0 on failure. */
int SaveDC(HDC hdc);
/** A negative level counts back from the latest save. */
BOOL RestoreDC(HDC hdc, int savedLevel);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
/** The region is in device coordinates and copied; null removes the clip region. */
int SelectClipRgn(HDC hdc, HRGN region);
/** The rectangle is in logical coordinates. */
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
/** The bounding box of what can be drawn, in logical coordinates. */
int GetClipBox(HDC hdc, LPRECT rect);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
int SetBkMode(HDC hdc, int mode);
int SetStretchBltMode(HDC hdc, int mode);

// Drawing.
COLORREF GetPixel(HDC hdc, int x, int y);
/** Returns the colour set, or CLR_INVALID outside the clip region. */
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
/** Draws from the current position to (x, y), leaving out the end pixel, and moves there. */
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);

// Transfers.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
/** HALFTONE averages the source pixels under each destination pixel; the other modes pick the nearest. */
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
/** Copies (stretching by nearest pixel) every source pixel whose colour is not `transparent`. */
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent);
/**
 * Source over destination with premultiplied colours. With AC_SRC_ALPHA the
 * source must have 32 bits per pixel and its alpha is used per pixel, scaled
 * by SourceConstantAlpha; without it the constant alpha alone applies.
 * Rounding: every product of two 8-bit values is divided by 255 rounding to
 * nearest ((v + 127) / 255); colours above 255 saturate.
 */
BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend);

// Fonts and text.
HFONT CreateFontIndirectA(const LOGFONTA* font);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size);
/** Adds the fonts of a file for this process (FR_PRIVATE); the count of fonts added. */
int AddFontResourceExA(LPCSTR path, DWORD flags, LPVOID reserved);
BOOL RemoveFontResourceExA(LPCSTR path, DWORD flags, LPVOID reserved);
