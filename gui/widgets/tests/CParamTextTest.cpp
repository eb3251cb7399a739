/*
 * Places parameter texts on a host window and checks them by the formatter's string and by the
 * pixels of the captured picture. A new parameter value or template passes through the formatter
 * to the label, and with AutoSize the widget's size follows the text. Messages are pumped after
 * such a change, before the result is read. The second test compares a transparent with an opaque
 * background at one corner pixel.
 */
#include "WidgetTestSupport.h"

#include "gui/widgets/CParamText.h"
#include "gui/widgets/MeasureText.h"
#include "params/IParamInfo.h"
#include "platform/WinUser.h"

namespace
{

class CParamTextTest : public widget_test::WidgetTest
{
protected:
    /** Places a widget that sizes itself at host (x, y). */
    void Place(CGUIMessageWindow& widget, int x, int y)
    {
        widget.SetPosition(SGUIPoint{x, y});
        ASSERT_TRUE(widget.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }
};

/** How many pixels of the host's picture inside `area` have exactly `colour`. */
int CountColour(HWND host, const SGUIRect& area, uint32_t colour)
{
    const headless::Image image = headless::CaptureWindow(host);
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
    {
        for (int x = area.x; x < area.x + area.width; ++x)
        {
            // The top byte is masked off before comparing. The match is exact, so pixels of a
            // letter's smoothed edge, where the colour is blended, do not count.
            count += (image.At(x, y) & 0xFFFFFF) == colour;
        }
    }
    return count;
}

TEST_F(CParamTextTest, ShowsTheFormattedValueSizedToItAndFollowsTheParameter)
{
    CParameter gain;
    gain.GetModifiableInfo().SetUnit("dB");
    gain.GetModifiableInfo().SetMin(-24.0f);
    gain.GetModifiableInfo().SetMax(24.0f);
    CParamText text(true, &gain);
    text.GetLabel().SetTextColor(SRGBColor{255, 255, 255});
    text.GetLabel().AutoSize();
    Place(text, 10, 10);
    EXPECT_STREQ(text.GetFormatter().GetValue(), "0.0 dB");
    const SGUISize zero = text.GetSize();
    EXPECT_EQ(zero,
              MeasureText(nullptr, "0.0 dB", text.GetLabel().GetFormat(), 0, &text.GetLabel().GetFont()));
    EXPECT_GT(CountColour(host, SGUIRect{10, 10, zero.width, zero.height}, 0xFFFFFF), 0);

    gain.SetValue(-12.5f);
    headless::PumpUntilIdle();
    EXPECT_STREQ(text.GetFormatter().GetValue(), "-12.5 dB");
    EXPECT_GT(text.GetSize().width, zero.width);
    // Looks at the strip to the right of the old width. Ink there proves that the window itself
    // grew with "-12.5 dB", not just the size it reports.
    EXPECT_GT(CountColour(host, SGUIRect{10 + zero.width, 10, text.GetSize().width - zero.width, zero.height},
                          0xFFFFFF),
              0);

    text.GetFormatter().SetTemplate("{value}");
    headless::PumpUntilIdle();
    EXPECT_STREQ(text.GetFormatter().GetValue(), "-12.5");
}

TEST_F(CParamTextTest, ATransparentTextShowsWhatLiesBelowAroundItsLetters)
{
    CParameter value;
    value.GetModifiableInfo().SetMax(1.0f);
    // A COLORREF keeps red in its lowest byte, while the captured pixels have it above green and
    // blue, so the channels are reordered before the comparison.
    const uint32_t hostColour =
        GetRValue(kHostBackground) << 16 | GetGValue(kHostBackground) << 8 | GetBValue(kHostBackground);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const uint32_t windowColour = GetRValue(window) << 16 | GetGValue(window) << 8 | GetBValue(window);
    // With equal colours the corner pixel could not tell the two modes apart.
    ASSERT_NE(hostColour, windowColour);
    for (bool transparent : {true, false})
    {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        CParamText text(transparent, &value);
        text.GetLabel().AutoSize();
        Place(text, 10, 10);
        const uint32_t corner = headless::CaptureWindow(host).At(10, 10) & 0xFFFFFF;
        EXPECT_EQ(corner, transparent ? hostColour : windowColour);
    }
}

} // namespace
