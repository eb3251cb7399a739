/*
 * Builds source images from a colour function, reads pixels back from captured windows, and
 * compares captures with committed snapshots. Images are written straight into bitmap memory,
 * while everything read back goes through a window capture. Colours are compared without their
 * alpha byte, which the captures here either mask off or force to opaque.
 */
#include "ImageWidgetTestSupport.h"

#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace image_widget_test
{

std::unique_ptr<CGUIDIBSection> MakeImage(const SGUISize& size,
                                          const std::function<uint32_t(int, int)>& colour)
{
    auto image = std::make_unique<CGUIDIBSection>(size, 32);
    for (int y = 0; y < size.height; ++y)
    {
        for (int x = 0; x < size.width; ++x)
        {
            drawing_test::Pixel32(*image, x, y) = colour(x, y);
        }
    }
    return image;
}

std::unique_ptr<CGUIDIBSection> MakeSolidImage(const SGUISize& size, uint32_t colour)
{
    return MakeImage(size, [colour](int, int) { return colour; });
}

uint32_t PixelAt(HWND window, int x, int y)
{
    // Each call captures the window anew, so it shows the current state; for many pixels, one
    // capture of a rectangle is less work.
    return headless::CaptureWindow(window).At(x, y) & 0xFFFFFF;
}

headless::Image Capture(HWND window, const SGUIRect& rect)
{
    const headless::Image whole = headless::CaptureWindow(window);
    headless::Image part;
    part.width = rect.width;
    part.height = rect.height;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
    {
        for (int x = rect.x; x < rect.x + rect.width; ++x)
        {
            // Forces full alpha, so that the part is opaque when written as a PNG.
            part.pixels.push_back(whole.At(x, y) | 0xFF000000u);
        }
    }
    return part;
}

void ExpectMatchesSnapshot(const headless::Image& image, const std::string& name)
{
    const std::string committed = std::string(GUI_WIDGETS_TEST_DATA_DIR) + "/" + name;
    if (std::getenv("GUI_WIDGETS_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(headless::WritePng(image, committed));
        return;
    }
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    const std::string seen = (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) + name;
    // A failed write is reported but does not stop the comparison.
    EXPECT_TRUE(headless::WritePng(image, seen));
    headless::Image expected;
    ASSERT_TRUE(headless::ReadPng(committed, &expected)) << committed;
    ASSERT_EQ(expected.width, image.width);
    ASSERT_EQ(expected.height, image.height);
    int differing = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        // Each comparison adds 0 or 1, so this counts pixels, not components. The flat index fits
        // both images because their sizes were checked above.
        differing += (expected.pixels[i] & 0xFFFFFF) != (image.pixels[i] & 0xFFFFFF);
    }
    EXPECT_EQ(differing, 0) << name << " differs from the committed snapshot; the new one is " << seen;
}

} // namespace image_widget_test
