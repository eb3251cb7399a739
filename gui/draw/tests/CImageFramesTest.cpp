/*
 * Tests how drawables turn a list of images and a position into drawing calls. Most tests draw
 * into a context that records each request instead of painting, then compare source image,
 * rectangles and alpha with worked values. Others paint into a 32-bit section and compare pixels,
 * which also covers the real transfers. Hit tests are checked beside the drawing, since both must
 * pick the same frame, tile or mask pixel.
 */
#include "gui/draw/CImageFrames.h"

#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CGUIResources.h"
#include "gui/draw/CImageListDrawable.h"
#include "gui/draw/CTiledImage.h"
#include "gui/draw/HsvColor.h"
#include "gui/testing/DrawingTestSupport.h"

#include "core/IListener.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drawing_test;

namespace
{

/** What a drawable asked of its context: the kind, the source image, the rectangles and the alpha. */
struct Call
{
    // 'B' is a plain copy, 'A' a blend using the image's own alpha, 'D' a fade and 'F' a colour
    // fill.
    char kind;
    HBITMAP image;
    SGUIRect part;
    SGUIPoint destination;
    // An int rather than a byte, so that -1 can mark calls that take no alpha, apart from a real
    // alpha of 0 to 255.
    int alpha;

    // Leaves out kind and image, which the tests compare separately, so that expected calls can be
    // written as plain number lists.
    std::vector<int> Values() const
    {
        return {part.x, part.y, part.width, part.height, destination.x, destination.y, alpha};
    }
};

// Overrides the four drawing calls to log them in order and report success, so a test sees what a
// drawable asked for without a real target.
class RecordingContext : public CGUIDrawContext
{
public:
    RecordingContext() : CGUIDrawContext(nullptr) {}
    BOOL BlitFrom(const IGUIDrawContext& source, const SGUIPoint& from, const SGUIPoint& to,
                  const SGUISize& size) override
    {
        calls.push_back({'B', Image(source), SGUIRect{from.x, from.y, size.width, size.height}, to, -1});
        return TRUE;
    }
    BOOL AlphaBlendFrom(const IGUIDrawContext& source, const SGUIPoint& from, const SGUIPoint& to,
                        const SGUISize& size, uint8_t alpha) override
    {
        calls.push_back({'A', Image(source), SGUIRect{from.x, from.y, size.width, size.height}, to, alpha});
        return TRUE;
    }
    BOOL FadeFrom(const IGUIDrawContext& source, const SGUIPoint& from, const SGUIPoint& to,
                  const SGUISize& size, uint8_t alpha) override
    {
        calls.push_back({'D', Image(source), SGUIRect{from.x, from.y, size.width, size.height}, to, alpha});
        return TRUE;
    }
    void FillRect(const SGUIRect& rect, const SRGBColor&) override
    {
        calls.push_back({'F', nullptr, rect, SGUIPoint{}, -1});
    }

    std::vector<Call> calls;

private:
    static HBITMAP Image(const IGUIDrawContext& source)
    {
        return source.GetBitmap() != nullptr ? source.GetBitmap()->GetHandle() : nullptr;
    }
};

/** A list of one entry: `image` opaque, or blended with its own alpha. */
void SetOnlyEntry(CImageFrames& frames, const IGUIBitmap& image, bool alpha)
{
    frames.SetCount(1);
    if (alpha)
    {
        frames.SetAlphaImage(0, image, nullptr, 255);
    }
    else
    {
        frames.SetImage(0, image, nullptr);
    }
}

struct CountingListener : IListener
{
    void OnNotify() override { ++count; }
    int count = 0;
};

struct Frame : IFrameSource
{
    // The list drawable reads its position from here when it draws, so a test moves it by setting
    // the field beforehand.
    float GetFrame() const override { return position; }
    float position = 0.0f;
};

TEST(CGUIDrawable, ColourFillsTheAskedAreaAndNotifiesOnlyOnChange)
{
    CGUIColorDrawable colour;
    CountingListener sizes;
    CountingListener redraws;
    colour.GetSizeNotifier().AddListener(&sizes);
    colour.GetRedrawNotifier().AddListener(&redraws);
    colour.SetSize(SGUISize{10, 10});
    colour.SetSize(SGUISize{10, 10});
    // This equals the initial colour and must not notify; of the three SetColor calls only the
    // first {1, 2, 3} is a change.
    colour.SetColor(SRGBColor{});
    colour.SetColor(SRGBColor{1, 2, 3});
    colour.SetColor(SRGBColor{1, 2, 3});
    EXPECT_EQ(sizes.count, 1);
    EXPECT_EQ(redraws.count, 1);

    RecordingContext context;
    // Without an area the drawable fills its own 10 x 10 size at the origin. The area passed next
    // is larger and is filled as given, not clipped to that size.
    colour.Draw(context, nullptr);
    const SGUIRect big{2, 2, 50, 50};
    colour.Draw(context, &big);
    ASSERT_EQ(context.calls.size(), 2u);
    EXPECT_EQ(context.calls[0].Values(), (std::vector<int>{0, 0, 10, 10, 0, 0, -1}));
    EXPECT_EQ(context.calls[1].Values(), (std::vector<int>{2, 2, 50, 50, 0, 0, -1}));
    // A colour fill counts as hit everywhere, even outside its size.
    EXPECT_TRUE(colour.HitTest(SGUIPoint{500, -3}));
    colour.GetSizeNotifier().RemoveListener(&sizes);
    colour.GetRedrawNotifier().RemoveListener(&redraws);
}

TEST(CGUIDrawable, HsvConversions)
{
    struct Case
    {
        float h, s, v;
        SRGBColor rgb;
    };
    // Hue runs from 0 to 6 in sixths of the circle, saturation from 0 to 1 and value from 0 to
    // 255, with results truncated (99.9 gives 99). In the last case red is the value 200, green is
    // 200 x (1 - 0.5) = 100 and blue is 200 x (1 - 0.5 x 0.5) = 150.
    const Case cases[] = {{0.0f, 1.0f, 255.0f, {255, 0, 0}},
                          {2.0f, 1.0f, 255.0f, {0, 255, 0}},
                          {4.0f, 1.0f, 255.0f, {0, 0, 255}},
                          {0.0f, 0.0f, 99.9f, {99, 99, 99}},
                          {5.5f, 0.5f, 200.0f, {200, 100, 150}}};
    for (const Case& c : cases)
    {
        SRGBColor out{7, 7, 7};
        HsvToRgb(out, c.h, c.s, c.v);
        EXPECT_EQ(out, c.rgb) << c.h;
    }
    SRGBColor untouched{7, 8, 9};
    // A hue beyond the circle leaves the output colour as it was.
    HsvToRgb(untouched, 6.5f, 1.0f, 255.0f);
    EXPECT_EQ(untouched, (SRGBColor{7, 8, 9}));

    float h = -1.0f, s = -1.0f, v = -1.0f;
    RgbToHsv(SRGBColor{0, 0, 255}, h, s, v);
    EXPECT_FLOAT_EQ(h, 4.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(v, 255.0f);
    RgbToHsv(SRGBColor{255, 0, 128}, h, s, v);
    // Red is the largest part, so the hue is (0 - 128) / 255 = -0.502, wrapped into range by
    // adding 6.
    EXPECT_NEAR(h, 5.498f, 0.001f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    // Grey has no spread between its parts, so hue and saturation are set to 0 rather than divided
    // out.
    RgbToHsv(SRGBColor{90, 90, 90}, h, s, v);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
}

TEST(CTiledImage, RepeatTilesFromTheOriginInNineDraws)
{
    // An image of at least the pattern's side is drawn itself, one transfer per tile the area meets.
    const int32_t side = CImageFrames::kPatternSide;
    CGUIDIBSection image(SGUISize{side, side}, 32);
    CTiledImage tiled;
    // A new tiled image already has one entry, so index 0 can be set without SetCount.
    tiled.GetImages().SetImage(0, image, nullptr);
    tiled.SetRepeat(true);
    RecordingContext context;
    const int32_t h = side / 2;
    // The area starts half a tile in and spans two tiles, so it meets a half, a whole and a half
    // tile in each direction, three by three. Tiles stay aligned to the origin and not to the
    // area, which is why the first part begins at (h, h).
    const SGUIRect area{h, h, 2 * side, 2 * side};
    tiled.Draw(context, &area);
    const std::vector<std::vector<int>> expected = {{h, h, h, h, h, h, -1},
                                                    {0, h, side, h, 2 * h, h, -1},
                                                    {0, h, h, h, 2 * side, h, -1},
                                                    {h, 0, h, side, h, 2 * h, -1},
                                                    {0, 0, side, side, 2 * h, 2 * h, -1},
                                                    {0, 0, h, side, 2 * side, 2 * h, -1},
                                                    {h, 0, h, h, h, 2 * side, -1},
                                                    {0, 0, side, h, 2 * h, 2 * side, -1},
                                                    {0, 0, h, h, 2 * side, 2 * side, -1}};
    ASSERT_EQ(context.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(context.calls[i].kind, 'B');
        EXPECT_EQ(context.calls[i].image, image.GetHandle());
        EXPECT_EQ(context.calls[i].Values(), expected[i]) << i;
    }
    EXPECT_FALSE(tiled.IsTransparent());
    tiled.UpdateSizeFromImage();
    EXPECT_EQ(tiled.GetSize(), (SGUISize{side, side}));
}

TEST(CTiledImage, ASmallImageIsRepeatedThroughAPatternInFewTransfersPixelForPixel)
{
    // A 3 x 2 picture whose every pixel differs, over 300 x 300 pixels from (7, 5): about one transfer per
    // pattern of 129 x 128 instead of 15000 tiles, each pixel the picture's pixel at its place.
    CGUIDIBSection image(SGUISize{3, 2}, 32);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            // The low bytes are 10, 50, 90, 110, 150 and 190, so a shift by one column or row
            // shows. Alpha is full, so blending must give the same picture as copying.
            Pixel32(image, x, y) = 0xFF000000u | static_cast<uint32_t>(40 * x + 100 * y + 10);
        }
    }
    for (bool alpha : {false, true})
    {
        SCOPED_TRACE(alpha ? "blended" : "opaque");
        CTiledImage tiled;
        SetOnlyEntry(tiled.GetImages(), image, alpha);
        tiled.SetRepeat(true);
        const SGUIRect area{7, 5, 300, 300};
        RecordingContext recording;
        tiled.Draw(recording, &area);
        // Patterns laid from the origin meet 7 to 307 in three columns of 129 and 5 to 305 in
        // three rows of 128, so nine transfers would cover the area.
        EXPECT_LE(recording.calls.size(), 16u);

        CGUIDIBSection target(SGUISize{320, 320}, 32);
        Fill32(target, 0xFF777777u);
        {
            // The inner scope ends the context before the target's pixels are read directly.
            std::unique_ptr<IGUIDrawContext> context(target.CreateDrawContext(nullptr));
            tiled.Draw(*context, &area);
        }
        // Steps of 7 and 5 share no factor with the picture's height of 2 and width of 3, so the
        // samples still reach all six of its pixels.
        for (int y = 0; y < 320; y += 7)
        {
            for (int x = 0; x < 320; x += 5)
            {
                const bool inside = x >= 7 && y >= 5 && x < 307 && y < 305;
                const uint32_t expected = inside ? Pixel32(image, x % 3, y % 2) : 0xFF777777u;
                ASSERT_EQ(Pixel32(target, x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << ", " << y;
            }
        }
    }
}

TEST(CTiledImage, RepeatedHitTestReducesThePointModuloTheImage)
{
    CGUIDIBSection image(SGUISize{20, 8}, 32);
    CGUIDIBSection mask(SGUISize{20, 8}, 32);
    Fill32(mask, 0);
    Pixel32(mask, 5, 3) = 0x00FFFFFF;
    CTiledImage tiled;
    tiled.GetImages().SetImage(0, image, &mask);
    EXPECT_FALSE(tiled.HitTest(SGUIPoint{25, 3}));
    tiled.SetRepeat(true);
    // 25 mod 20 is 5, which lands on the one white mask pixel at (5, 3); below, 11 mod 8 is 3 and
    // lands there too, while 26 becomes 6 and misses. Without repeat, 25 is simply outside the
    // image.
    EXPECT_TRUE(tiled.HitTest(SGUIPoint{25, 3}));
    EXPECT_TRUE(tiled.HitTest(SGUIPoint{5, 11}));
    EXPECT_FALSE(tiled.HitTest(SGUIPoint{26, 3}));
    CTiledImage empty;
    EXPECT_TRUE(empty.IsTransparent());
    empty.SetRepeat(true);
    // With no image there is no size to reduce the point by, so the answer has to be a miss and
    // not a division by zero.
    EXPECT_FALSE(empty.HitTest(SGUIPoint{1, 1}));
}

class ImageListTest : public ::testing::Test
{
protected:
    // The drawable is bound to frame, which therefore has to be declared, and so constructed,
    // before it.
    ImageListTest() : drawable(frame)
    {
        drawable.GetImages().SetCount(4);
        for (int i = 0; i < 4; ++i)
        {
            images.emplace_back(new CGUIDIBSection(SGUISize{10, 6}, 32));
            drawable.GetImages().SetAlphaImage(i, *images.back(), nullptr, 255);
        }
        drawable.SetSize(SGUISize{10, 6});
    }

    std::vector<Call> DrawAt(float position)
    {
        frame.position = position;
        RecordingContext context;
        drawable.Draw(context, nullptr);
        return context.calls;
    }

    Frame frame;
    CImageListDrawable drawable;
    std::vector<std::unique_ptr<CGUIDIBSection>> images;
};

TEST_F(ImageListTest, CrossFadeBlendsTheTwoNeighbours)
{
    drawable.SetSmooth(true);
    auto calls = DrawAt(2.25f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].image, images[2]->GetHandle());
    // The lower entry weighs 0.75 x 255 + 0.5, truncated to 191, and the upper gets the remaining
    // 64, so the two always add up to 255.
    EXPECT_EQ(calls[0].alpha, 191);
    EXPECT_EQ(calls[1].image, images[3]->GetHandle());
    EXPECT_EQ(calls[1].alpha, 64);
    calls = DrawAt(2.0f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].alpha, 255);
    // The last entry has no upper neighbour, so it is drawn alone. Positions outside the list draw
    // nothing and are not clamped.
    calls = DrawAt(3.0f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].image, images[3]->GetHandle());
    EXPECT_TRUE(DrawAt(4.0f).empty());
    EXPECT_TRUE(DrawAt(-0.5f).empty());
}

TEST_F(ImageListTest, WithoutSmoothingThePositionRoundsToAnEntry)
{
    // Halves round up: 2.5 picks entry 3 and 2.49 picks entry 2.
    auto calls = DrawAt(2.5f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].image, images[3]->GetHandle());
    calls = DrawAt(2.49f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].image, images[2]->GetHandle());
    EXPECT_TRUE(DrawAt(7.0f).empty());
    EXPECT_TRUE(drawable.IsTransparent());

    CImageFrames& list = drawable.GetImages();
    // Index 4 is one past the end: the call is ignored and does not grow the list.
    list.SetImage(4, *images[0], nullptr);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetImageSize(4), (SGUISize{0, 0}));
    EXPECT_FALSE(list.IsSameImage(0, 1));
    list.SetImage(1, *images[0], nullptr);
    EXPECT_TRUE(list.IsSameImage(0, 1));
    list.SetCount(2);
    // Shrinking the list releases its share of the dropped bitmap, leaving the one held by the
    // test.
    EXPECT_EQ(images[3]->GetShareCount(), 1);
}

TEST(CImageFrames, MaskGreyDecidesHits)
{
    CGUIDIBSection image(SGUISize{4, 3}, 32);
    CGUIDIBSection mask(SGUISize{4, 3}, 32);
    // 0x33 is 51, or 0.2 of 255, and must miss; 0x34 is the next grey up and must hit, which pins
    // the threshold between them.
    Pixel32(mask, 0, 0) = 0x00333333;
    Pixel32(mask, 1, 0) = 0x00343434;
    Pixel32(mask, 2, 2) = 0x00FFFFFF;
    CImageFrames list;
    list.SetCount(2);
    list.SetImage(0, image, &mask);
    list.SetImage(1, image, nullptr);
    const float threshold = CImageFrames::kHitThreshold;
    EXPECT_FALSE(list.HitTest(0, SGUIPoint{0, 0}, SGUIPoint{}, threshold));
    EXPECT_TRUE(list.HitTest(0, SGUIPoint{1, 0}, SGUIPoint{}, threshold));
    // The third argument is where the image is placed: (12, 22) less (10, 20) is the white mask
    // pixel at (2, 2).
    EXPECT_TRUE(list.HitTest(0, SGUIPoint{12, 22}, SGUIPoint{10, 20}, threshold));
    // Without a mask the whole 4 x 3 rectangle hits, so (3, 2) is the last point inside and (3, 3)
    // the first below it.
    EXPECT_TRUE(list.HitTest(1, SGUIPoint{3, 2}, SGUIPoint{}, threshold));
    EXPECT_FALSE(list.HitTest(1, SGUIPoint{3, 3}, SGUIPoint{}, threshold));
    EXPECT_FALSE(list.HitTest(1, SGUIPoint{-1, 0}, SGUIPoint{}, threshold));
    EXPECT_FALSE(list.HitTest(2, SGUIPoint{0, 0}, SGUIPoint{}, threshold));
    EXPECT_FALSE(list.HitTest(-1, SGUIPoint{0, 0}, SGUIPoint{}, threshold));
}

TEST(CKnobDrawable, SmoothlyTheLowerFrameIsDrawnWholeAndTheUpperFadedInByTheFraction)
{
    // Three frames of 10 x 6 one above the other, an opaque strip and one with alpha.
    CGUIDIBSection strip(SGUISize{10, 18}, 32);
    for (const bool alpha : {false, true})
    {
        SCOPED_TRACE(alpha ? "alpha" : "opaque");
        CKnobDrawable knob;
        SetOnlyEntry(knob.GetImages(), strip, alpha);
        knob.SetFramesCount(3);
        knob.SetSize(SGUISize{10, 6});
        knob.SetSmooth(true);
        // The opaque strip is copied and then faded, while the strip with alpha uses the alpha
        // blend for both steps. As the lower frame is at full strength, fading the upper in at 64
        // leaves 191 parts of the lower and lets no background through.
        const char whole = alpha ? 'A' : 'B';
        const char faded = alpha ? 'A' : 'D';
        const struct
        {
            float position;
            std::vector<std::pair<char, std::vector<int>>> calls;
            // The frame that GetFrameNumber reports is the rounded position, so 0.5 gives 1
            // although frame 0 is the one drawn whole. A position of -1 is held at frame 0, and
            // NaN reports -1 but still draws frame 0.
            int hitFrame;
        } cases[] = {
            // Weight trunc(0.75 x 255 + 0.5) = 191 for frame 1, the rest for frame 2.
            {1.25f, {{whole, {0, 6, 10, 6, 0, 0, alpha ? 255 : -1}}, {faded, {0, 12, 10, 6, 0, 0, 64}}}, 1},
            {0.5f, {{whole, {0, 0, 10, 6, 0, 0, alpha ? 255 : -1}}, {faded, {0, 6, 10, 6, 0, 0, 127}}}, 1},
            {2.0f, {{whole, {0, 12, 10, 6, 0, 0, alpha ? 255 : -1}}}, 2},
            {-1.0f, {{whole, {0, 0, 10, 6, 0, 0, alpha ? 255 : -1}}}, 0},
            {std::nanf(""), {{whole, {0, 0, 10, 6, 0, 0, alpha ? 255 : -1}}}, -1},
        };
        for (const auto& c : cases)
        {
            knob.SetFramePosition(c.position);
            EXPECT_EQ(knob.GetFrameNumber(), c.hitFrame) << c.position;
            RecordingContext context;
            knob.Draw(context, nullptr);
            std::vector<std::pair<char, std::vector<int>>> calls;
            for (const Call& call : context.calls)
            {
                calls.emplace_back(call.kind, call.Values());
            }
            EXPECT_EQ(calls, c.calls) << c.position;
        }
    }
}

TEST(CKnobDrawable, FrameTenOfTheMaskedStripIsThePremultipliedCrop)
{
    const std::string folder = MakeTempFolder();
    const std::string strip = folder + "/knob.bmp";
    const std::string mask = folder + "/knob_mask.bmp";
    ASSERT_TRUE(WriteBmp24(strip, 64, 3200, StripColour));
    ASSERT_TRUE(WriteBmp24(mask, 64, 3200, StripMaskColour));
    CGUIResources cache;
    std::unique_ptr<IGUIBitmap> masked(cache.GetMaskedBitmap(strip.c_str(), mask.c_str()));
    ASSERT_NE(masked, nullptr);

    std::unique_ptr<IGUIBitmap> hitMask(cache.GetBitmap(mask.c_str()));
    CKnobDrawable knob;
    knob.GetImages().SetCount(1);
    // The image to draw and the mask for hit tests are separate bitmaps, so the grey mask is
    // passed next to the premultiplied result.
    knob.GetImages().SetAlphaImage(0, *masked, hitMask.get(), 255);
    knob.SetFramesCount(64);
    knob.SetFrameNumber(10);
    knob.SetSize(SGUISize{64, 50});
    CGUIDIBSection target(SGUISize{64, 50}, 32);
    {
        auto context = ContextOf(target);
        knob.Draw(*context, nullptr);
    }
    for (int y = 0; y < 50; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            // Frame 10 starts at row 10 x 50 = 500. Blending premultiplied pixels at full strength
            // over a target of zeros returns them unchanged, so even the alpha bytes must match.
            ASSERT_EQ(Pixel32(target, x, y), Pixel32(*masked, x, y + 500)) << x << "," << y;
        }
    }
    // The hit test looks at the same frame: the mask ramp is dark on the left.
    EXPECT_FALSE(knob.HitTest(SGUIPoint{5, 10}));
    EXPECT_TRUE(knob.HitTest(SGUIPoint{40, 10}));
    EXPECT_TRUE(knob.IsTransparent());
}

} // namespace
