#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageParamLinearMeter.h"
#include "params/IParamInfo.h"

#include <cmath>
#include <string>

namespace
{

using image_widget_test::Capture;
using image_widget_test::MakeImage;
using image_widget_test::PixelAt;
using widget_test::CRecordingParameter;

constexpr int kLinearMeterX = 20;
constexpr int kLinearMeterY = 20;
constexpr uint32_t kUnlit = 0x40;
constexpr uint32_t kLit = 0xC0;

/** A bar image whose pixel (x, y) says where it is (red x, green y) and, in blue, whether it is lit. */
std::unique_ptr<CGUIDIBSection> BarImage(const SGUISize& size, uint32_t blue)
{
    return MakeImage(size, [blue](int x, int y)
                     { return static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | blue; });
}

class CImageParamLinearMeterTest : public widget_test::WidgetTest
{
protected:
    void Dress(CImageParamLinearMeter& meter, bool horizontal, const SGUISize& bar, int before, int after)
    {
        meter.SetHorizontal(horizontal);
        meter.SetMarginBefore(before);
        meter.SetMarginAfter(after);
        for (int index = 0; index < 2; ++index)
        {
            meter.GetBarImages().SetImage(index, *BarImage(bar, kUnlit), nullptr);
            meter.GetSelectedImages().SetImage(index, *BarImage(bar, kLit), nullptr);
        }
        meter.UpdateSizeFromImage();
        meter.SetPosition(SGUIPoint{kLinearMeterX, kLinearMeterY});
        ASSERT_TRUE(meter.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }

    /**
     * The bar along its length ('#' lit, '.' unlit, left to right or top to
     * bottom), checking that every pixel is the image's own pixel of that
     * place.
     */
    std::string Scan(bool horizontal, int length)
    {
        const headless::Image image = headless::CaptureWindow(host);
        std::string lit;
        for (int i = 0; i < length; ++i)
        {
            const int x = horizontal ? i : 3;
            const int y = horizontal ? 3 : i;
            const uint32_t pixel = image.At(kLinearMeterX + x, kLinearMeterY + y) & 0xFFFFFF;
            EXPECT_EQ(pixel >> 8, static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y)) << "at " << i;
            lit += (pixel & 0xFF) == kLit ? '#' : (pixel & 0xFF) == kUnlit ? '.' : '?';
        }
        return lit;
    }
};

/** `count` times `c`. */
std::string Repeat(int count, char c)
{
    return std::string(static_cast<size_t>(count), c);
}

TEST_F(CImageParamLinearMeterTest, TheBarIsLitFromItsBeforeEndUpToThePosition)
{
    struct Case
    {
        bool horizontal;
        bool reverse;
        float value;
        std::string lit;
    };
    const Case cases[] = {
        // 100 pixels with caps of 10: the left cap lights up as soon as the fill leaves it, the right one
        // at 1.
        {true, false, 0.5f, Repeat(50, '#') + Repeat(50, '.')},
        {true, false, 1.0f, Repeat(100, '#')},
        {true, false, 0.0f, Repeat(100, '.')},
        {true, false, 0.01f, Repeat(11, '#') + Repeat(89, '.')},
        // Vertical bars fill from the bottom; top to bottom here.
        {false, false, 0.5f, Repeat(50, '.') + Repeat(50, '#')},
        {false, false, 0.25f, Repeat(70, '.') + Repeat(30, '#')},
        // A reversed scale fills from the other end as the value grows.
        {false, true, 0.25f, Repeat(30, '#') + Repeat(70, '.')},
        {true, true, 0.0f, Repeat(100, '.')},
        {true, true, 1.0f, Repeat(100, '#')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal" : "vertical")
                                        << (c.reverse ? " reversed " : " ") << c.value);
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, c.value);
        CImageParamLinearMeter meter(&parameter);
        meter.GetParamValue().SetState(c.reverse);
        Dress(meter, c.horizontal, c.horizontal ? SGUISize{100, 8} : SGUISize{8, 100}, 10, 10);
        EXPECT_EQ(meter.GetSize(), c.horizontal ? (SGUISize{100, 8}) : (SGUISize{8, 100}));
        EXPECT_EQ(Scan(c.horizontal, 100), c.lit);
    }
}

TEST_F(CImageParamLinearMeterTest, ItFollowsItsParameterAndTheReversalWithoutEverChangingIt)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CImageParamLinearMeter meter(&parameter);
    Dress(meter, true, SGUISize{100, 8}, 10, 10);
    parameter.SetValue(0.75f);
    headless::PumpUntilIdle();
    EXPECT_EQ(Scan(true, 100), Repeat(70, '#') + Repeat(30, '.'));
    // Reversed at 0.5, the position stays where it is and the fill moves to the right.
    parameter.SetValue(0.5f);
    meter.GetParamValue().SetState(true);
    headless::PumpUntilIdle();
    EXPECT_EQ(Scan(true, 100), Repeat(50, '.') + Repeat(50, '#'));

    // A click neither takes the focus nor edits.
    parameter.edits.clear();
    MoveTo(kLinearMeterX + 20, kLinearMeterY + 3);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(meter.HasFocus());
    EXPECT_TRUE(parameter.edits.empty());
}

TEST_F(CImageParamLinearMeterTest, AThumbBeyondTheMarginsWidensTheTrackAndSitsOnTheBoundary)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CImageParamLinearMeter meter(&parameter);
    // An 11 × 20 thumb whose hot spot is its centre column, drawn white with a red centre.
    for (int index = 0; index < 2; ++index)
    {
        meter.GetThumbImages().SetImage(
            index, *MakeImage(SGUISize{11, 20}, [](int x, int) { return x == 5 ? 0xFF0000u : 0xFFFFFFu; }),
            nullptr);
    }
    Dress(meter, true, SGUISize{100, 10}, 0, 0);
    CImageTrackDrawable& track = meter.GetTrackDrawable();
    EXPECT_EQ(track.GetThumbCenter(), (SGUIPoint{5, 9}));
    EXPECT_EQ(track.GetImageCenter(), (SGUIPoint{49, 4}));
    EXPECT_EQ(track.GetBarOffset(), (SGUIPoint{5, 5}));
    EXPECT_EQ(meter.GetSize(), (SGUISize{112, 20}));
    EXPECT_TRUE(track.IsTransparent());
    // The bar's lit part ends at its column 49, and the thumb's red centre (track column 54) is on it; the
    // thumb hides the bar's columns 44 to 54.
    EXPECT_EQ(track.GetThumbPosition(), (SGUIPoint{49, 0}));
    EXPECT_EQ(PixelAt(host, kLinearMeterX + 5 + 43, kLinearMeterY + 5 + 2), 43u << 16 | 2u << 8 | kLit);
    EXPECT_EQ(PixelAt(host, kLinearMeterX + 5 + 55, kLinearMeterY + 5 + 2), 55u << 16 | 2u << 8 | kUnlit);
    EXPECT_EQ(PixelAt(host, kLinearMeterX + 5 + 49, kLinearMeterY + 1), 0xFF0000u);
    EXPECT_EQ(PixelAt(host, kLinearMeterX + 5 + 49, kLinearMeterY + 18), 0xFF0000u);
    // At the ends the hot spot (track column x + 5, bar column x) is on the bar's first and last column.
    for (const float value : {0.0f, 1.0f})
    {
        parameter.SetValue(value);
        EXPECT_EQ(track.GetThumbPosition().x, value == 0.0f ? 0 : 99) << value;
    }
}

/** Horizontal at 0.5 with a thumb, vertical at 0.3, reversed vertical at 0.3, and disabled at 0.8. */
TEST_F(CImageParamLinearMeterTest, SnapshotOfAPanelOfLinearMeters)
{
    // The groove, unlit or lit (-1: lit, as the disabled meter shows it).
    auto groove = [](const SGUISize& size, int lit)
    {
        return MakeImage(size,
                         [size, lit](int x, int y) -> uint32_t
                         {
                             const bool edge =
                                 x == 0 || y == 0 || x == size.width - 1 || y == size.height - 1;
                             if (edge)
                             {
                                 return 0x101418;
                             }
                             if (lit == 0)
                             {
                                 return (x + y) % 8 == 0 ? 0x303840 : 0x262C34;
                             }
                             if (lit < 0)
                             {
                                 return 0x5C5C5C;
                             }
                             const int along = size.width > size.height ? x : size.height - y;
                             const int length = std::max(size.width, size.height);
                             return static_cast<uint32_t>(40 + 200 * along / length) << 16 | 0xB000u | 0x20u;
                         });
    };
    auto thumbImage = MakeImage(
        SGUISize{9, 24},
        [](int x, int y) -> uint32_t
        { return x == 4 ? 0xF04040u : (y == 0 || y == 23 || x == 0 || x == 8 ? 0x606060u : 0xD8D8D8u); });
    auto disabledThumb = MakeImage(SGUISize{9, 24}, [](int, int) { return 0x707070u; });
    struct Meter
    {
        bool horizontal;
        bool reverse;
        bool enabled;
        float value;
        SGUIPoint at;
    };
    const Meter layout[] = {
        {true, false, true, 0.5f, {10, 10}},
        {false, false, true, 0.3f, {10, 50}},
        {false, true, true, 0.3f, {40, 50}},
        {true, false, false, 0.8f, {70, 90}},
    };
    std::vector<std::unique_ptr<CRecordingParameter>> parameters;
    std::vector<std::unique_ptr<CImageParamLinearMeter>> meters;
    for (const Meter& m : layout)
    {
        parameters.push_back(std::make_unique<CRecordingParameter>(ParamTypeReal, 0.0f, 1.0f, 0.0f, m.value));
        meters.push_back(std::make_unique<CImageParamLinearMeter>(parameters.back().get()));
        CImageParamLinearMeter& meter = *meters.back();
        const SGUISize bar = m.horizontal ? SGUISize{120, 12} : SGUISize{12, 90};
        meter.SetHorizontal(m.horizontal);
        meter.SetMarginBefore(4);
        meter.SetMarginAfter(4);
        meter.GetParamValue().SetState(m.reverse);
        for (int index = 0; index < 2; ++index)
        {
            meter.GetBarImages().SetImage(index, *groove(bar, 0), nullptr);
            meter.GetSelectedImages().SetImage(index, *groove(bar, index == 1 ? 1 : -1), nullptr);
        }
        if (m.horizontal)
        {
            meter.GetThumbImages().SetImage(0, *disabledThumb, nullptr);
            meter.GetThumbImages().SetImage(1, *thumbImage, nullptr);
        }
        meter.UpdateSizeFromImage();
        meter.SetEnabled(m.enabled);
        meter.SetPosition(m.at);
        ASSERT_TRUE(meter.Create(CGUIWindow::FromHandle(host)));
    }
    headless::PumpUntilIdle();
    image_widget_test::ExpectMatchesSnapshot(Capture(host, SGUIRect{0, 0, 210, 150}),
                                             "CImageParamLinearMeter-panel.png");
}

} // namespace
