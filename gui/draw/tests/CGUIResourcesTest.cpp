/*
 * Tests a cache of bitmaps and cursors, keyed by path, against real files written to a temporary
 * folder. A lookup hands the caller an object to own while the cache keeps a share of the same GDI
 * handle, so equal handles and share counts show that a file was decoded once. Purge(false) drops
 * entries that no caller holds and Purge(true) empties the cache, and a caller's object must stay
 * usable after either. The static loaders are tested apart from the cache.
 */
#include "gui/draw/CGUIResources.h"

#include "gui/draw/CGDIHandle.h"
#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace drawing_test;

namespace
{

class CGUIResourcesTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes googletest skip the test body, so no test runs on half-written
    // files. The height of 3200 is 64 frames of 50 rows.
    void SetUp() override
    {
        folder = MakeTempFolder();
        ASSERT_FALSE(folder.empty());
        strip = folder + "/knob.bmp";
        mask = folder + "/knob_mask.bmp";
        ASSERT_TRUE(WriteBmp24(strip, 64, 3200, StripColour));
        ASSERT_TRUE(WriteBmp24(mask, 64, 3200, StripMaskColour));
    }

    std::string folder;
    std::string strip;
    std::string mask;
    // googletest builds a new fixture for each test, so entry counts start at zero. Objects held
    // by a test body are destroyed before this cache.
    CGUIResources cache;
};

TEST_F(CGUIResourcesTest, SameFileLoadsOnceAndIsPurgedWhenUnused)
{
    std::unique_ptr<IGUIBitmap> first(cache.GetBitmap(strip.c_str()));
    std::unique_ptr<IGUIBitmap> second(cache.GetBitmap(strip.c_str()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHandle(), second->GetHandle());
    // Two callers plus the cache's own share make three.
    EXPECT_EQ(dynamic_cast<IShared&>(*first).GetShareCount(), 3);
    EXPECT_EQ(first->GetSize(), (SGUISize{64, 3200}));
    first.reset();
    cache.Purge(false);
    EXPECT_TRUE(cache.HasEntry(strip.c_str()));
    second.reset();
    cache.Purge(false);
    EXPECT_EQ(cache.GetEntryCount(), 0);

    EXPECT_EQ(cache.GetBitmap(""), nullptr);
    EXPECT_EQ(cache.GetBitmap(nullptr), nullptr);
    std::string upper = folder + "/KNOB.bmp";
    // The cache is empty here, so the answer depends on the file itself: a name that differs only
    // in case counts as another file.
    EXPECT_EQ(cache.GetBitmap(upper.c_str()), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST_F(CGUIResourcesTest, MaskedStripIsSharedByTwoUsersAndKeepsThreeEntries)
{
    std::unique_ptr<IGUIBitmap> first(cache.GetMaskedBitmap(strip.c_str(), mask.c_str()));
    std::unique_ptr<IGUIBitmap> second(cache.GetMaskedBitmap(strip.c_str(), mask.c_str()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHandle(), second->GetHandle());
    EXPECT_EQ(first->GetBitsPerPixel(), 32);
    // The image, the mask and the combined result are cached separately, the last under both paths
    // joined by "<+>".
    EXPECT_EQ(cache.GetEntryCount(), 3);
    EXPECT_TRUE(cache.HasEntry((strip + "<+>" + mask).c_str()));
    EXPECT_TRUE(cache.HasEntry(mask.c_str()));
    // The pixel at (20, 510): mask grey 80, image colour of frame 10, row 10.
    const uint32_t p = Pixel32(*first, 20, 510);
    // Alpha is the mask grey, and each colour is premultiplied by it and truncated: 40 x 80 / 255
    // gives 12, 50 gives 15 and 60 gives 18.
    EXPECT_EQ(p >> 24, 80u);
    EXPECT_EQ((p >> 16) & 0xFF, 40u * 80u / 255u);
    EXPECT_EQ((p >> 8) & 0xFF, 50u * 80u / 255u);
    EXPECT_EQ(p & 0xFF, 60u * 80u / 255u);
    first.reset();
    second.reset();
    cache.Purge(false);
    EXPECT_EQ(cache.GetEntryCount(), 0);

    std::unique_ptr<IGUIBitmap> plain(cache.GetMaskedBitmap(strip.c_str(), ""));
    EXPECT_TRUE(cache.HasEntry((strip + "<+>").c_str()));
    EXPECT_EQ(plain->GetBitsPerPixel(), 32);
    EXPECT_EQ(plain->GetBits(), nullptr);
    cache.Purge(true);
    EXPECT_EQ(cache.GetEntryCount(), 0);
    // The entry is gone, so this read relies on the caller's own share of the bitmap.
    EXPECT_EQ(plain->GetSize(), (SGUISize{64, 3200}));
}

TEST_F(CGUIResourcesTest, AnImageWithoutAMaskIsFreedByOnePurgeOnceNoWidgetHoldsIt)
{
    // Without a mask (none named, or one that does not load) the plain image is cached under the pair's
    // key as well as under its path: several entries, one bitmap.
    const std::string missing = folder + "/missing_mask.bmp";
    std::unique_ptr<IGUIBitmap> unmasked(cache.GetMaskedBitmap(strip.c_str(), ""));
    std::unique_ptr<IGUIBitmap> maskMissing(cache.GetMaskedBitmap(strip.c_str(), missing.c_str()));
    std::unique_ptr<IGUIBitmap> plain(cache.GetBitmap(strip.c_str()));
    ASSERT_NE(plain, nullptr);
    // The entries are the strip's path, the key with an empty mask name and the key with the
    // missing mask. The mask that failed to load gets no entry of its own.
    EXPECT_EQ(cache.GetEntryCount(), 3);
    EXPECT_EQ(unmasked->GetHandle(), plain->GetHandle());
    EXPECT_EQ(maskMissing->GetHandle(), plain->GetHandle());

    // One widget still holds the image: its entries stay and its bitmap still draws.
    unmasked.reset();
    maskMissing.reset();
    cache.Purge(false);
    EXPECT_EQ(cache.GetEntryCount(), 3);
    EXPECT_EQ(plain->GetSize(), (SGUISize{64, 3200}));
    const uint32_t c = StripColour(5, 510);
    EXPECT_EQ(ContextOf(*plain)->GetPixelAccess()->GetPixel(SGUIPoint{5, 510}),
              (SRGBColor{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}));

    plain.reset();
    // One purge has to remove all three, so entries that refer to the same bitmap must not count
    // as users that keep each other alive.
    cache.Purge(false);
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST_F(CGUIResourcesTest, OlderGenerationAPurgeEmptiesTheCacheWhileAWidgetsCloneStaysValid)
{
    // The older generation always purges as Purge(true) does.
    std::unique_ptr<IGUIBitmap> held(cache.GetBitmap(strip.c_str()));
    ASSERT_NE(held, nullptr);
    // The raw handle owns nothing. It is kept to ask GDI whether the bitmap still exists:
    // GetObjectA returns zero once it has been deleted.
    const HGDIOBJ handle = held->GetHandle();
    cache.Purge(true);
    EXPECT_EQ(cache.GetEntryCount(), 0);
    BITMAP description;
    EXPECT_NE(GetObjectA(handle, sizeof(description), &description), 0);
    const uint32_t c = StripColour(5, 510);
    EXPECT_EQ(ContextOf(*held)->GetPixelAccess()->GetPixel(SGUIPoint{5, 510}),
              (SRGBColor{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}));
    held.reset();
    EXPECT_EQ(GetObjectA(handle, sizeof(description), &description), 0);
}

TEST_F(CGUIResourcesTest, TwoEditorsOpeningAtOnceShareOneDecode)
{
    IGUIBitmap* results[2] = {nullptr, nullptr};
    std::thread editors[2];
    for (int i = 0; i < 2; ++i)
    {
        // i is captured by value because the loop goes on changing it. Each thread writes only its
        // own slot, so the array needs no lock as long as it is read after both joins.
        editors[i] = std::thread([&, i] { results[i] = cache.GetMaskedBitmap(strip.c_str(), mask.c_str()); });
    }
    for (auto& editor : editors)
    {
        editor.join();
    }
    ASSERT_NE(results[0], nullptr);
    ASSERT_NE(results[1], nullptr);
    EXPECT_EQ(results[0]->GetHandle(), results[1]->GetHandle());
    EXPECT_EQ(dynamic_cast<IShared*>(results[0])->GetShareCount(), 3);
    delete results[0];
    delete results[1];
    cache.Purge(false);
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST_F(CGUIResourcesTest, LoadedDibSectionReadsTheSameDirectlyAndThroughGdi)
{
    std::unique_ptr<CGUIBitmap> section(CGUIResources::LoadBitmapFile(strip.c_str(), true));
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->GetBits(), nullptr);
    auto context = ContextOf(*section);
    IGUIPixelAccess* direct = context->GetPixelAccess();
    // A DIB may store its rows bottom up while GDI counts from the top, so the first and last rows
    // would reveal direct access that starts at the wrong end.
    for (const SGUIPoint point : {SGUIPoint{0, 0}, SGUIPoint{63, 0}, SGUIPoint{5, 510}, SGUIPoint{30, 3199}})
    {
        const SRGBColor expected = SRGBColor::FromCOLORREF(GetPixel(context->GetHDC(), point.x, point.y));
        EXPECT_EQ(direct->GetPixel(point), expected) << point.x << "," << point.y;
        const uint32_t c = StripColour(point.x, point.y);
        EXPECT_EQ(expected, (SRGBColor{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}));
    }
    EXPECT_EQ(CGUIResources::LoadBitmapFile("", false), nullptr);
}

TEST_F(CGUIResourcesTest, CursorFileDecodesOnceForEveryWindowThatShowsIt)
{
    const std::string path = folder + "/arrow.cur";
    ASSERT_TRUE(WriteCursor(path, 48, 40));
    std::unique_ptr<CGDIHandle> first(cache.GetCursor(path.c_str()));
    std::unique_ptr<CGDIHandle> second(cache.GetCursor(path.c_str()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHandle(), second->GetHandle());
    EXPECT_EQ(first->GetShareCount(), 3);
    first.reset();
    cache.Purge(false);
    EXPECT_TRUE(cache.HasEntry(path.c_str()));
    second.reset();
    cache.Purge(false);
    EXPECT_EQ(cache.GetEntryCount(), 0);

    // What does not load is not kept.
    EXPECT_EQ(cache.GetCursor(strip.c_str()), nullptr);
    EXPECT_EQ(cache.GetCursor(""), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST(CGUIResources, SystemCursorsCoverTheTable)
{
    for (int32_t index = 0; index <= 12; ++index)
    {
        std::unique_ptr<CGDIHandle> cursor(CGUIResources::LoadSystemCursor(index));
        ASSERT_NE(cursor, nullptr) << index;
        EXPECT_NE(cursor->GetHandle(), nullptr);
    }
    EXPECT_EQ(CGUIResources::LoadSystemCursor(13), nullptr);
    EXPECT_EQ(CGUIResources::LoadSystemCursor(-1), nullptr);
    EXPECT_EQ(CGUIResources::LoadCursorFile("/nonexistent.cur"), nullptr);
    EXPECT_EQ(&CGUIResources::GetInstance(), &CGUIResources::GetInstance());
}

} // namespace
