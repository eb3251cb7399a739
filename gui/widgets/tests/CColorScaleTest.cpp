/*
 * Checks the colours of a gradient against values computed from the hue path between red and
 * green. The first two tests draw the drawable straight onto a memory canvas and read single
 * pixels; the third creates the whole widget in a host window and captures that. RedToGreen and
 * Word supply the expected pixels in the packed form in which the canvas returns them.
 */
#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/draw/HsvColor.h"
#include "gui/widgets/CColorScale.h"
#include "params/CParamInfo.h"

#include <cmath>

namespace
{

using graph_test::SCanvas;

constexpr SRGBColor kRed{255, 0, 0};
constexpr SRGBColor kGreen{0, 255, 0};

uint32_t Word(const SRGBColor& colour)
{
    // Red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so kRed becomes 0xFF0000.
    return static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 | colour.blue;
}

/** Red to green through the hues between them: hue 2t at full saturation and value. */
uint32_t RedToGreen(float t)
{
    SRGBColor colour;
    // Hue counts in sixths of the colour circle: 0 is red, 1 yellow and 2 green, so t = 0.5 gives
    // yellow.
    HsvToRgb(colour, 2.0f * t, 1.0f, 255.0f);
    return Word(colour);
}

class CColorScaleTest : public widget_test::WidgetTest
{
};

TEST_F(CColorScaleTest, TheGradientFollowsTheValueInHueSaturationAndValue)
{
    CParamInfo info("level", ParamTypeReal, 0.0f, 1.0f, 0.0f);
    CValueScale scale(&info);
    CColorScaleDrawable gradient(scale);
    gradient.SetLowColor(kRed);
    gradient.SetHighColor(kGreen);
    gradient.SetSize(SGUISize{100, 6});
    SCanvas canvas(100, 6, 0);
    gradient.Draw(*canvas.context, nullptr);
    // One pixel per graduation, stretched 1:1: each column has exactly its value's colour.
    for (int x = 0; x < 100; ++x)
    {
        // The divisor is 99 because the columns run from 0 to 99, which makes the last one exactly
        // t = 1.
        ASSERT_EQ(canvas.At(x, 3), RedToGreen(static_cast<float>(x) / 99.0f)) << x;
    }
    // Through orange and yellow, not through the muddy mix of red and green.
    EXPECT_EQ(canvas.At(0, 0), Word(kRed));
    const uint32_t orange = canvas.At(33, 0);
    EXPECT_EQ(orange >> 16, 0xFFu);
    // Column 33 is t = 1/3, hue 2/3, so green is 2/3 of 255 = 170.
    EXPECT_NEAR(static_cast<int>(orange >> 8 & 0xFF), 170, 1);
    EXPECT_EQ(orange & 0xFF, 0u);
    const uint32_t yellow = canvas.At(50, 0);
    // Column 50 is t = 0.505, just past yellow: red has already dropped to about 252, hence a
    // lower bound instead of 255.
    EXPECT_GE(yellow >> 16, 0xF8u);
    EXPECT_GE(yellow >> 8 & 0xFF, 0xF8u);
    EXPECT_EQ(yellow & 0xFF, 0u);
    EXPECT_EQ(canvas.At(99, 5), Word(kGreen));
}

TEST_F(CColorScaleTest, OrientationReverseAndDiscretePositionsShapeTheGradient)
{
    struct Case
    {
        const char* what;
        bool vertical;
        bool reverse;
        // -1 keeps the scale continuous; a positive number is the count of discrete positions.
        int positions;
        bool exponential;
        /** Probes along the gradient, in pixels from its low end (left, or bottom when vertical). */
        std::vector<std::pair<int, uint32_t>> probes;
    };
    // Each case changes one property of a plain horizontal, continuous, linear gradient. With
    // three positions the bands lie at t = 0, 0.5 and 1, which are red, yellow and green.
    const Case cases[] = {
        {"vertical: low at the bottom",
         true,
         false,
         -1,
         false,
         {{0, RedToGreen(0.0f)}, {33, RedToGreen(33.0f / 99.0f)}, {99, RedToGreen(1.0f)}}},
        {"reversed: high at the low end",
         false,
         true,
         -1,
         false,
         {{0, RedToGreen(1.0f)}, {33, RedToGreen(66.0f / 99.0f)}, {99, RedToGreen(0.0f)}}},
        {"three positions: three bands",
         false,
         false,
         3,
         false,
         {{4, RedToGreen(0.0f)}, {50, RedToGreen(0.5f)}, {95, RedToGreen(1.0f)}}},
        // From 1 to 100 logarithmically: near the middle the value is near 10, a tenth of the way.
        {"logarithmic: the colour of the value, not of the position",
         false,
         false,
         -1,
         true,
         {{0, RedToGreen(0.0f)},
          {50, RedToGreen((std::pow(100.0f, 50.0f / 99.0f) - 1.0f) / 99.0f)},
          {99, RedToGreen(1.0f)}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The logarithmic case starts at 1, since a logarithmic scale cannot start at 0.
        CParamInfo info("level", ParamTypeReal, c.exponential ? 1.0f : 0.0f, c.exponential ? 100.0f : 1.0f,
                        0.0f);
        CValueScale scale(&info);
        scale.SetState(c.reverse);
        scale.SetPositionsCount(c.positions);
        // With this on, column 50 holds 100^(50/99), about 10.2, and so takes the colour at (10.2
        // - 1) / 99, about 0.093, still close to red.
        scale.SetExponential(c.exponential);
        CColorScaleDrawable gradient(scale);
        gradient.SetLowColor(kRed);
        gradient.SetHighColor(kGreen);
        gradient.SetOrientation(c.vertical ? CColorScaleDrawable::Vertical : CColorScaleDrawable::Horizontal);
        const SGUISize size = c.vertical ? SGUISize{6, 100} : SGUISize{100, 6};
        gradient.SetSize(size);
        SCanvas canvas(size.width, size.height, 0);
        gradient.Draw(*canvas.context, nullptr);
        for (const auto& probe : c.probes)
        {
            // Rows count from the top but probes from the low end, so in the vertical case probe
            // 33 is read at row 66.
            const uint32_t seen = c.vertical ? canvas.At(3, 99 - probe.first) : canvas.At(probe.first, 3);
            const uint32_t expected = probe.second;
            // Stretching a few graduations over many pixels filters the band edges; probes sit inside bands.
            for (int shift : {0, 8, 16})
            {
                // Channels are compared one by one: in the packed word a difference of 1 in red
                // would count as 65536.
                EXPECT_NEAR(static_cast<int>(seen >> shift & 0xFF),
                            static_cast<int>(expected >> shift & 0xFF), 2)
                    << "at " << probe.first;
            }
        }
    }
}

TEST_F(CColorScaleTest, TheWidgetPaintsItsGradientAndRepaintsOnAColourChange)
{
    CParamInfo info("level", ParamTypeReal, 0.0f, 1.0f, 0.0f);
    CColorScale widget(&info);
    CreateIn(widget, 10, 10, 100, 8);
    // The widget sits at (10, 10) in the host and is 8 high, so row 14 runs through its middle;
    // the mask drops the top byte, which holds no colour.
    const auto at = [this](int x) { return headless::CaptureWindow(host).At(10 + x, 14) & 0xFFFFFF; };
    // Until a colour is set the gradient runs from black to white.
    EXPECT_EQ(at(0), 0x000000u);
    EXPECT_EQ(at(99), 0xFFFFFFu);
    widget.GetColorScaleDrawable().SetLowColor(kRed);
    // Pending window messages have to be handled first, or the capture could still show the old
    // colour.
    headless::PumpUntilIdle();
    EXPECT_EQ(at(0), Word(kRed));
}

} // namespace
