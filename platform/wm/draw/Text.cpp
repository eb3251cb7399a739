// Fonts and text output: font objects, TextOutA (with escapement),
// GetTextExtentPoint32A, DrawTextA and private fonts. Text is UTF-8, any
// byte outside a well-formed sequence read as Windows-1252 (TextEncoding.h);
// lengths passed in count bytes. Glyphs come from FreeType through the font
// engine.

#include "platform/WinBase.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/GdiState.h"
#include "platform/wm/detail/TextEncoding.h"
#include "platform/wm/draw/detail/CFontEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace wm::detail;

namespace
{

// Measures, breaks and draws text on a device context, and makes the font objects it uses. Bytes
// are decoded to UTF-32 first, and the font engine then gives one advance per character; the same
// advances serve for measuring, line breaking, alignment and underlines. DrawTextA strips
// prefixes, breaks the text into lines, then either reports the size or places each line and
// passes it to DrawRun, which TextOutA calls directly. The font engine is used under the GDI mutex
// throughout, so the helpers here expect their caller to hold it.
constexpr double kPi = 3.14159265358979323846;

/** The text colour blended into a pixel by coverage (0..255), alpha 0 as GDI writes it. */
uint32_t BlendText(uint32_t pixel, uint32_t text, uint32_t coverage)
{
    // Full coverage takes the text pixel unchanged, which spares the blend inside solid strokes.
    if (coverage >= 255)
    {
        return text;
    }
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        uint32_t t = (text >> shift) & 0xFF;
        uint32_t d = (pixel >> shift) & 0xFF;
        // Adding 127 rounds the division by 255 to the nearest value: black text over a channel of
        // 255 at coverage 128 gives (255 * 127 + 127) / 255 = 127.
        result |= ((t * coverage + d * (255 - coverage) + 127) / 255) << shift;
    }
    return result;
}

// Sum of the advances in [first, last). An end past the array is cut off, and an empty range gives
// 0.
int Width(const std::vector<int>& advances, size_t first, size_t last)
{
    int width = 0;
    for (size_t i = first; i < last && i < advances.size(); ++i)
    {
        width += advances[i];
    }
    return width;
}

/**
 * Draws one run of text with its cell's top-left corner at logical (x, y);
 * `underlined` holds indexes of characters to underline. The GDI mutex is
 * held.
 */
bool DrawRun(DeviceContext& dc, int x, int y, const char32_t* text, size_t length,
             const std::vector<size_t>& underlined)
{
    const LOGFONTA& font = dc.attributes.font->description;
    CFontEngine& engine = CFontEngine::Get();
    FontMetrics metrics;
    std::vector<int> advances;
    // The only failure reported. Having no surface or nothing visible to draw on still counts as
    // success below.
    if (!engine.Metrics(font, &metrics) || !engine.Advances(font, text, length, &advances))
    {
        return false;
    }
    Bitmap* surface = dc.Surface();
    if (surface == nullptr)
    {
        return true;
    }
    int64_t sx = x;
    int64_t sy = y;
    ToSurface(dc, &sx, &sy);
    // Escapement is in tenths of a degree, so 3600 is a full turn and counts as unrotated.
    const bool rotated = font.lfEscapement % 3600 != 0;
    const double angle = font.lfEscapement / 10.0 * kPi / 180.0;
    const int width = Width(advances, 0, advances.size());
    const uint32_t textPixel = PixelOf(dc.attributes.textColour);
    // The background must be filled before the glyphs, because their edges are blended with the
    // pixels already there. Rotated text gets no background.
    if (dc.attributes.backgroundMode == OPAQUE && !rotated)
    {
        FillSurface(dc, ClampedRect(sx, sy, sx + width, sy + metrics.height),
                    PixelOf(dc.attributes.backgroundColour));
    }
    // The baseline lies one ascent below the reference point, turned with the text.
    const double baseX = static_cast<double>(sx) + (rotated ? metrics.ascent * std::sin(angle) : 0.0);
    // At an escapement of 900 the sine is 1 and the cosine 0, so the baseline starts one ascent to
    // the right of the reference point and level with it.
    const double baseY =
        static_cast<double>(sy) + (rotated ? metrics.ascent * std::cos(angle) : metrics.ascent);
    // Keeps the conversion to 64ths below within range: 1e15 * 64 still fits in an int64_t.
    if (!std::isfinite(baseX) || !std::isfinite(baseY) || std::fabs(baseX) > 1e15 || std::fabs(baseY) > 1e15)
    {
        return true;
    }
    const std::vector<RECT>& clip = dc.SurfaceClip();
    if (clip.empty())
    {
        return true;
    }
    // The bounding box turns away most far-off pixels cheaply before the search through the clip's
    // rectangles. It also guarantees that the coordinates fit in an int when they are narrowed.
    const RECT box = BoundsOf(clip);
    auto sink = [&](int64_t px, int64_t py, uint32_t coverage)
    {
        if (px < box.left || px >= box.right || py < box.top || py >= box.bottom || !InClip(clip, px, py))
        {
            return;
        }
        const int ix = static_cast<int>(px);
        const int iy = static_cast<int>(py);
        surface->Write(ix, iy, BlendText(surface->Read(ix, iy), textPixel, coverage));
        // Release presents only the touched rectangle of a window DC, so each pixel written has to
        // be recorded.
        Touch(dc, RECT{ix, iy, ix + 1, iy + 1});
    };
    int64_t endX = 0;
    int64_t endY = 0;
    // The baseline position goes to the engine in 64ths of a pixel, so 10.5 is passed as 672.
    engine.Render(font, text, length, static_cast<int64_t>(std::llround(baseX * 64.0)),
                  static_cast<int64_t>(std::llround(baseY * 64.0)), sink, &endX, &endY);
    // Underlines and strikeouts are filled as upright rectangles, so rotated text goes without
    // them.
    if (rotated)
    {
        return true;
    }
    const int64_t baseline = sy + metrics.ascent;
    auto line = [&](int64_t left, int64_t right, int64_t top, int thickness)
    { FillSurface(dc, ClampedRect(left, top, right, top + thickness), textPixel); };
    if (font.lfUnderline != 0)
    {
        line(sx, sx + width, baseline + metrics.underlinePosition, metrics.underlineThickness);
    }
    if (font.lfStrikeOut != 0)
    {
        // Three tenths of the ascent above the baseline: with an ascent of 20 the line's top is 6
        // pixels up.
        line(sx, sx + width, baseline - metrics.ascent * 3 / 10, metrics.underlineThickness);
    }
    for (size_t index : underlined)
    {
        if (index < advances.size())
        {
            // The mark spans exactly one character's advance, starting after the advances of the
            // characters before it.
            int64_t left = sx + Width(advances, 0, index);
            line(left, left + advances[index], baseline + metrics.underlinePosition,
                 metrics.underlineThickness);
        }
    }
    return true;
}

/** The text without its "&" prefixes, and the indexes (in the result) of the characters to underline. */
std::u32string StripPrefixes(const std::u32string& text, std::vector<size_t>* underlined)
{
    std::u32string shown;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != U'&')
        {
            shown += text[i];
            continue;
        }
        // A doubled "&" stands for a literal one and marks nothing: "A&&B" is shown as "A&B".
        if (i + 1 < text.size() && text[i + 1] == U'&')
        {
            shown += U'&';
            ++i;
            continue;
        }
        if (i + 1 < text.size())
        {
            // The marked character has not been appended yet, so the current length is its index:
            // "Save &As" becomes "Save As" with index 5. A lone "&" at the end of the text is
            // dropped.
            underlined->push_back(shown.size());
        }
    }
    return shown;
}

// A half-open range [first, last) of characters in the shown text, with the sum of their advances
// in pixels.
struct Line
{
    size_t first;
    size_t last;
    int width;
};

/** Where a line that is too wide breaks: after the last space that fits, else as DT_EDITCONTROL or the first
 * space says. */
size_t BreakPoint(const std::u32string& shown, const std::vector<int>& advances, size_t lineStart, size_t end,
                  int available, UINT format)
{
    // The last space whose text before it fits; a lone long word keeps its line.
    size_t fit = std::u32string::npos;
    int widthBefore = 0;
    // The width is tested before each character, so a space counts as fitting when the text before
    // it does, even if the space itself overhangs. With advances of 10 and 35 available, "ab cd"
    // stops after "c" and yields index 2.
    for (size_t i = lineStart; i < end && widthBefore <= available; ++i)
    {
        if (shown[i] == U' ')
        {
            fit = i;
        }
        widthBefore += advances[i];
    }
    if (fit == std::u32string::npos && (format & DT_EDITCONTROL) != 0)
    {
        // Like an edit control: a word wider than the line breaks where it stops fitting,
        // one character a line at the least.
        fit = lineStart + 1;
        // With advances of 10 and 35 available, "abcdef" breaks at index 3. Starting one past the
        // line's first character guarantees progress even when that character alone is too wide.
        for (int width = advances[lineStart]; fit < end && width + advances[fit] <= available; ++fit)
        {
            width += advances[fit];
        }
    }
    if (fit == std::u32string::npos)
    {
        // No space fits and words may not be split, so the long word overhangs and the line ends
        // at the next space or at the paragraph's end.
        fit = shown.find(U' ', lineStart);
        fit = fit == std::u32string::npos || fit > end ? end : fit;
    }
    return fit;
}

/** The text between `start` and `end` (one paragraph) as lines no wider than `available` where spaces allow.
 */
void WrapParagraph(const std::u32string& shown, const std::vector<int>& advances, size_t start, size_t end,
                   int available, UINT format, std::vector<Line>* lines)
{
    size_t lineStart = start;
    while (true)
    {
        size_t fit = end;
        if (Width(advances, lineStart, end) > available)
        {
            fit = BreakPoint(shown, advances, lineStart, end, available, format);
        }
        lines->push_back(Line{lineStart, fit, Width(advances, lineStart, fit)});
        if (fit >= end)
        {
            break;
        }
        lineStart = fit;
        // The spaces at a break belong to neither line. Skipping them also keeps the loop moving:
        // a line starting with a space could be broken at that same space again and again.
        while (lineStart < end && shown[lineStart] == U' ')
        {
            ++lineStart;
        }
        // Spaces that end the paragraph do not produce an extra empty line.
        if (lineStart >= end)
        {
            break;
        }
    }
}

/**
 * Lines: one for DT_SINGLELINE, else at line breaks and, with DT_WORDBREAK, at spaces before the right
 * edge.
 */
std::vector<Line> BreakLines(const std::u32string& shown, const std::vector<int>& advances, int available,
                             UINT format)
{
    const bool single = (format & DT_SINGLELINE) != 0;
    std::vector<Line> lines;
    size_t start = 0;
    // The comparison includes the end of the text, so empty text gives one empty line and "a\n"
    // gives two lines, the second empty. Both count towards the height.
    while (start <= shown.size())
    {
        size_t end = single ? shown.size() : shown.find_first_of(U"\r\n", start);
        if (end == std::u32string::npos)
        {
            end = shown.size();
        }
        if ((format & DT_WORDBREAK) != 0 && !single)
        {
            WrapParagraph(shown, advances, start, end, available, format, &lines);
        }
        else
        {
            lines.push_back(Line{start, end, Width(advances, start, end)});
        }
        if (end >= shown.size())
        {
            break;
        }
        // "\r\n" is a single break, while a lone "\r" or "\n" also ends a line: "a\r\nb" continues
        // at index 3.
        start = end + (shown.compare(end, 2, U"\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

/** The top of the first line: single lines centre or sit at the bottom as the format asks. */
int TextTop(const RECT& rect, UINT format, int lineHeight)
{
    const bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER) != 0)
    {
        // A rectangle from 0 to 50 with a line height of 20 gives 15. The sum is made in 64 bits
        // so that large coordinates do not overflow.
        return static_cast<int>((int64_t{rect.top} + rect.bottom - lineHeight) / 2);
    }
    if (single && (format & DT_BOTTOM) != 0)
    {
        return rect.bottom - lineHeight;
    }
    // Text not marked DT_SINGLELINE starts at the top, whatever vertical alignment was asked for.
    return rect.top;
}

/** The lines, each aligned as the format asks, with the underlines of their prefixed characters. */
void DrawLines(DeviceContext& dc, const std::u32string& shown, const std::vector<Line>& lines,
               const std::vector<size_t>& underlined, const RECT& rect, UINT format, int top, int lineHeight)
{
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const Line& line = lines[n];
        int x = rect.left;
        if ((format & DT_CENTER) != 0)
        {
            x = static_cast<int>((int64_t{rect.left} + rect.right - line.width) / 2);
        }
        else if ((format & DT_RIGHT) != 0)
        {
            x = rect.right - line.width;
        }
        std::vector<size_t> marks;
        for (size_t index : underlined)
        {
            if (index >= line.first && index < line.last)
            {
                // DrawRun sees only this line's characters, so the index is made relative to its
                // start: character 8 of a line starting at 6 becomes 2.
                marks.push_back(index - line.first);
            }
        }
        DrawRun(dc, x, top + static_cast<int>(n) * lineHeight, shown.data() + line.first,
                line.last - line.first, marks);
    }
}

/** Narrows a DC's clip to a rectangle (logical coordinates) for a scope. */
class CClipToRect
{
public:
    // The old clip is saved in the initializer list, before the body changes it. The rectangle is
    // shifted by the DC's origin to match the coordinates the clip is kept in. A DC without a clip
    // takes the rectangle alone; otherwise the new clip is the overlap, so drawing never reaches
    // further than before.
    CClipToRect(DeviceContext& dc, const RECT& rect)
        : m_dc(dc), m_hadClip(dc.attributes.hasClip), m_previous(dc.attributes.clip)
    {
        const POINT origin = dc.attributes.origin;
        RECT device = ClampedRect(int64_t{rect.left} + origin.x, int64_t{rect.top} + origin.y,
                                  int64_t{rect.right} + origin.x, int64_t{rect.bottom} + origin.y);
        dc.attributes.clip = m_hadClip ? IntersectList(m_previous, device) : std::vector<RECT>{device};
        dc.attributes.hasClip = true;
        dc.ClipChanged();
    }
    // Puts back the flag as well as the rectangles, so a DC that had no clip is again without one.
    // The DC must outlive this object.
    ~CClipToRect()
    {
        m_dc.attributes.clip = m_previous;
        m_dc.attributes.hasClip = m_hadClip;
        m_dc.ClipChanged();
    }
    // A copy would restore the saved clip a second time, possibly over a later change.
    CClipToRect(const CClipToRect&) = delete;
    CClipToRect& operator=(const CClipToRect&) = delete;

private:
    DeviceContext& m_dc;
    bool m_hadClip;
    std::vector<RECT> m_previous;
};

} // namespace

HFONT CreateFontIndirectA(const LOGFONTA* description)
{
    if (description == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->description = *description;
    // The caller's face name may fill the whole array without a terminator; the stored copy is
    // always terminated.
    font->description.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(AddObject(std::move(font)));
}

// The length is a count of bytes, and a negative one is refused rather than read as "up to the
// terminator" as in DrawTextA. Null text is accepted only with length 0.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || length < 0 || (text == nullptr && length > 0))
    {
        return FALSE;
    }
    const std::u32string characters = DecodeText(text, static_cast<size_t>(length));
    return DrawRun(*dc, x, y, characters.data(), characters.size(), {}) ? TRUE : FALSE;
}

// Measures the text as a single run: line breaks and "&" get no special treatment. The height is
// the font's line height and does not depend on the text.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0))
    {
        return FALSE;
    }
    const LOGFONTA& font = dc->attributes.font->description;
    const std::u32string characters = DecodeText(text, static_cast<size_t>(length));
    FontMetrics metrics;
    std::vector<int> advances;
    if (!CFontEngine::Get().Metrics(font, &metrics) ||
        !CFontEngine::Get().Advances(font, characters.data(), characters.size(), &advances))
    {
        return FALSE;
    }
    size->cx = Width(advances, 0, advances.size());
    size->cy = metrics.height;
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || text == nullptr || rect == nullptr)
    {
        return 0;
    }
    const std::u32string raw = DecodeText(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    std::vector<size_t> underlined;
    // Prefixes go before measuring, so that the advances, line ranges and underline indexes all
    // refer to the same characters.
    const std::u32string shown = (format & DT_NOPREFIX) != 0 ? raw : StripPrefixes(raw, &underlined);
    const LOGFONTA& font = dc->attributes.font->description;
    FontMetrics metrics;
    std::vector<int> advances;
    if (!CFontEngine::Get().Metrics(font, &metrics) ||
        !CFontEngine::Get().Advances(font, shown.data(), shown.size(), &advances))
    {
        return 0;
    }
    // The rectangle's width matters here only for DT_WORDBREAK; without it lines may run past the
    // right edge.
    const std::vector<Line> lines = BreakLines(shown, advances, rect->right - rect->left, format);

    const int lineHeight = metrics.height;
    const int total = lineHeight * static_cast<int>(lines.size());
    if ((format & DT_CALCRECT) != 0)
    {
        int widest = 0;
        for (const Line& line : lines)
        {
            widest = std::max(widest, line.width);
        }
        // Left and top stay fixed and nothing is drawn. Lines of 30 and 50 pixels at height 16
        // turn a rectangle at (5, 10) into one ending at (55, 42).
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    const int top = TextTop(*rect, format, lineHeight);
    // Clip to the rectangle for the duration of the call, unless DT_NOCLIP.
    if ((format & DT_NOCLIP) == 0)
    {
        // The guard lives only for this block, so the DC has its own clip back before the function
        // returns.
        CClipToRect clip(*dc, *rect);
        DrawLines(*dc, shown, lines, underlined, *rect, format, top, lineHeight);
    }
    else
    {
        DrawLines(*dc, shown, lines, underlined, *rect, format, top, lineHeight);
    }
    return total;
}

// Only private fonts are supported, so a call without FR_PRIVATE fails before the engine is asked.
int AddFontResourceExA(LPCSTR path, DWORD flags, LPVOID)
{
    if (path == nullptr || (flags & FR_PRIVATE) == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    GdiLock lock(GdiMutex());
    return CFontEngine::Get().AddPrivateFile(path);
}

BOOL RemoveFontResourceExA(LPCSTR path, DWORD flags, LPVOID)
{
    if (path == nullptr || (flags & FR_PRIVATE) == 0)
    {
        return FALSE;
    }
    // Drawing and measuring use the engine under this same lock, so a font file is not removed in
    // the middle of a text call.
    GdiLock lock(GdiMutex());
    return CFontEngine::Get().RemovePrivateFile(path) ? TRUE : FALSE;
}
