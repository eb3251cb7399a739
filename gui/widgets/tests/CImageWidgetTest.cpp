/*
 * Draws a small image through the widget at a size larger than the image and compares all pixels
 * of that area with what a single or a repeated drawing should give.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageWidget.h"

namespace
{

using image_widget_test::MakeImage;
using image_widget_test::PixelAt;

constexpr int kImageX = 20;
constexpr int kImageY = 20;
constexpr uint32_t kImageHost = 0x182028;

using CImageWidgetTest = widget_test::WidgetTest;

TEST_F(CImageWidgetTest, ItDrawsItsImageOnceOrTiledOverItsWholeSize)
{
    // A 7 × 5 image whose pixel says where in the image it is.
    auto image =
        MakeImage(SGUISize{7, 5}, [](int x, int y) { return 0x800000u | static_cast<uint32_t>(x << 8 | y); });
    for (const bool repeat : {false, true})
    {
        SCOPED_TRACE(repeat ? "repeated" : "once");
        CImageWidget widget;
        widget.GetImages().SetImage(0, *image, nullptr);
        widget.SetRepeat(repeat);
        widget.UpdateSizeFromImage();
        EXPECT_EQ(widget.GetSize(), (SGUISize{7, 5}));
        // 30 × 17 is four tiles and 2 columns by three tiles and 2 rows, so the tiles cut off at
        // the right and bottom are checked too.
        CreateIn(widget, kImageX, kImageY, 30, 17);
        headless::PumpUntilIdle();
        for (int y = 0; y < 17; ++y)
        {
            for (int x = 0; x < 30; ++x)
            {
                // Repeated, pixel (16, 12) is image pixel (2, 2), 0x800202; drawn once, the host
                // shows there.
                const uint32_t expected = repeat || (x < 7 && y < 5)
                                              ? 0x800000u | static_cast<uint32_t>(x % 7 << 8 | y % 5)
                                              : kImageHost;
                ASSERT_EQ(PixelAt(host, kImageX + x, kImageY + y), expected) << x << ", " << y;
            }
        }
        EXPECT_EQ(widget.GetTiledImage().IsTransparent(), false);
    }
}

} // namespace
