/*
 * Checks drawing contexts and the pens they create, mainly by reading pixels back after a few
 * known strokes. The context picks a pen class from the depth and memory of its selected bitmap,
 * and the expected values follow the weights and dash steps of the line code. Direct memory access
 * and GDI calls must give the same picture. Other tests cover text flags, clipping, origins,
 * blending and contexts built on a bare device context.
 */
#include "gui/draw/CGUIDrawContext.h"

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIPen.h"
#include "gui/testing/DrawingTestSupport.h"

#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

using namespace drawing_test;

namespace
{

// The top byte is set so that touched pixels can be told apart: blending clears it, and an
// untouched pixel still equals this value.
constexpr uint32_t kWhiteWithAlpha = 0xFFFFFFFF;
const SRGBColor kBlack{0, 0, 0};

/** The blend rule on one 8-bit component: c + floor((target − c) × w / 256). */
int Blend(int current, int target, int weight)
{
    // The shift rounds negative products down. From 255 to 0, weight 127 gives -32385 / 256,
    // rounded to -127, so 128 is left; weight 255 rounds to -255 and reaches black exactly.
    return current + (((target - current) * weight) >> 8);
}

TEST(CGUIDrawContext, TextFormatFlags)
{
    struct Case
    {
        uint8_t flags;
        int32_t vertical;
        int32_t horizontal;
        UINT expected;
    };
    // Bit 0 of the flags asks for a single line and bit 1 for word breaks. Vertical 1 and 2 mean
    // centre and bottom, horizontal 1 and 2 centre and right; other values such as 7 or -1 add no
    // flag, which leaves top and left, both zero.
    const Case cases[] = {
        {0, 1, 2, DT_RIGHT | DT_VCENTER},
        {1, 2, 1, DT_SINGLELINE | DT_BOTTOM | DT_CENTER},
        {2, 0, 0, DT_WORDBREAK},
        {3, 7, -1, DT_SINGLELINE | DT_WORDBREAK},
    };
    for (const Case& c : cases)
    {
        STextFormat format;
        format.flags = c.flags;
        format.vertical = c.vertical;
        format.horizontal = c.horizontal;
        EXPECT_EQ(format.ToDrawTextFlags(), c.expected);
    }
}

TEST(CGUIDrawContext, HorizontalFloatLineOnPixelRow)
{
    CGUIDIBSection bitmap(SGUISize{16, 12}, 32);
    Fill32(bitmap, kWhiteWithAlpha);
    auto context = ContextOf(bitmap);
    std::unique_ptr<IGUIFloatPen> pen(context->CreateFloatPen(kBlack, PS_SOLID));
    ASSERT_NE(dynamic_cast<CGUIAntiAliasedPen32*>(pen.get()), nullptr);
    // Both ends lie on pixel centres, so each end pixel is half covered: 255 * 0.5 is cut to
    // weight 127, which leaves 128 of white. Columns 3 to 9 between them are fully black. The line
    // has no fraction across, so the rows above and below get no weight.
    pen->DrawLine(SGUIFloatPoint{2.0f, 5.0f}, SGUIFloatPoint{10.0f, 5.0f});

    const uint32_t half = static_cast<uint32_t>(Blend(255, 0, 127));
    EXPECT_EQ(Pixel32(bitmap, 2, 5), half << 16 | half << 8 | half);
    EXPECT_EQ(Pixel32(bitmap, 10, 5), half << 16 | half << 8 | half);
    for (int x = 3; x <= 9; ++x)
    {
        EXPECT_EQ(Pixel32(bitmap, x, 5), 0x00000000u) << x;
    }
    EXPECT_EQ(Pixel32(bitmap, 1, 5), kWhiteWithAlpha);
    EXPECT_EQ(Pixel32(bitmap, 11, 5), kWhiteWithAlpha);
    EXPECT_EQ(Pixel32(bitmap, 5, 4), kWhiteWithAlpha);
    EXPECT_EQ(Pixel32(bitmap, 5, 6), kWhiteWithAlpha);
}

TEST(CGUIDrawContext, HalfRowLineSplitsWeightAndClearsTopByte)
{
    CGUIDIBSection bitmap(SGUISize{16, 12}, 32);
    Fill32(bitmap, kWhiteWithAlpha);
    auto context = ContextOf(bitmap);
    std::unique_ptr<IGUIFloatPen> pen(context->CreateFloatPen(kBlack, PS_SOLID));
    // At y = 5.5 the fraction 0.5 gives row 6 a weight of 127 and row 5 the remaining 255 - 127 =
    // 128. The two weights always add up to 255, hence the results 128 and 127.
    pen->DrawLine(SGUIFloatPoint{2.0f, 5.5f}, SGUIFloatPoint{12.0f, 5.5f});
    for (int x = 3; x <= 11; ++x)
    {
        const uint32_t lower = static_cast<uint32_t>(Blend(255, 0, 127));
        const uint32_t upper = static_cast<uint32_t>(Blend(255, 0, 128));
        EXPECT_EQ(Pixel32(bitmap, x, 6), lower << 16 | lower << 8 | lower) << x;
        EXPECT_EQ(Pixel32(bitmap, x, 5), upper << 16 | upper << 8 | upper) << x;
    }
    // Blending again darkens further: weights accumulate.
    const uint32_t before = Pixel32(bitmap, 5, 6);
    // The second pass starts from what the first left: in row 6, 128 becomes 128 - 64 = 64.
    pen->DrawLine(SGUIFloatPoint{2.0f, 5.5f}, SGUIFloatPoint{12.0f, 5.5f});
    EXPECT_LT(Pixel32(bitmap, 5, 6) & 0xFF, before & 0xFF);
    // Every touched pixel lost its alpha byte; untouched ones kept it.
    for (int y = 0; y < 12; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            const uint32_t p = Pixel32(bitmap, x, y);
            EXPECT_TRUE(p == kWhiteWithAlpha || (p >> 24) == 0) << x << "," << y;
        }
    }
}

TEST(CGUIDrawContext, FloatPolylineOfOnePointOrOutsideClipDrawsNothing)
{
    CGUIDIBSection bitmap(SGUISize{20, 20}, 32);
    Fill32(bitmap, kWhiteWithAlpha);
    auto context = ContextOf(bitmap);
    std::unique_ptr<IGUIFloatPen> pen(context->CreateFloatPen(kBlack, PS_SOLID));
    const SGUIFloatPoint one[] = {{3.0f, 3.0f}};
    // One point makes no segment, so there is nothing to draw.
    pen->DrawPolyline(one, 1);
    // Both ends lie left of the bitmap, so the line is rejected as a whole although its rows cross
    // the bitmap.
    pen->DrawLine(SGUIFloatPoint{-30.0f, -5.0f}, SGUIFloatPoint{-2.0f, 50.0f});
    // The clip is narrowed after the pen was made, so the pen has to follow the context's current
    // clip. The next line lies inside the bitmap, and only the clip keeps it away.
    context->SetClipRect(SGUIRect{0, 0, 5, 5});
    pen->DrawLine(SGUIFloatPoint{8.0f, 8.0f}, SGUIFloatPoint{18.0f, 15.0f});
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 20; ++x)
        {
            ASSERT_EQ(Pixel32(bitmap, x, y), kWhiteWithAlpha) << x << "," << y;
        }
    }
}

/** The same float drawing through the DIB memory and through GDI pixel calls gives the same pixels. */
TEST(CGUIDrawContext, DirectAndGdiPathsDrawIdenticalPixels)
{
    CGUIDIBSection dib(SGUISize{60, 40}, 32);
    CGUICompatibleBitmap ddb(nullptr, SGUISize{60, 40});
    ASSERT_EQ(ddb.GetBits(), nullptr);
    // The points mix shallow and steep legs, a level one running left, an upright one, fractional
    // ends and a last leg that leaves the bitmap on the left, so the different branches of the
    // line code are compared.
    const SGUIFloatPoint points[] = {{1.3f, 2.7f},   {20.2f, 35.1f}, {33.5f, 5.5f},   {58.9f, 20.0f},
                                     {40.0f, 20.0f}, {40.0f, 38.6f}, {10.0f, 30.25f}, {-5.0f, 12.0f}};
    const SRGBColor colours[] = {{200, 30, 90}, {0, 0, 0}};
    std::vector<uint32_t> results[2];
    const IGUIBitmap* bitmaps[2] = {&dib, &ddb};
    for (int i = 0; i < 2; ++i)
    {
        auto context = ContextOf(*bitmaps[i]);
        context->FillRect(SGUIRect{0, 0, 60, 40}, SRGBColor{250, 240, 230});
        // The origin moves after the fill, which therefore still covers the whole bitmap, while
        // the lines are shifted by (2, 1) on both paths.
        context->SetOrigin(SGUIPoint{2, 1});
        // The second colour goes over the same lines, so both paths must also agree when blending
        // onto pixels that are already mixed.
        for (const SRGBColor& colour : colours)
        {
            std::unique_ptr<IGUIFloatPen> pen(context->CreateFloatPen(colour, PS_SOLID));
            // Only the section has memory to write into; the compatible bitmap must get a pen of
            // another class, or both rounds would test the same path.
            EXPECT_EQ(dynamic_cast<CGUIAntiAliasedPenBase*>(pen.get()) != nullptr, i == 0);
            pen->DrawPolyline(points, 8);
            pen->DrawPoint(SGUIFloatPoint{30.5f, 30.5f});
        }
        results[i] = headless::CaptureBitmap(bitmaps[i]->GetHandle()).pixels;
    }
    ASSERT_EQ(results[0].size(), 60u * 40u);
    int differences = 0;
    for (size_t k = 0; k < results[0].size(); ++k)
    {
        differences += results[0][k] != results[1][k];
    }
    EXPECT_EQ(differences, 0);
    int drawn = 0;
    for (uint32_t p : results[0])
    {
        // 0xFAF0E6 is the fill colour 250, 240, 230. Counting the other pixels guards against two
        // blank bitmaps passing as equal.
        drawn += (p & 0xFFFFFF) != 0xFAF0E6;
    }
    EXPECT_GT(drawn, 100);
}

TEST(CGUIDrawContext, PenChoiceFollowsTheSelectedBitmap)
{
    CGUIDIBSection dib(SGUISize{8, 8}, 32);
    auto dibContext = ContextOf(dib);
    // With pixel memory even a styled integer pen is an anti-aliased one, in the class for its
    // depth; without it the context falls back to a GDI pen.
    std::unique_ptr<IGUIPen> dibPen(dibContext->CreatePen(kBlack, PS_DASH, SGUIPoint{1, 0}));
    EXPECT_NE(dynamic_cast<CGUIAntiAliasedPen32*>(dibPen.get()), nullptr);

    CGUIDIBSection dib24(SGUISize{8, 8}, 24);
    auto context24 = ContextOf(dib24);
    std::unique_ptr<IGUIPen> pen24(context24->CreatePen(kBlack, 0, SGUIPoint{1, 0}));
    EXPECT_NE(dynamic_cast<CGUIAntiAliasedPen24*>(pen24.get()), nullptr);

    CGUICompatibleBitmap ddb(nullptr, SGUISize{8, 8});
    auto ddbContext = ContextOf(ddb);
    std::unique_ptr<IGUIPen> ddbPen(ddbContext->CreatePen(kBlack, PS_DASH, SGUIPoint{1, 0}));
    EXPECT_EQ(dynamic_cast<CGUIAntiAliasedPenBase*>(ddbPen.get()), nullptr);
    EXPECT_NE(dynamic_cast<CGUIPen*>(ddbPen.get()), nullptr);
    // A context made from a bitmap object returns that very object, not a view of its handle.
    EXPECT_EQ(ddbContext->GetBitmap(), &ddb);
}

/** A pixel read through GDI as 'X' (drawn over) or '.' (white, as near as 16 and 8 bits keep it). */
char Drawn(IGUIDrawContext& context, int x, int y)
{
    // White reads back as 248 on 16 bits, so the limit of 200 still takes it for white. A half
    // covered end pixel of a black line is 128 and counts as drawn.
    const COLORREF pixel = GetPixel(context.GetHDC(), x, y);
    return GetRValue(pixel) > 200 && GetGValue(pixel) > 200 && GetBValue(pixel) > 200 ? '.' : 'X';
}

/** The row of a context as 'X' (drawn) and '.' (white). */
std::string RowOf(IGUIDrawContext& context, int y, int width)
{
    std::string row;
    for (int x = 0; x < width; ++x)
    {
        row += Drawn(context, x, y);
    }
    return row;
}

// Reads from the top down, so the first character is row 0.
std::string ColumnOf(IGUIDrawContext& context, int x, int height)
{
    std::string column;
    for (int y = 0; y < height; ++y)
    {
        column += Drawn(context, x, y);
    }
    return column;
}

TEST(CGUIDrawContext, DashedPensLeaveGapsOnEveryDepthAndOnlyTheOlderRuleKeepsTheWidth)
{
    // 18 pixels on and 6 off from the line's first point, whatever draws it: an integer pen under either
    // rule or an anti-aliased float pen, straight into a DIB section's memory or, on a bitmap without
    // pixel memory (0), through GDI.
    const std::string dashed = std::string(18, 'X') + std::string(6, '.') + std::string(16, 'X');
    for (const int depth : {32, 24, 16, 0})
    {
        for (const EIntegerPens rule : {EIntegerPens::AsRequested, EIntegerPens::OnePixel})
        {
            std::unique_ptr<IGUIBitmap> bitmap;
            if (depth != 0)
            {
                bitmap = std::make_unique<CGUIDIBSection>(SGUISize{40, 12}, depth);
            }
            else
            {
                // Depth 0 has no section to create; the compatible bitmap stands for the case
                // without pixel memory.
                bitmap = std::make_unique<CGUICompatibleBitmap>(nullptr, SGUISize{40, 12});
            }
            std::unique_ptr<IGUIDrawContext> context(ContextOf(*bitmap));
            static_cast<CGUIDrawContext&>(*context).SetIntegerPens(rule);
            context->FillRect(SGUIRect{0, 0, 40, 12}, SRGBColor{255, 255, 255});
            std::unique_ptr<IGUIPen> integer(context->CreatePen(kBlack, PS_DASH, SGUIPoint{1, 0}));
            integer->DrawLine(SGUIPoint{0, 2}, SGUIPoint{40, 2});
            std::unique_ptr<IGUIFloatPen> smooth(context->CreateFloatPen(kBlack, PS_DASH));
            smooth->DrawLine(SGUIFloatPoint{0.0f, 8.0f}, SGUIFloatPoint{40.0f, 8.0f});
            EXPECT_EQ(RowOf(*context, 2, 40), dashed) << depth << " bits, integer pen";
            EXPECT_EQ(RowOf(*context, 8, 40), dashed) << depth << " bits, float pen";
        }
    }

    // A dotted float polyline (3 on, 3 off) carries its pattern on round its corner and is drawn from its
    // first point whichever way a leg runs; the same line solid has no gap.
    CGUIDIBSection dotted(SGUISize{12, 12}, 32);
    std::unique_ptr<IGUIDrawContext> context(ContextOf(dotted));
    context->FillRect(SGUIRect{0, 0, 12, 12}, SRGBColor{255, 255, 255});
    // The first leg runs from right to left, so its pattern has to count from x = 10 downwards.
    const SGUIFloatPoint corner[] = {{10.0f, 2.0f}, {0.0f, 2.0f}, {0.0f, 11.0f}};
    std::unique_ptr<IGUIFloatPen> dots(context->CreateFloatPen(kBlack, PS_DOT));
    dots->DrawPolyline(corner, 3);
    // Steps 0 to 2 draw columns 10 to 8, 3 to 5 are off, 6 to 8 draw columns 4 to 2, and 9 and 10
    // are off.
    EXPECT_EQ(RowOf(*context, 2, 12), "..XXX...XXX.");
    // The first leg took 10 steps, so the second starts at 10 % 6 = 4, in a gap. Rows 2 and 3 use
    // up that gap, rows 4 to 6 are on, 7 to 9 off, and 10 and 11 on again.
    EXPECT_EQ(ColumnOf(*context, 0, 12), "....XXX...XX");
    context->FillRect(SGUIRect{0, 0, 12, 12}, SRGBColor{255, 255, 255});
    std::unique_ptr<IGUIFloatPen> solid(context->CreateFloatPen(kBlack, PS_SOLID));
    solid->DrawPolyline(corner, 3);
    EXPECT_EQ(RowOf(*context, 2, 12), "XXXXXXXXXXX.");

    // Two pixels wide on 24 bits.
    CGUIDIBSection bitmap24(SGUISize{12, 12}, 24);
    std::unique_ptr<IGUIDrawContext> context24(ContextOf(bitmap24));
    // Under this rule the requested width of 2 is kept, which the row read below shows as columns
    // 6 and 7.
    static_cast<CGUIDrawContext&>(*context24).SetIntegerPens(EIntegerPens::AsRequested);
    context24->FillRect(SGUIRect{0, 0, 12, 12}, SRGBColor{255, 255, 255});
    std::unique_ptr<IGUIPen> wide(context24->CreatePen(kBlack, PS_DOT, SGUIPoint{2, 0}));
    ASSERT_NE(dynamic_cast<CGUIAntiAliasedPen24*>(wide.get()), nullptr);
    wide->DrawLine(SGUIPoint{6, 0}, SGUIPoint{6, 12});
    EXPECT_EQ(RowOf(*context24, 5, 12), "......XX....");
    // A styled pen wider than a pixel draws solid, as GDI pens do; under the current rule it is one pixel
    // wide, and so dotted.
    EXPECT_EQ(ColumnOf(*context24, 6, 12), std::string(12, 'X'));
    static_cast<CGUIDrawContext&>(*context24).SetIntegerPens(EIntegerPens::OnePixel);
    // The wide line has to be wiped first, or its solid column would fill the gaps of the dotted
    // one.
    context24->FillRect(SGUIRect{0, 0, 12, 12}, SRGBColor{255, 255, 255});
    std::unique_ptr<IGUIPen> narrow(context24->CreatePen(kBlack, PS_DOT, SGUIPoint{2, 0}));
    narrow->DrawLine(SGUIPoint{6, 0}, SGUIPoint{6, 12});
    // Row 0 is read here because row 5, used for the wide pen, falls into a gap of the dots.
    EXPECT_EQ(RowOf(*context24, 0, 12), "......X.....");
    EXPECT_EQ(ColumnOf(*context24, 6, 12), "XXX...XXX...");

    // On 8 bits both kinds are GDI pens, and a context made from an older one keeps its rule.
    CGUIDIBSection bitmap8(SGUISize{8, 8}, 8);
    CGUIDIBSection bitmap32(SGUISize{8, 8}, 32);
    std::unique_ptr<IGUIDrawContext> context8(ContextOf(bitmap8));
    static_cast<CGUIDrawContext&>(*context8).SetIntegerPens(EIntegerPens::AsRequested);
    std::unique_ptr<IGUIPen> pen8(context8->CreatePen(kBlack, PS_DASH, SGUIPoint{1, 0}));
    std::unique_ptr<IGUIFloatPen> floatPen8(context8->CreateFloatPen(kBlack, PS_SOLID));
    EXPECT_EQ(dynamic_cast<CGUIAntiAliasedPenBase*>(pen8.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CGUIAntiAliasedPenBase*>(floatPen8.get()), nullptr);
    EXPECT_NE(dynamic_cast<CGUIPen*>(pen8.get()), nullptr);
    // The older context has 8 bits and the new bitmap 32, so it is the rule that carries over and
    // not the choice of pen.
    std::unique_ptr<IGUIDrawContext> derived(bitmap32.CreateDrawContext(context8.get()));
    EXPECT_EQ(static_cast<CGUIDrawContext&>(*derived).GetIntegerPens(), EIntegerPens::AsRequested);
}

TEST(CGUIDrawContext, ViewOfTheSelectedBitmapNeverDeletesIt)
{
    CGUIDIBSection dib(SGUISize{6, 6}, 32);
    CGUIDIBSection other(SGUISize{3, 3}, 16);
    HDC hdc = CreateCompatibleDC(nullptr);
    // The bitmap that was selected before is kept so that it can be put back at the end.
    HGDIOBJ stock = SelectObject(hdc, dib.GetHandle());
    {
        // The context is given only a device context, so GetBitmap has to describe whatever is
        // selected there. It does not own that bitmap; `dib` and `other` do.
        CGUIDrawContext context(hdc);
        ASSERT_NE(context.GetBitmap(), nullptr);
        EXPECT_EQ(context.GetBitmap()->GetHandle(), dib.GetHandle());
        EXPECT_EQ(context.GetBitmap()->GetBitsPerPixel(), 32);
        // Selecting behind the context's back must be noticed: the next GetBitmap shows the new
        // handle, and the pen follows its 16 bits.
        SelectObject(hdc, other.GetHandle());
        EXPECT_EQ(context.GetBitmap()->GetHandle(), other.GetHandle());
        std::unique_ptr<IGUIFloatPen> pen(context.CreateFloatPen(kBlack, PS_SOLID));
        EXPECT_NE(dynamic_cast<CGUIAntiAliasedPen16*>(pen.get()), nullptr);
        // Neither bitmap may still be selected when its owner deletes it, since GDI does not
        // delete a selected bitmap.
        SelectObject(hdc, stock);
    }
    EXPECT_EQ(dib.GetSize(), (SGUISize{6, 6}));
    EXPECT_EQ(other.GetSize(), (SGUISize{3, 3}));

    HDC screen = GetDC(nullptr);
    CGUIWindowDC window(screen);
    const IGUIBitmap* view = window.GetBitmap();
    // A screen context may have no bitmap to show; then both sides have to be null.
    EXPECT_EQ(view != nullptr ? view->GetHandle() : nullptr, GetCurrentObject(screen, OBJ_BITMAP));
    // A device context from GetDC must go back through ReleaseDC, so the wrapper hands it over
    // first.
    ReleaseDC(nullptr, window.DetachHDC());
}

TEST(CGUIDrawContext, DibAccessorsRoundTripEachLayout)
{
    struct Case
    {
        int32_t depth;
        SRGBColor written;
        SRGBColor read;
    };
    // On 16 bits each colour keeps its upper five bits: 255 reads back as 248, 7 as 0, and 130 as
    // 128. The deeper layouts lose nothing.
    const Case cases[] = {
        {32, {255, 255, 255}, {255, 255, 255}},
        {24, {12, 200, 77}, {12, 200, 77}},
        {16, {255, 255, 255}, {248, 248, 248}},
        {16, {7, 8, 130}, {0, 8, 128}},
    };
    for (const Case& c : cases)
    {
        // Five pixels make a row of 15 bytes on 24 bits and 10 on 16, which DIB rows pad to 16 and
        // 12, so a wrong row length would show up in the pixel read below.
        CGUIDIBSection bitmap(SGUISize{5, 3}, c.depth);
        auto context = ContextOf(bitmap);
        context->SetOrigin(SGUIPoint{1, 1});
        IGUIPixelAccess* access = context->GetPixelAccess();
        access->SetPixel(SGUIPoint{3, 1}, c.written);
        EXPECT_EQ(access->GetPixel(SGUIPoint{3, 1}), c.read) << c.depth;
        // Device pixel (4, 2) of a bottom-up bitmap: GDI reads the same colour there.
        context->ResetOrigin();
        EXPECT_EQ(SRGBColor::FromCOLORREF(GetPixel(context->GetHDC(), 4, 2)), c.read) << c.depth;
    }
}

TEST(CGUIDrawContext, ClipRectFollowsOriginAndIntersects)
{
    CGUIDIBSection bitmap(SGUISize{100, 100}, 32);
    auto context = ContextOf(bitmap);
    context->SetOrigin(SGUIPoint{10, 20});
    context->SetClipRect(SGUIRect{5, 5, 30, 30});
    // The clip is given and read back in coordinates relative to the origin, so 5 stays 5 although
    // the device column is 15.
    EXPECT_EQ(context->GetClipRect().x, 5);
    EXPECT_EQ(context->GetClipRect().width, 30);
    // Columns 5 to 34 meet 0 to 14 in 5 to 14, which leaves a width of 10, and the rows do the
    // same.
    context->IntersectClipRect(SGUIRect{0, 0, 15, 15});
    SGUIRect clip = context->GetClipRect();
    EXPECT_EQ((std::vector<int32_t>{clip.x, clip.y, clip.width, clip.height}),
              (std::vector<int32_t>{5, 5, 10, 10}));
    // Setting a clip replaces the old one; an intersection would have kept the width at 10.
    context->SetClipRect(SGUIRect{0, 0, 50, 50});
    clip = context->GetClipRect();
    EXPECT_EQ(clip.width, 50);
}

TEST(CGUIDrawContext, AlphaBlendFromTransparentSourceLeavesDestination)
{
    CGUIDIBSection destination(SGUISize{4, 4}, 32);
    Fill32(destination, 0x00336699);
    // The new section is left unfilled: its zero pixels have alpha 0, so blending at full strength
    // adds nothing.
    CGUIDIBSection source(SGUISize{4, 4}, 32);
    auto context = ContextOf(destination);
    auto sourceContext = ContextOf(source);
    EXPECT_TRUE(context->AlphaBlendFrom(*sourceContext, SGUIPoint{}, SGUIPoint{}, SGUISize{4, 4}, 255));
    EXPECT_EQ(Pixel32(destination, 2, 2) & 0xFFFFFF, 0x336699u);

    // Without a device context a copy reports failure and there is no bitmap to return.
    CGUIDrawContext detached(nullptr);
    EXPECT_FALSE(detached.BlitFrom(*sourceContext, SGUIPoint{}, SGUIPoint{}, SGUISize{4, 4}));
    EXPECT_EQ(detached.GetBitmap(), nullptr);
}

} // namespace
