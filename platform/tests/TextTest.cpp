/*
 * Checks how the GDI layer measures, decodes, lays out and draws text, and how it finds fonts.
 * Each test works on a TextSurface, a white bitmap with a font selected, and many compare its ink
 * box or pixels with extents measured on the same surface, so that expectations follow the font
 * and not fixed widths. The picture tests pass a captured bitmap to ExpectGolden, which compares
 * it with a stored PNG or, when the environment asks for it, rewrites that PNG.
 */
#include "GdiTestHelpers.h"
#include "platform/Windows.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const std::string kDataDir = PLATFORM_TEST_DATA_DIR;

/** A white 32-bit memory surface with black text in a DejaVu font of the given height. */
class TextSurface
{
public:
    // The bitmap is selected before the background is filled, and the font and colours are set
    // last, so a surface is ready to draw on once constructed. The default quality has no grey
    // edges, which keeps ink boxes sharp.
    TextSurface(int width, int height, LONG fontHeight = -14, BYTE quality = NONANTIALIASED_QUALITY,
                LONG escapement = 0, const char* face = "MS Shell Dlg")
        : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        // A positive height makes the bitmap bottom-up: the first row in memory is the lowest in
        // the picture, and Ink has to allow for that.
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_previousBitmap = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        // A new bitmap section starts out as zeros, which is black, and black text would not show
        // on it.
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LOGFONTA description{};
        // A negative height asks for the size of the characters themselves, a positive one for the
        // whole line cell.
        description.lfHeight = fontHeight;
        // Angles are in tenths of a degree. Both fields get the same value, so the glyphs turn
        // together with their line.
        description.lfEscapement = escapement;
        description.lfOrientation = escapement;
        description.lfWeight = FW_NORMAL;
        description.lfCharSet = DEFAULT_CHARSET;
        description.lfQuality = quality;
        // Copying at most LF_FACESIZE - 1 characters into the zeroed structure leaves a terminator
        // even after a long name.
        std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
        m_font = CreateFontIndirectA(&description);
        m_previousFont = SelectObject(m_dc, m_font);
        // Without the opaque background box, text changes glyph pixels and nothing around them.
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, RGB(0, 0, 0));
    }
    ~TextSurface()
    {
        // The original objects go back first, because GDI does not delete a font or bitmap that is
        // still selected.
        SelectObject(m_dc, m_previousFont);
        SelectObject(m_dc, m_previousBitmap);
        DeleteDC(m_dc);
        DeleteObject(m_font);
        DeleteObject(m_bitmap);
    }
    // A copy would delete the same handles a second time.
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    SIZE Extent(const char* text) const
    {
        SIZE size{};
        GetTextExtentPoint32A(m_dc, text, static_cast<int>(std::strlen(text)), &size);
        return size;
    }
    /** The bounding box of every pixel that is not white; empty when there is none. */
    RECT Ink() const
    {
        // The box starts inside out, so the first ink pixel sets all four sides. Without ink,
        // right and bottom stay 0, which a caller can test. Right and bottom are exclusive: a lone
        // pixel at x = 5 gives left 5 and right 6.
        RECT box{m_width, m_height, 0, 0};
        const auto* words = static_cast<const uint32_t*>(m_bits);
        for (int y = 0; y < m_height; ++y)
        {
            for (int x = 0; x < m_width; ++x)
            {
                // Row y of the picture is row m_height - 1 - y in memory; at height 100 the top
                // row is the last one, 99. The mask drops the top byte, which is not part of the
                // colour.
                if ((words[static_cast<size_t>(m_height - 1 - y) * m_width + x] & 0xFFFFFF) != 0xFFFFFF)
                {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
    std::vector<uint32_t> Pixels() const { return headless::CaptureBitmap(m_bitmap).pixels; }

private:
    int m_width;
    int m_height;
    // Points into the bitmap's own memory and is valid until m_bitmap is deleted.
    void* m_bits = nullptr;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
    HGDIOBJ m_previousFont = nullptr;
};

// Takes the rectangle by value, so the caller's stays unchanged. A size calculated with
// DT_CALCRECT would be lost here, which is why such tests call DrawTextA directly.
int Draw(HDC dc, const char* text, RECT rect, UINT format)
{
    return DrawTextA(dc, text, -1, &rect, format);
}

TEST(TextTest, TheExtentIsTheSumOfTheGlyphAdvances)
{
    TextSurface surface(10, 10);
    // The two high bytes form no UTF-8 sequence, so each byte is one character and the text can be
    // measured byte by byte. The ampersand counts as a normal character, since prefixes matter to
    // DrawTextA and not to this measurement.
    const char* text = "Gain 12 dB \xB5s \x80 &";
    const SIZE whole = surface.Extent(text);
    LONG sum = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        const char single[2] = {*c, '\0'};
        SIZE one = surface.Extent(single);
        EXPECT_GT(one.cx, 0) << "character " << int{static_cast<unsigned char>(*c)};
        EXPECT_EQ(one.cy, whole.cy);
        sum += one.cx;
    }
    // Exact equality means that no kerning is applied between neighbours.
    EXPECT_EQ(whole.cx, sum);
    EXPECT_GE(whole.cy, 14);
    EXPECT_LE(whole.cy, 20);
    // Starts at 1, so that a zero must have been written by the call.
    SIZE empty{1, 1};
    EXPECT_TRUE(GetTextExtentPoint32A(surface.dc(), "", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
}

TEST(TextTest, TextIsUtf8AndABytePastAWellFormedSequenceIsWindows1252)
{
    // Each text measures and draws exactly as its characters written one byte each (Windows-1252).
    struct Case
    {
        const char* text;
        const char* asWindows1252;
    };
    // In the first rows a sequence of two or three bytes shrinks to one: C2 B5 becomes B5, and E2
    // 82 AC, the euro sign, becomes 80. A byte E9 without continuation bytes stays as it is.
    const Case cases[] = {
        {"20 \xC2\xB5s", "20 \xB5s"},
        {"Preset \xC3\xA9t\xC3\xA9", "Preset \xE9t\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"Preset \xE9", "Preset \xE9"},
        // Not well-formed, so every byte is its own character: a lead without its continuation, an
        // overlong form, a surrogate, a stray continuation byte.
        {"\xC3(", "\xC3("},
        {"\xC0\xAF", "\xC0\xAF"},
        {"\xED\xA0\x80", "\xED\xA0\x80"},
        {"\xA9\xC3\xA9", "\xA9\xE9"},
    };
    for (const Case& c : cases)
    {
        // Both surfaces have the same size, font and position, so a difference in pixels can come
        // from the decoding alone.
        TextSurface utf8(120, 24, -14, ANTIALIASED_QUALITY);
        TextSurface single(120, 24, -14, ANTIALIASED_QUALITY);
        TextOutA(utf8.dc(), 2, 2, c.text, static_cast<int>(std::strlen(c.text)));
        TextOutA(single.dc(), 2, 2, c.asWindows1252, static_cast<int>(std::strlen(c.asWindows1252)));
        EXPECT_EQ(utf8.Extent(c.text).cx, single.Extent(c.asWindows1252).cx) << c.asWindows1252;
        EXPECT_EQ(utf8.Pixels(), single.Pixels()) << c.asWindows1252;
    }

    // "\xB5s" as UTF-8 is two characters wide, not three.
    TextSurface surface(10, 10);
    EXPECT_EQ(surface.Extent("\xC2\xB5s").cx, surface.Extent("\xC2\xB5").cx + surface.Extent("s").cx);
    // C3 82 is itself a valid sequence for one character, so the text on the right has three
    // characters against two.
    EXPECT_LT(surface.Extent("\xC2\xB5s").cx, surface.Extent("\xC3\x82\xC2\xB5s").cx);

    // Lines, prefixes and alignment count characters.
    RECT calc{0, 0, 0, 0};
    DrawTextA(surface.dc(), "&Pr\xC3\xA9set\n20 \xC2\xB5s", -1, &calc, DT_CALCRECT);
    // The ampersand adds no width, and the rectangle is as wide as the wider of the two lines.
    EXPECT_EQ(calc.right, std::max(surface.Extent("Pr\xE9set").cx, surface.Extent("20 \xB5s").cx));
    EXPECT_EQ(calc.bottom, 2 * surface.Extent("P").cy);
}

TEST(TextTest, DrawTextPlacesLinesInTheirBoxes)
{
    TextSurface surface(200, 100);
    const SIZE size = surface.Extent("Level");

    // The rectangle starts away from the origin, so the size has to be taken relative to its
    // corner.
    RECT calc{10, 20, 10, 20};
    EXPECT_EQ(DrawTextA(surface.dc(), "Level", -1, &calc, DT_CALCRECT | DT_SINGLELINE), size.cy);
    EXPECT_EQ(calc.right - calc.left, size.cx);
    EXPECT_EQ(calc.bottom - calc.top, size.cy);
    EXPECT_EQ(surface.Ink().right, 0) << "DT_CALCRECT draws nothing";

    // Word breaks: two lines of which the wider sets the width.
    const SIZE first = surface.Extent("one two");
    // Two pixels more than "one two" needs leave no room for the third word.
    RECT wrap{0, 0, first.cx + 2, 0};
    EXPECT_EQ(DrawTextA(surface.dc(), "one two three", -1, &wrap, DT_CALCRECT | DT_WORDBREAK), 2 * size.cy);
    EXPECT_EQ(wrap.right, std::max(first.cx, surface.Extent("three").cx));
    EXPECT_EQ(wrap.bottom, 2 * size.cy);
    RECT lines{0, 0, 0, 0};
    // A line feed alone and a carriage return with line feed each end one line, so the text has
    // three.
    EXPECT_EQ(DrawTextA(surface.dc(), "a\nb\r\nc", -1, &lines, DT_CALCRECT), 3 * size.cy);
    // A word wider than the line keeps its line, unless like an edit control it breaks where it stops
    // fitting.
    const SIZE word = surface.Extent("WWWWWWWWWWWW");
    const SIZE four = surface.Extent("WWWW");
    // Room for four letters and one pixel. Without DT_EDITCONTROL the twelve letters stay on one
    // line, and the rectangle grows to their width.
    RECT kept{0, 0, four.cx + 1, 0};
    EXPECT_EQ(DrawTextA(surface.dc(), "WWWWWWWWWWWW", -1, &kept, DT_CALCRECT | DT_WORDBREAK), size.cy);
    EXPECT_EQ(kept.right, word.cx);
    // The same width with DT_EDITCONTROL: the twelve letters break into four, four and four, and
    // "ab" goes to a fourth line.
    RECT broken{0, 0, four.cx + 1, 0};
    EXPECT_EQ(
        DrawTextA(surface.dc(), "WWWWWWWWWWWW ab", -1, &broken, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL),
        4 * size.cy);
    EXPECT_EQ(broken.right, four.cx);

    // Centred both ways in a single line.
    Draw(surface.dc(), "Level", RECT{0, 0, 200, 100}, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    RECT ink = surface.Ink();
    // The line's cell is centred, not its ink, so the ink is first required to lie within that
    // cell.
    const int left = (200 - size.cx) / 2;
    const int top = (100 - size.cy) / 2;
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + size.cx);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + size.cy);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100.0, 2.0);
    // The vertical tolerance is wider because "Level" has tall letters but none that reach below
    // the baseline, so its ink sits off the middle of the cell.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50.0, 4.0);
}

TEST(TextTest, DrawTextAlignsRightAndWrapsLinesDownward)
{
    TextSurface right(200, 60);
    const SIZE size = right.Extent("Pan");
    // The right edge of 150 lies well inside the 200 pixel surface, so text aligned to the surface
    // instead of the rectangle would be noticed.
    Draw(right.dc(), "Pan", RECT{0, 10, 150, 60}, DT_RIGHT);
    RECT ink = right.Ink();
    EXPECT_GE(ink.left, 150 - size.cx);
    EXPECT_LE(ink.right, 150);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + size.cy);

    TextSurface wrapped(200, 60);
    const SIZE word = wrapped.Extent("Release");
    // Wide enough for one word and three pixels, so the second word has to wrap.
    Draw(wrapped.dc(), "Release Release", RECT{0, 0, word.cx + 3, 60}, DT_WORDBREAK);
    ink = wrapped.Ink();
    EXPECT_LE(ink.right, word.cx + 3);
    EXPECT_GT(ink.bottom, size.cy) << "the second word went to the second line";
    EXPECT_LE(ink.bottom, 2 * size.cy);

    TextSurface clipped(200, 60);
    // The word is wider than 10 pixels, and without DT_NOCLIP the rest must be cut off.
    Draw(clipped.dc(), "Release", RECT{0, 0, 10, 60}, DT_SINGLELINE);
    EXPECT_LE(clipped.Ink().right, 10) << "drawing stays inside the rectangle";
}

TEST(TextTest, PrefixesBecomeUnderlinesAndDoubleAmpersandsOneAmpersand)
{
    TextSurface doubled(120, 30);
    TextSurface literal(120, 30);
    Draw(doubled.dc(), "R&&D", RECT{0, 0, 120, 30}, DT_SINGLELINE);
    // DT_NOPREFIX leaves the ampersand alone, which gives the picture that the doubled one must
    // match.
    Draw(literal.dc(), "R&D", RECT{0, 0, 120, 30}, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(doubled.Pixels(), literal.Pixels());

    TextSurface prefixed(120, 30);
    TextSurface plain(120, 30);
    Draw(prefixed.dc(), "&File", RECT{0, 0, 120, 30}, DT_SINGLELINE);
    Draw(plain.dc(), "File", RECT{0, 0, 120, 30}, DT_SINGLELINE);
    RECT calc{0, 0, 0, 0};
    DrawTextA(prefixed.dc(), "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // The measured width leaves out the ampersand, as the drawn text does.
    EXPECT_EQ(calc.right, prefixed.Extent("File").cx);
    // The only difference is a line under the "F", below the baseline.
    const std::vector<uint32_t> a = prefixed.Pixels();
    const std::vector<uint32_t> b = plain.Pixels();
    const int f = prefixed.Extent("F").cx;
    int differences = 0;
    for (int y = 0; y < 30; ++y)
    {
        for (int x = 0; x < 120; ++x)
        {
            if (a[static_cast<size_t>(y) * 120 + x] != b[static_cast<size_t>(y) * 120 + x])
            {
                ++differences;
                EXPECT_LT(x, f);
                EXPECT_GT(y, 10);
            }
        }
    }
    // The differing pixels must number at least the advance of "F" less one, so a few stray dots
    // would not pass as an underline.
    EXPECT_GE(differences, f - 1);
}

TEST(TextTest, TextTurnedByNinetyDegreesCoversTheTurnedBox)
{
    TextSurface upright(200, 200, -16, ANTIALIASED_QUALITY);
    const SIZE size = upright.Extent("Frequency");
    // 900 tenths of a degree turn the text by 90 degrees.
    TextSurface turned(200, 200, -16, ANTIALIASED_QUALITY, 900);
    // Drawn upward from its reference point: the box is {x, y - cx, x + cy, y}.
    TextOutA(turned.dc(), 50, 180, "Frequency", 9);
    // With the reference point at (50, 180) the text should cover x from 50 to 50 + cy and y from
    // 180 - cx to 180. One pixel more on each side is allowed for smoothed edges.
    RECT ink = turned.Ink();
    EXPECT_GE(ink.left, 50 - 1);
    EXPECT_LE(ink.right, 50 + size.cy + 1);
    EXPECT_GE(ink.top, 180 - size.cx - 1);
    EXPECT_LE(ink.bottom, 180 + 1);
    // Four pixels are allowed for the empty space that the first and last glyph have at their
    // ends.
    EXPECT_GE(ink.bottom - ink.top, size.cx - 4) << "the text runs along the whole turned length";
    SIZE measured{};
    GetTextExtentPoint32A(turned.dc(), "Frequency", 9, &measured);
    EXPECT_EQ(measured.cx, size.cx) << "extents are measured unturned";
}

/** A font file whose family name no installed font has, under a file name that says nothing of it. */
std::string MakePrivateFontFile()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "DejaVu Sans Mono";
    // Both names have 16 characters. The replacement has to keep that length, or the offsets and
    // lengths stored in the font file would no longer fit.
    const std::string to = "Platform TestMon";
    std::string from16;
    std::string to16;
    // Font files also store names as big-endian UTF-16, where a zero byte precedes each of these
    // letters, so a second pair is built in that form.
    for (size_t i = 0; i < from.size(); ++i)
    {
        from16 += '\0';
        from16 += from[i];
        to16 += '\0';
        to16 += to[i];
    }
    for (const auto& pair : {std::make_pair(from, to), std::make_pair(from16, to16)})
    {
        // Replaces every occurrence. The search can go on one byte further because the new name
        // does not contain the old one.
        for (size_t at = bytes.find(pair.first); at != std::string::npos; at = bytes.find(pair.first, at + 1))
        {
            bytes.replace(at, pair.first.size(), pair.second);
        }
    }
    // The process id keeps test processes that run at the same time from writing the same file.
    const std::string path = ::testing::TempDir() + "skin-font-" + std::to_string(getpid()) + ".bin";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(TextTest, APrivateFontIsSelectableByItsFamilyUntilRemoved)
{
    const std::string path = MakePrivateFontFile();
    // The font is created before its file is added. The checks below therefore also require that a
    // font already selected follows later changes to the set of private fonts.
    TextSurface surface(10, 10, -14, ANTIALIASED_QUALITY, 0, "Platform TestMon");
    // Four narrow and four wide letters have equal width in a monospaced face alone. The lambda
    // measures again on each call, so it shows the face in use at that moment.
    auto monospaced = [&] { return surface.Extent("iiii").cx == surface.Extent("MMMM").cx; };
    EXPECT_FALSE(monospaced()) << "before it is added the name falls back to a proportional face";
    EXPECT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_TRUE(monospaced());
    EXPECT_TRUE(RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr));
    EXPECT_FALSE(monospaced());
    // The first removal took the font away, so a second one has nothing to remove and fails.
    EXPECT_FALSE(RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr));
    EXPECT_EQ(AddFontResourceExA((path + ".missing").c_str(), FR_PRIVATE, nullptr), 0);
    std::remove(path.c_str());
}

/**
 * Compares pixels with a committed PNG. With PLATFORM_UPDATE_GOLDEN set in
 * the environment the PNG is rewritten instead (and must then be reviewed).
 */
void ExpectGolden(const headless::Image& image, const std::string& name, int tolerance, double meanTolerance)
{
    const std::string path = kDataDir + "/" + name;
    // The variable's presence decides, not its value. Nothing is compared in this mode.
    if (std::getenv("PLATFORM_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(headless::WritePng(image, path));
        return;
    }
    headless::Image golden;
    ASSERT_TRUE(headless::ReadPng(path, &golden)) << path;
    // The sizes have to agree before the loop, which reads both pixel arrays with one index.
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < golden.pixels.size(); ++i)
    {
        // Compares the three colour bytes and ignores the top one.
        for (int shift : {0, 8, 16})
        {
            int difference = std::abs(static_cast<int>((golden.pixels[i] >> shift) & 0xFF) -
                                      static_cast<int>((image.pixels[i] >> shift) & 0xFF));
            worst = std::max(worst, difference);
            total += difference;
        }
    }
    // Two limits work together: one for the worst single channel, one for the average. A 300 by 70
    // image has 63000 channel values, so a mean of 0.5 allows a total difference of 31500, and a
    // few strong differences pass while a broad shift does not.
    EXPECT_LE(worst, tolerance) << name;
    EXPECT_LE(total / (3.0 * golden.pixels.size()), meanTolerance) << name;
}

// Draws the same line in three sizes. Both the exact and the tolerant picture test use it, with
// the quality as the one thing that differs between them.
void DrawSamples(HDC dc, BYTE quality)
{
    int y = 4;
    for (LONG height : {-11, -16, -24})
    {
        LOGFONTA description{};
        description.lfHeight = height;
        description.lfWeight = FW_NORMAL;
        description.lfQuality = quality;
        std::strcpy(description.lfFaceName, "Tahoma");
        HFONT font = CreateFontIndirectA(&description);
        HGDIOBJ previous = SelectObject(dc, font);
        // 28 is the length of the text in bytes and has to change with it.
        TextOutA(dc, 4, y, "Gain -12.5 dB, 440 Hz, 20 \xB5s", 28);
        SIZE size{};
        GetTextExtentPoint32A(dc, "Gain", 4, &size);
        // The next line starts below the measured height of this one, so a change in font metrics
        // also moves the lines after it.
        y += size.cy + 2;
        SelectObject(dc, previous);
        DeleteObject(font);
    }
}

TEST(TextTest, NonAntialiasedTextMatchesItsGoldenImageExactly)
{
    TextSurface surface(300, 70);
    DrawSamples(surface.dc(), NONANTIALIASED_QUALITY);
    // Without antialiasing there are no grey levels that could vary, so both tolerances are zero.
    ExpectGolden(headless::CaptureBitmap(surface.bitmap()), "text-mono.png", 0, 0.0);
}

TEST(TextTest, Utf8TextMatchesItsGoldenImage)
{
    // A unit with the micro sign as the value formatter writes it, a program name with "é" in UTF-8 and one
    // with the byte 0xE9 alone: three lines that read "20 µs", "Préset é", "Préset é".
    TextSurface surface(120, 64, -14, ANTIALIASED_QUALITY);
    const char* lines[] = {"20 \xC2\xB5s", "Pr\xC3\xA9set \xC3\xA9", "Pr\xE9set \xE9"};
    int y = 2;
    for (const char* line : lines)
    {
        TextOutA(surface.dc(), 4, y, line, static_cast<int>(std::strlen(line)));
        // Lines start at 2, 22 and 42, which fits three of them into the 64 pixel surface.
        y += 20;
    }
    ExpectGolden(headless::CaptureBitmap(surface.bitmap()), "text-utf8.png", 48, 0.5);
}

TEST(TextTest, GreyscaleTextMatchesItsGoldenImageWithinATolerance)
{
    // Greyscale edges may move by a few levels between FreeType releases; shapes may not.
    TextSurface surface(300, 70);
    DrawSamples(surface.dc(), ANTIALIASED_QUALITY);
    // A channel may differ by up to 48 levels, but the mean limit of 0.5 keeps such differences
    // few.
    ExpectGolden(headless::CaptureBitmap(surface.bitmap()), "text-grey.png", 48, 0.5);
}

/** Fills, lines, blends and text in three sizes: the layer's test card, committed for people to look at. */
TEST(TextTest, TheTestCardMatchesItsSnapshot)
{
    TextSurface card(320, 200, -12, ANTIALIASED_QUALITY, 0, "DejaVu Sans");
    HDC dc = card.dc();
    const COLORREF colours[] = {RGB(220, 40, 40), RGB(40, 160, 60), RGB(40, 80, 220), RGB(240, 200, 40)};
    for (int i = 0; i < 4; ++i)
    {
        HBRUSH brush = NewBrush(colours[i]);
        // Squares of 35 pixels with gaps of 5: from 10 to 45, 50 to 85, 90 to 125 and 130 to 165.
        RECT rect{10 + 40 * i, 10, 45 + 40 * i, 45};
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i)
    {
        HPEN pen = NewPen(styles[i], 1, RGB(0, 0, 0));
        HGDIOBJ previous = SelectObject(dc, pen);
        MoveToEx(dc, 180, 12 + 8 * i, nullptr);
        LineTo(dc, 310, 12 + 8 * i);
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
    // A pen of 4 pixels drawn through sharp turns also brings the joins between segments into the
    // picture.
    HPEN wide = NewPen(PS_SOLID, 4, RGB(40, 80, 220));
    HGDIOBJ previous = SelectObject(dc, wide);
    POINT zigzag[] = {{180, 60}, {210, 90}, {240, 60}, {270, 90}, {300, 60}};
    Polyline(dc, zigzag, 5);
    SelectObject(dc, previous);
    DeleteObject(wide);

    // A premultiplied red ramp blended over the fills at three constant alphas.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 150, 10, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP ramp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int x = 0; x < 150; ++x)
    {
        // Runs from 0 at the left to 255 at x = 149, the last column.
        const uint32_t alpha = static_cast<uint32_t>(x * 255 / 149);
        for (int y = 0; y < 10; ++y)
        {
            // AlphaBlend expects colours already multiplied by their alpha, so full red at this
            // alpha has alpha itself as its red value. The rows are all alike, so the bitmap's row
            // order does not matter.
            static_cast<uint32_t*>(bits)[y * 150 + x] = (alpha << 24) | (alpha << 16);
        }
    }
    HDC rampDC = CreateCompatibleDC(dc);
    HGDIOBJ previousRamp = SelectObject(rampDC, ramp);
    int row = 0;
    for (BYTE constant : {BYTE{255}, BYTE{128}, BYTE{48}})
    {
        // Three strips start at y = 20, 30 and 40. The constant scales the alpha of each pixel: at
        // 128 the opaque right end covers the background by about half. The last strip ends at 50,
        // past the squares' edge at 45, and so blends over white too.
        AlphaBlend(dc, 10, 20 + 10 * row++, 150, 10, rampDC, 0, 0, 150, 10,
                   BLENDFUNCTION{AC_SRC_OVER, 0, constant, AC_SRC_ALPHA});
    }
    SelectObject(rampDC, previousRamp);
    DeleteDC(rampDC);
    DeleteObject(ramp);

    SetTextColor(dc, RGB(20, 20, 20));
    int y = 100;
    for (LONG height : {-11, -16, -24})
    {
        LOGFONTA description{};
        description.lfHeight = height;
        // The middle size is bold, so the card shows both weights.
        description.lfWeight = height == -16 ? FW_BOLD : FW_NORMAL;
        description.lfQuality = ANTIALIASED_QUALITY;
        std::strcpy(description.lfFaceName, "MS Shell Dlg");
        HFONT font = CreateFontIndirectA(&description);
        HGDIOBJ previousFont = SelectObject(dc, font);
        RECT line{10, y, 310, y + 40};
        // DrawTextA answers the height of the text, which places the next line. The single
        // ampersand underlines the "O".
        int used = DrawTextA(dc, "Drive 6.0 dB  \xB5  &Output", -1, &line, DT_SINGLELINE);
        y += used + 4;
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    ExpectGolden(headless::CaptureBitmap(card.bitmap()), "test-card.png", 48, 0.5);
}

} // namespace
