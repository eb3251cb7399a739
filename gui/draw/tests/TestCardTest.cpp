// Draws one card through the drawing classes (pens, bitmaps, masks, frames,
// text) and writes it as a PNG, so that a person can look at what they draw.
// The checks pin the parts a regression would break first.

#include "gui/draw/CFont.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/CGUISubBitmap.h"
#include "gui/draw/CImageListDrawable.h"
#include "gui/draw/CTiledImage.h"
#include "gui/draw/GUIBitmapFunctions.h"
#include "gui/draw/HsvColor.h"
#include "gui/testing/DrawingTestSupport.h"

#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drawing_test;

namespace
{

// 64 frames stacked vertically make a strip of 48 by 3072 pixels. DrawKnobFrames names frame 63 as
// the last, so its list depends on this count.
constexpr int kKnobSize = 48;
constexpr int kKnobFrames = 64;

/** A knob filmstrip drawn with the float pens: a ring and a pointer turning through 270 degrees. */
std::unique_ptr<CGUIDIBSection> MakeKnobStrip()
{
    auto strip = std::make_unique<CGUIDIBSection>(SGUISize{kKnobSize, kKnobSize * kKnobFrames}, 32);
    auto context = ContextOf(*strip);
    context->FillRect(SGUIRect{0, 0, kKnobSize, kKnobSize * kKnobFrames}, SRGBColor{255, 255, 255});
    std::unique_ptr<IGUIFloatPen> ring(context->CreateFloatPen(SRGBColor{40, 40, 60}, PS_SOLID));
    std::unique_ptr<IGUIFloatPen> pointer(context->CreateFloatPen(SRGBColor{220, 60, 20}, PS_SOLID));
    const float c = kKnobSize / 2.0f;
    for (int frame = 0; frame < kKnobFrames; ++frame)
    {
        const float top = static_cast<float>(frame * kKnobSize);
        // 48 segments need 49 points: the last, at a full turn, falls on the first and closes the
        // ring. Radius 20 around the centre at 24 leaves 4 pixels on each side, which keeps the
        // ink out of the neighbouring frames.
        SGUIFloatPoint circle[49];
        for (int i = 0; i <= 48; ++i)
        {
            const float a = static_cast<float>(i) * 6.2831853f / 48.0f;
            circle[i] = SGUIFloatPoint{c + 20.0f * std::cos(a), top + c + 20.0f * std::sin(a)};
        }
        ring->DrawPolyline(circle, 49);
        // Dividing by 63 rather than 64 makes the last frame reach the end of the travel: frame 0
        // points at -225 degrees (lower left, since y grows downwards), frame 63 at 45 degrees
        // (lower right). The last factor turns degrees into radians.
        const float angle = (-225.0f + 270.0f * static_cast<float>(frame) / (kKnobFrames - 1)) * 0.0174533f;
        for (float w = -0.6f; w <= 0.6f; w += 0.3f)
        {
            pointer->DrawLine(
                SGUIFloatPoint{c + w, top + c},
                SGUIFloatPoint{c + 17.0f * std::cos(angle) + w, top + c + 17.0f * std::sin(angle)});
        }
    }
    return strip;
}

/** A white disc on black: the mask that shapes the masked image. */
std::unique_ptr<CGUIDIBSection> MakeDiscMask(int size)
{
    auto mask = std::make_unique<CGUIDIBSection>(SGUISize{size, size}, 32);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Measured from the pixel's centre. Coverage falls from 1 to 0 over the last pixel of
            // the radius, which smooths the edge: with size 64, a distance of 31.5 gives 0.5 and
            // grey 127, and a corner pixel at about 44.5 is clamped to 0.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float f = std::min(1.0f, std::max(0.0f, r - d));
            const uint32_t g = static_cast<uint32_t>(f * 255.0f);
            Pixel32(*mask, x, y) = g << 16 | g << 8 | g;
        }
    }
    return mask;
}

void Label(IGUIDrawContext& context, const char* text, int x, int y)
{
    context.DrawText(text, SGUIPoint{x, y});
}

void DrawPens(IGUIDrawContext& context)
{
    // Pens: an anti-aliased curve straight into the DIB, and dashed GDI lines on a DDB copied in.
    context.FillRect(SGUIRect{10, 40, 220, 120}, SRGBColor{255, 255, 255});
    {
        std::unique_ptr<IGUIFloatPen> curve(context.CreateFloatPen(SRGBColor{0, 90, 200}, PS_SOLID));
        SGUIFloatPoint points[300];
        for (int i = 0; i < 300; ++i)
        {
            const float t = static_cast<float>(i) / 299.0f;
            // Two sine periods whose height shrinks from 45 to 18 pixels. x runs from 12 to 228
            // and y stays within 55 to 145, inside the white box where ExpectEveryPart counts the
            // blue.
            points[i] = SGUIFloatPoint{12.0f + 216.0f * t,
                                       100.0f - 45.0f * std::sin(t * 12.566f) * (1.0f - t * 0.6f)};
        }
        curve->DrawPolyline(points, 300);
    }
    CGUICompatibleBitmap ddb(&context, SGUISize{100, 40});
    {
        // The context ends with this block, before the bitmap is drawn: GDI allows a bitmap in
        // only one device context at a time.
        auto ddbContext = ContextOf(ddb);
        ddbContext->FillRect(SGUIRect{0, 0, 100, 40}, SRGBColor{255, 250, 220});
        for (int style = 1; style <= 4; ++style)
        {
            std::unique_ptr<IGUIPen> pen(ddbContext->CreatePen(SRGBColor{120, 0, 0}, style, SGUIPoint{1, 0}));
            pen->DrawLine(SGUIPoint{4, style * 8}, SGUIPoint{96, style * 8});
        }
    }
    DrawBitmap(context, ddb, SGUIPoint{125, 115});
    Label(context, "anti-aliased pen, GDI pens", 14, 42);
}

void DrawBitmapsAndMasks(IGUIDrawContext& context)
{
    // Bitmaps: an HSV hue ramp, a sub-bitmap filled through its own context, tiled.
    CGUIDIBSection ramp(SGUISize{200, 24}, 32);
    {
        auto rampContext = ContextOf(ramp);
        IGUIPixelAccess* pixels = rampContext->GetPixelAccess();
        for (int x = 0; x < 200; ++x)
        {
            SRGBColor colour;
            // The hue goes from 0 to 5.97 on a circle of 6, so the right end stops just short of
            // repeating the colour at the left.
            HsvToRgb(colour, static_cast<float>(x) * 6.0f / 200.0f, 1.0f, 255.0f);
            for (int y = 0; y < 24; ++y)
            {
                pixels->SetPixel(SGUIPoint{x, y}, colour);
            }
        }
    }
    CGUISubBitmap middle(ramp);
    middle.SetRect(SGUIRect{80, 6, 40, 12});
    {
        auto subContext = ContextOf(middle);
        // Far larger than the 40 by 12 rectangle, so the result is right only if the fill is
        // clipped to columns 80 to 119 and rows 6 to 17 of the ramp.
        subContext->FillRect(SGUIRect{0, 0, 500, 500}, SRGBColor{30, 30, 30});
    }
    DrawBitmap(context, ramp, SGUIPoint{250, 45});
    CTiledImage tiles;
    CGUIDIBSection tile(SGUISize{16, 16}, 32);
    {
        auto tileContext = ContextOf(tile);
        tileContext->FillRect(SGUIRect{0, 0, 16, 16}, SRGBColor{250, 250, 250});
        // Two dark squares on one diagonal make a checkerboard once the tile repeats.
        tileContext->FillRect(SGUIRect{0, 0, 8, 8}, SRGBColor{160, 160, 170});
        tileContext->FillRect(SGUIRect{8, 8, 8, 8}, SRGBColor{160, 160, 170});
    }
    tiles.GetImages().SetImage(0, tile, nullptr);
    tiles.SetRepeat(true);
    const SGUIRect checkerArea{250, 85, 200, 75};
    tiles.Draw(context, &checkerArea);
    Label(context, "hue ramp, sub-bitmap, tiles", 252, 72);

    // Masks: an alpha-masked copy of the ramp blended over the tiles.
    auto disc = MakeDiscMask(64);
    CGUIDIBSection discImage(SGUISize{64, 64}, 32);
    {
        auto imageContext = ContextOf(discImage);
        for (int y = 0; y < 64; y += 8)
        {
            imageContext->FillRect(SGUIRect{0, y, 64, 8}, SRGBColor{static_cast<uint8_t>(255 - y * 3),
                                                                    static_cast<uint8_t>(y * 3), 140});
        }
    }
    std::unique_ptr<CGUIDIBSection> masked(CreateAlphaMaskedBitmap(discImage, *disc, nullptr));
    DrawBitmapBlended(context, *masked, SGUIPoint{320, 90}, 255);
}

void DrawKnobFrames(IGUIDrawContext& context)
{
    // Frames: a knob strip drawn by its filmstrip drawable at four positions.
    auto strip = MakeKnobStrip();
    CKnobDrawable knob;
    knob.GetImages().SetCount(1);
    knob.GetImages().SetImage(0, *strip, nullptr);
    knob.SetFramesCount(kKnobFrames);
    knob.SetSize(SGUISize{kKnobSize, kKnobSize});
    // A step of 21 frames is 21 / 63 of 270 degrees, so the pointer turns by 90 degrees from one
    // knob to the next.
    const int frames[] = {0, 21, 42, 63};
    for (int i = 0; i < 4; ++i)
    {
        knob.SetFrameNumber(frames[i]);
        int32_t state = 0;
        context.SaveState(state);
        // Moving the origin places the four knobs at x = 20, 80, 140 and 200; restoring the state
        // each time lets the label below use card coordinates.
        context.SetOrigin(SGUIPoint{20 + i * 60, 190});
        knob.Draw(context, nullptr);
        context.RestoreState(state);
    }
    Label(context, "knob frames 0, 21, 42, 63", 22, 245);
}

/** Leaves `small` selected, as it found it. */
void DrawTexts(IGUIDrawContext& context, const CFont& small, const STextFormat& centred)
{
    // Text: aligned in a box, wrapped, and rotated by 90 degrees.
    context.FillRect(SGUIRect{270, 180, 150, 60}, SRGBColor{255, 255, 255});
    STextFormat wrapping;
    wrapping.flags = STextFormat::WORD_BREAK;
    wrapping.horizontal = STextFormat::RIGHT;
    context.DrawTextInRect("Right aligned text that wraps inside its box", SGUIRect{272, 182, 146, 56},
                           wrapping);
    CFont rotated;
    rotated.SetFaceName("DejaVu Sans");
    rotated.SetHeight(-12);
    rotated.SetEscapement(90.0f);
    context.SelectFont(rotated);
    context.DrawTextInRect("rotated 90", SGUIRect{440, 180, 20, 100}, centred);
    // Has to happen before `rotated` is destroyed at the end of this function; a GDI font must not
    // be deleted while selected.
    context.SelectFont(small);
    Label(context, "text: aligned, wrapped, rotated", 270, 250);
}

void ExpectEveryPart(const headless::Image& image)
{
    // The curve left blue ink, the sub-bitmap fill landed only inside its rectangle, the mask made a disc,
    // and the last knob frame differs from the first.
    int blue = 0;
    for (int y = 40; y < 160; ++y)
    {
        for (int x = 10; x < 230; ++x)
        {
            const uint32_t p = image.At(x, y) & 0xFFFFFF;
            // The pen's colour (0, 90, 200) passes, and so do lightly blended edges; the white
            // paper and the cream bitmap fail on red, the dark ink of label and dashes on blue.
            blue += (p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 100;
        }
    }
    EXPECT_GT(blue, 100);
    // 0x1E is the fill's 30. Column 100 lies in the filled columns 80 to 119, column 70 on the
    // next line outside them.
    EXPECT_EQ(image.At(250 + 100, 45 + 12) & 0xFFFFFF, 0x1E1E1Eu);
    EXPECT_NE(image.At(250 + 70, 45 + 12) & 0xFFFFFF, 0x1E1E1Eu);
    // Near the disc image's corner the mask is black, so the tile must show through: (321, 91) is
    // 71, 6 into the checker area, a dark square like the one at 1, 1.
    EXPECT_EQ(image.At(320 + 1, 90 + 1) & 0xFFFFFF, image.At(250 + 1, 85 + 1) & 0xFFFFFF);
    // The disc's middle lies over a dark square too, so a disc that was not drawn would match the
    // reference pixel and fail here.
    EXPECT_NE(image.At(320 + 32, 90 + 32) & 0xFFFFFF, image.At(250 + 6, 85 + 6) & 0xFFFFFF);
    int differing = 0;
    for (int y = 0; y < kKnobSize; ++y)
    {
        for (int x = 0; x < kKnobSize; ++x)
        {
            differing += image.At(20 + x, 190 + y) != image.At(200 + x, 190 + y);
        }
    }
    EXPECT_GT(differing, 20);
}

TEST(TestCard, DrawsEveryPartLegibly)
{
    CGUIDIBSection card(SGUISize{480, 275}, 32);
    auto context = ContextOf(card);
    context->FillRect(SGUIRect{0, 0, 480, 275}, SRGBColor{236, 236, 232});

    CFont title;
    title.SetFaceName("DejaVu Sans");
    title.SetHeight(-18);
    title.SetWeight(FW_BOLD);
    CFont small;
    small.SetFaceName("DejaVu Sans");
    small.SetHeight(-11);
    context->SetTransparentBackground(true);
    context->SetTextColor(SRGBColor{20, 20, 30});
    context->SelectFont(title);
    STextFormat centred;
    centred.flags = STextFormat::SINGLE_LINE;
    centred.horizontal = STextFormat::HCENTER;
    centred.vertical = STextFormat::VCENTER;
    context->DrawTextInRect("Drawing core test card", SGUIRect{0, 0, 480, 30}, centred);
    // Comes before the drawing calls because their labels use whichever font is selected.
    context->SelectFont(small);

    DrawPens(*context);
    DrawBitmapsAndMasks(*context);
    DrawKnobFrames(*context);
    DrawTexts(*context, small, centred);
    // `small` is destroyed before the context, being declared after it, so a stock font has to
    // take its place first.
    SelectObject(context->GetHDC(), GetStockObject(DEFAULT_GUI_FONT));

    const headless::Image image = headless::CaptureBitmap(card.GetHandle());
    ASSERT_EQ(image.width, 480);
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    const std::string path =
        (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) + "gui_widgets_test_card.png";
    // Written before the pixel checks, so the picture is there to look at when one of them fails.
    EXPECT_TRUE(headless::WritePng(image, path));

    ExpectEveryPart(image);
}

} // namespace
