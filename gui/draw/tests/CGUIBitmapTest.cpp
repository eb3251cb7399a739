/*
 * Covers who owns a bitmap's GDI handle and what ends up in its pixels. Clones and sub-bitmaps add
 * shares to one record, which the tests follow through GetShareCount and by asking GDI whether the
 * handle still exists. The drawing tests fill 32-bit sections with known colours, draw or mask
 * them, and compare single pixels with values worked out by hand.
 */
#include "gui/draw/CGUIBitmap.h"

#include "gui/draw/CGDIHandle.h"
#include "gui/draw/CGUISubBitmap.h"
#include "gui/draw/GUIBitmapFunctions.h"
#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

using namespace drawing_test;

namespace
{

// GetObjectA returns 0 for a handle that has been deleted and the number of bytes written for a
// live one.
bool HandleAlive(HGDIOBJ handle)
{
    BITMAP description;
    return GetObjectA(handle, sizeof(description), &description) != 0;
}

TEST(CGUIBitmap, ClonesShareOneHandleFreedWithTheLast)
{
    // Every generation: the older one's records, without listeners, share the same way.
    auto* bitmap = new CGUIDIBSection(SGUISize{4, 4}, 32);
    HBITMAP handle = bitmap->GetHandle();
    CGUIBitmap* first = bitmap->Clone();
    // Cloning a clone joins the same record, hence three shares. The original is deleted first to
    // show that no owner is special: the handle lives until the count reaches zero.
    CGUIBitmap* second = first->Clone();
    EXPECT_EQ(bitmap->GetShareCount(), 3);
    EXPECT_EQ(second->GetSharedData(), bitmap->GetSharedData());
    EXPECT_EQ(second->GetHandle(), handle);
    delete bitmap;
    EXPECT_TRUE(HandleAlive(handle));
    EXPECT_EQ(first->GetShareCount(), 2);
    delete first;
    EXPECT_TRUE(HandleAlive(handle));
    delete second;
    EXPECT_FALSE(HandleAlive(handle));
}

TEST(CGUIBitmap, EmptyDibSectionKeepsItsDepthAndResizeKeepsSameSize)
{
    // One zero side makes the whole size empty, so the height of 10 is not kept, while the depth
    // is.
    CGUIDIBSection empty(SGUISize{0, 10}, 32);
    EXPECT_EQ(empty.GetHandle(), nullptr);
    EXPECT_EQ(empty.GetBitsPerPixel(), 32);
    EXPECT_EQ(empty.GetSize(), (SGUISize{0, 0}));

    CGUIDIBSection section(SGUISize{8, 6}, 24);
    HBITMAP handle = section.GetHandle();
    // An equal size must leave the handle alone; any other size replaces the bitmap at the same
    // depth and frees the old handle.
    ResizeDIBSection(SGUISize{8, 6}, section);
    EXPECT_EQ(section.GetHandle(), handle);
    ResizeDIBSection(SGUISize{9, 6}, section);
    EXPECT_NE(section.GetHandle(), nullptr);
    EXPECT_EQ(section.GetSize(), (SGUISize{9, 6}));
    EXPECT_EQ(section.GetBitsPerPixel(), 24);
    EXPECT_FALSE(HandleAlive(handle));
}

TEST(CGUIBitmap, SubBitmapClipsAndShiftsItsContext)
{
    CGUIDIBSection source(SGUISize{100, 100}, 32);
    Fill32(source, 0x00FFFFFF);
    CGUISubBitmap sub(source);
    sub.SetRect(SGUIRect{10, 20, 30, 40});
    EXPECT_EQ(source.GetShareCount(), 2);
    EXPECT_EQ(sub.GetSize(), (SGUISize{30, 40}));
    EXPECT_EQ(sub.GetBits(), nullptr);
    EXPECT_EQ(sub.GetBitsPerPixel(), 32);
    {
        auto context = ContextOf(sub);
        const SGUIRect clip = context->GetClipRect();
        EXPECT_EQ((std::vector<int32_t>{clip.x, clip.y, clip.width, clip.height}),
                  (std::vector<int32_t>{0, 0, 30, 40}));
        // The fill asks for 100 by 100 from the sub-bitmap's own corner, but only columns 10 to 39
        // and rows 20 to 59 of the source may change: 30 * 40 = 1200 pixels.
        context->FillRect(SGUIRect{0, 0, 100, 100}, SRGBColor{255, 0, 0});
    }
    int changed = 0;
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            const bool inside = x >= 10 && x < 40 && y >= 20 && y < 60;
            const uint32_t p = Pixel32(source, x, y);
            EXPECT_EQ(p, inside ? 0x00FF0000u : 0x00FFFFFFu) << x << "," << y;
            changed += inside;
        }
    }
    EXPECT_EQ(changed, 30 * 40);
    std::unique_ptr<CGUISubBitmap> clone(sub.Clone());
    EXPECT_EQ(clone->GetSize(), (SGUISize{30, 40}));
    EXPECT_EQ(source.GetShareCount(), 3);
}

TEST(CGUIBitmap, AlphaMaskedBitmapPremultipliesByMaskLuminance)
{
    struct Case
    {
        uint32_t mask;
        uint32_t alpha;
    };
    // Green 0x80 alone gives alpha 64 while grey 0x40 gives its full 64, so green carries half of
    // the luminance. Each colour is then scaled by alpha: with 64, 0xC8 becomes 200 * 64 / 255 =
    // 50.
    const Case cases[] = {{0x00FFFFFF, 255}, {0x00008000, 64}, {0x00000000, 0}, {0x00404040, 64}};
    for (const Case& c : cases)
    {
        CGUIDIBSection image(SGUISize{3, 2}, 32);
        Fill32(image, 0x00C86432);
        CGUIDIBSection mask(SGUISize{3, 2}, 32);
        Fill32(mask, c.mask);
        std::unique_ptr<CGUIDIBSection> masked(CreateAlphaMaskedBitmap(image, mask, nullptr));
        ASSERT_EQ(masked->GetBitsPerPixel(), 32);
        const uint32_t p = Pixel32(*masked, 1, 1);
        EXPECT_EQ(p >> 24, c.alpha);
        EXPECT_EQ((p >> 16) & 0xFF, 0xC8 * c.alpha / 255);
        EXPECT_EQ((p >> 8) & 0xFF, 0x64 * c.alpha / 255);
        EXPECT_EQ(p & 0xFF, 0x32 * c.alpha / 255);
    }
}

TEST(CGUIBitmap, ClippedDrawBlendsOnlyThePartInsideTheBitmap)
{
    CGUIDIBSection source(SGUISize{120, 20}, 32);
    Fill32(source, 0xFF0000FF);
    CGUIDIBSection destination(SGUISize{200, 30}, 32);
    auto context = ContextOf(destination);
    // The source is 120 wide, so of the 100 columns asked for from 50 on only 70 exist, and they
    // land in columns 0 to 69. A rectangle starting at 130 has nothing left to draw and returns
    // false.
    EXPECT_TRUE(DrawBitmapClipped(source, SGUIRect{50, 0, 100, 20}, *context, SGUIPoint{0, 0}, 255));
    int blended = 0;
    for (int x = 0; x < 200; ++x)
    {
        blended += (Pixel32(destination, x, 5) & 0xFF) == 0xFF;
    }
    EXPECT_EQ(blended, 70);
    EXPECT_FALSE(DrawBitmapClipped(source, SGUIRect{130, 0, 10, 10}, *context, SGUIPoint{0, 0}, 255));
    EXPECT_EQ(GetBitmapPixel(source, SGUIPoint{3, 3}), (SRGBColor{0, 0, 255}));
}

TEST(CGDIHandle, DetachLeavesClonesWithNullAndCaller)
{
    const LOGBRUSH solid{BS_SOLID, 0, 0};
    HBRUSH brush = CreateBrushIndirect(&solid);
    auto* handle = new CGDIHandle(brush);
    std::unique_ptr<CGDIHandle> clone(handle->Clone());
    EXPECT_EQ(clone->GetShareCount(), 2);
    // Detach takes the brush out of the shared record, so the clone reads null and is its only
    // owner left.
    EXPECT_EQ(handle->Detach(), brush);
    EXPECT_EQ(clone->GetHandle(), nullptr);
    EXPECT_EQ(clone->GetShareCount(), 1);
    delete handle;
    clone.reset();
    LOGBRUSH description;
    // Both owners are gone and the brush still exists: it belongs to the caller, who deletes it
    // below.
    EXPECT_NE(GetObjectA(brush, sizeof(description), &description), 0);
    DeleteObject(brush);
}

} // namespace
