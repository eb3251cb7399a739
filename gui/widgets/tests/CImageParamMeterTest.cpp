/*
 * Checks a meter that shows one of a row of images for its parameter's value, with separate images
 * for the disabled and the enabled window. Dress fills the entries with distinct greys, so a
 * single captured pixel tells which image is shown, or how two are mixed. The tests cover
 * snapping, cross-fading and the limits on the number of images.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageParamMeter.h"
#include "gui/widgets/ClampImagesCount.h"
#include "params/IParamInfo.h"

namespace
{

using image_widget_test::MakeSolidImage;
using image_widget_test::PixelAt;
using widget_test::CRecordingParameter;

constexpr int kMeterX = 20;
constexpr int kMeterY = 20;

class CImageParamMeterTest : public widget_test::WidgetTest
{
protected:
    /** `count` images per state; entry e is grey e × 8 + 8 in opaque alpha pixels. */
    void Dress(CImageParamMeter& meter, int count, bool smooth = false)
    {
        // In the order a skin gives them: the count, then smoothing.
        meter.SetImagesCount(count);
        meter.SetSmooth(smooth);
        // The first `count` entries are for the disabled state and the rest for the enabled one,
        // so image i of the enabled meter is entry count + i.
        for (int entry = 0; entry < 2 * count; ++entry)
        {
            // Fits in a byte up to entry 30, which gives 248; ten images per state reach 160.
            const uint32_t grey = static_cast<uint32_t>(entry * 8 + 8);
            meter.GetImages().SetAlphaImage(
                entry, *MakeSolidImage(SGUISize{16, 16}, 0xFF000000u | grey << 16 | grey << 8 | grey),
                nullptr, 255);
        }
        meter.UpdateSizeFromImage();
        meter.SetPosition(SGUIPoint{kMeterX, kMeterY});
        ASSERT_TRUE(meter.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }
    // Red, green and blue are equal in every image, so the blue byte is enough.
    int Grey() const { return static_cast<int>(PixelAt(host, kMeterX + 4, kMeterY + 4) & 0xFF); }
};

TEST_F(CImageParamMeterTest, ItShowsTheImageOfTheQuantisedPositionInTheStateOfTheWindow)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.44f);
    CImageParamMeter meter(&parameter);
    Dress(meter, 10);
    EXPECT_EQ(meter.GetSize(), (SGUISize{16, 16}));
    // 0.44 snaps to 4/9: the fifth image, of the enabled ones (10 to 19).
    EXPECT_FLOAT_EQ(meter.GetFrame(), 14.0f);
    EXPECT_EQ(Grey(), 14 * 8 + 8);
    meter.SetEnabled(false);
    headless::PumpUntilIdle();
    // Disabling keeps the position and drops the offset of 10: entry 14 becomes entry 4.
    EXPECT_EQ(Grey(), 4 * 8 + 8);
    meter.SetEnabled(true);
    parameter.SetValue(1.0f);
    headless::PumpUntilIdle();
    EXPECT_EQ(Grey(), 19 * 8 + 8);
}

TEST_F(CImageParamMeterTest, SmoothMetersCrossFadeTheTwoImagesAroundTheValue)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.44f);
    CImageParamMeter meter(&parameter);
    Dress(meter, 10, true);
    EXPECT_EQ(meter.GetParamValue().GetScalePositionsCount(), -1);
    // Nothing snaps here: 0.44 × 9 = 3.96, plus 10 for the enabled images.
    EXPECT_NEAR(meter.GetFrame(), 13.96f, 1e-5f);
    // Entry 13 at alpha trunc(0.04 × 255 + 0.5) = 10 over the host's background, then entry 14 at 245.
    const double first = 10.0 / 255.0;
    const int background = kHostBackground >> 16 & 0xFF;
    const double under = first * (13 * 8 + 8) + (1.0 - first) * background;
    // Entry 14 has grey 120 and covers 245 / 255 of what is below it, so the background counts for
    // less than 4 percent of the result.
    const double expected = (1.0 - first) * (14 * 8 + 8) + first * under;
    EXPECT_NEAR(Grey(), expected, 2.0);
}

TEST_F(CImageParamMeterTest, ImagesCountsAreClampedBeforeTheySizeAnything)
{
    // Two counts below the smallest allowed and one above the largest; the first two end at 1, the
    // last at kMaxImagesCount.
    for (const int32_t count : {-5, 0, kMaxImagesCount * 4})
    {
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 1.0f);
        CImageParamMeter meter(&parameter);
        meter.SetImagesCount(count);
        const int32_t used = count < 1 ? 1 : kMaxImagesCount;
        EXPECT_EQ(meter.GetImagesCount(), used) << count;
        // Twice the count used, for the two states: the clamped number sizes the image list, not
        // the one asked for.
        EXPECT_EQ(meter.GetImages().GetCount(), 2 * used) << count;
        EXPECT_GE(meter.GetFrame(), 0.0f) << count;
    }
}

} // namespace
