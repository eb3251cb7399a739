/*
 * Checks a ruler's labels by drawing them a second time, one by one at computed pixels, and
 * comparing the two pictures. In the first test a parameter description feeds a value scale, the
 * scale feeds the ruler drawable, and the result goes to a canvas; the expected labels go to
 * another canvas of the same size, and a single differing pixel fails the case. The second test
 * puts the whole widget into a host window and compares which pixel columns carry ink before and
 * after its description and its font change.
 */
#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/CListenerList.h"
#include "gui/draw/CFont.h"
#include "gui/draw/CGUITextLabel.h"
#include "gui/widgets/CRuler.h"
#include "params/CParamInfo.h"

#include <string>
#include <vector>

namespace
{

using graph_test::SCanvas;

constexpr uint32_t kRulerWhite = 0xFFFFFF;

// Gives a label a text that stays the same, so its notifier is there for the interface and is
// never triggered here. It is declared before the label that reads from it and so outlives it.
class CFixedText : public ITextSource
{
public:
    explicit CFixedText(std::string text) : m_text(std::move(text)) {}
    const char* GetText() const override { return m_text.c_str(); }
    INotifier& GetChangeNotifier() override { return m_listeners; }

private:
    std::string m_text;
    CListenerList m_listeners;
};

/** Where a label goes, as the ruler's formulas put it; `centred` moves it back by half its size. */
struct SLabel
{
    std::string text;
    // Fraction of the length between the margins: 0 is the left or bottom end, 1 the right or top
    // one.
    float position;
};

/**
 * Draws the labels one by one where the ruler should: a text label of each
 * text, sized to it, transparent, at the position's pixel.
 */
void DrawExpected(IGUIDrawContext& context, const std::vector<SLabel>& labels, bool vertical, bool centred,
                  int margin, SGUISize size, const SRGBColor& colour)
{
    for (const SLabel& expected : labels)
    {
        CFixedText text(expected.text);
        CGUITextLabel label(text);
        label.SetTransparentBackground(true);
        label.SetTextColor(colour);
        label.AutoSize();
        const SGUISize extent = label.GetSize();
        SGUIPoint at;
        if (vertical)
        {
            // A height of 101 with margin 4 gives a length of 92. Position 0.5 is then 46 pixels
            // up, and counted from the top y = 101 - 46 - 4 = 51, less half the label's height
            // when centred. The 0.5 added below rounds to the nearest pixel.
            const int length = size.height - 2 * margin - 1;
            at.x = size.width - extent.width - 1;
            at.y = size.height - static_cast<int>(expected.position * static_cast<float>(length) + 0.5f) -
                   margin - (centred ? extent.height / 2 : 0);
        }
        else
        {
            // A width of 121 with margin 10 leaves 100, so position 0.5 lies at pixel 60 and
            // position 1 at 110, the last one before the right margin.
            const int length = size.width - 2 * margin - 1;
            at.x = static_cast<int>(expected.position * static_cast<float>(length) + 0.5f) + margin -
                   (centred ? extent.width / 2 : 0);
        }
        context.OffsetOrigin(at);
        label.Draw(context, nullptr);
        // Offsets add up, so this one is taken back before the next label is placed.
        context.OffsetOrigin(SGUIPoint{-at.x, -at.y});
    }
}

class CRulerTest : public widget_test::WidgetTest
{
};

TEST_F(CRulerTest, EachPositionStepGetsItsFormattedValueAtItsPixel)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float max;
        float defaultValue;
        // Counts both ends: 3 gives the positions 0, 0.5 and 1, while 5 gives steps of 0.25.
        int positions;
        bool vertical;
        bool centred;
        int margin;
        SGUISize size;
        /** In the order the ruler draws them: the default first, then upward, then downward. */
        std::vector<SLabel> labels;
    };
    const Case cases[] = {
        {"horizontal, from the start of each label",
         ParamTypeReal,
         100.0f,
         0.0f,
         3,
         false,
         false,
         0,
         SGUISize{101, 20},
         {{"0.0 Hz", 0.0f}, {"50.0 Hz", 0.5f}, {"100.0 Hz", 1.0f}}},
        {"horizontal, centred",
         ParamTypeReal,
         100.0f,
         0.0f,
         3,
         false,
         true,
         0,
         SGUISize{101, 20},
         {{"0.0 Hz", 0.0f}, {"50.0 Hz", 0.5f}, {"100.0 Hz", 1.0f}}},
        {"a margin of 10",
         ParamTypeReal,
         100.0f,
         0.0f,
         3,
         false,
         false,
         10,
         SGUISize{121, 20},
         {{"0.0 Hz", 0.0f}, {"50.0 Hz", 0.5f}, {"100.0 Hz", 1.0f}}},
        {"an integer description shows whole numbers",
         ParamTypeInteger,
         10.0f,
         0.0f,
         3,
         false,
         true,
         0,
         SGUISize{101, 20},
         {{"0 Hz", 0.0f}, {"5 Hz", 0.5f}, {"10 Hz", 1.0f}}},
        {"from a default in the middle outward",
         ParamTypeReal,
         100.0f,
         50.0f,
         5,
         false,
         true,
         0,
         SGUISize{201, 20},
         {{"50.0 Hz", 0.5f}, {"75.0 Hz", 0.75f}, {"100.0 Hz", 1.0f}, {"25.0 Hz", 0.25f}, {"0.0 Hz", 0.0f}}},
        {"vertical, flush right, position 1 at the top",
         ParamTypeReal,
         100.0f,
         0.0f,
         3,
         true,
         false,
         0,
         SGUISize{60, 101},
         {{"0.0 Hz", 0.0f}, {"50.0 Hz", 0.5f}, {"100.0 Hz", 1.0f}}},
        {"vertical, centred",
         ParamTypeReal,
         100.0f,
         0.0f,
         3,
         true,
         true,
         4,
         SGUISize{60, 101},
         {{"0.0 Hz", 0.0f}, {"50.0 Hz", 0.5f}, {"100.0 Hz", 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The scale is built on the description and the ruler on the scale. Declared in this
        // order, each is destroyed before the object it was given.
        CParamInfo info("f", c.type, 0.0f, c.max, c.defaultValue, "Hz");
        CValueScale scale(&info);
        scale.SetPositionsCount(c.positions);
        CRulerDrawable ruler(scale);
        ruler.SetSize(c.size);
        ruler.SetOrientation(c.vertical ? CRulerDrawable::Vertical : CRulerDrawable::Horizontal);
        ruler.SetCenterLabels(c.centred);
        ruler.SetMargin(c.margin);
        // Has to equal the colour handed to DrawExpected, since the pictures are compared without
        // tolerance.
        ruler.SetTextColor(SRGBColor{20, 20, 120});
        SCanvas drawn(c.size.width, c.size.height, kRulerWhite);
        ruler.Draw(*drawn.context, nullptr);
        SCanvas expected(c.size.width, c.size.height, kRulerWhite);
        DrawExpected(*expected.context, c.labels, c.vertical, c.centred, c.margin, c.size,
                     SRGBColor{20, 20, 120});

        int inked = 0;
        int differing = 0;
        for (int y = 0; y < c.size.height; ++y)
        {
            for (int x = 0; x < c.size.width; ++x)
            {
                // Two blank canvases would match as well; counting the ink in the expected one
                // rules that out.
                inked += expected.At(x, y) != kRulerWhite;
                differing += drawn.At(x, y) != expected.At(x, y);
            }
        }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(CRulerTest, TheWidgetFollowsItsDescriptionAndFont)
{
    CParamInfo info("gain", ParamTypeReal, -12.0f, 12.0f, 0.0f, "dB");
    CRuler ruler(&info);
    ruler.GetScale().SetPositionsCount(5);
    // Labels get a sign and no decimals: 5 positions over -12 to 12 read -12, -6, +0, +6 and +12,
    // each with its unit.
    ruler.GetRulerDrawable().GetFormatter().SetNumberFormat("%+.0f");
    ruler.SetTextColor(SRGBColor{255, 255, 255});
    CreateIn(ruler, 10, 10, 201, 20);
    const SRGBColor background = SRGBColor::FromCOLORREF(kHostBackground);
    const uint32_t backgroundWord = static_cast<uint32_t>(background.red) << 16 |
                                    static_cast<uint32_t>(background.green) << 8 | background.blue;
    // Lists from left to right the columns that hold a pixel other than the background. The break
    // enters a column once, so front and back are the outermost inked columns and the size tells
    // how many there are.
    const auto inkColumns = [this, backgroundWord]()
    {
        const headless::Image window = headless::CaptureWindow(host);
        std::vector<int> columns;
        for (int x = 0; x < 201; ++x)
        {
            for (int y = 0; y < 20; ++y)
            {
                if ((window.At(10 + x, 10 + y) & 0xFFFFFF) != backgroundWord)
                {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    };
    const std::vector<int> before = inkColumns();
    ASSERT_FALSE(before.empty());
    // The default (0 dB) is in the middle: labels reach both ends.
    EXPECT_LT(before.front(), 10);
    EXPECT_GT(before.back(), 190);

    // A wider range under the same scale: the description's change reaches the labels.
    info.SetMin(-120.0f);
    info.SetMax(120.0f);
    headless::PumpUntilIdle();
    const std::vector<int> wider = inkColumns();
    // The numbers are now -120, -60, +0, +60 and +120. All but the middle one gained a digit, so
    // the ink covers other columns.
    EXPECT_NE(wider, before);

    // A bigger font makes wider labels.
    CFont big;
    big.SetFaceName("DejaVu Sans");
    big.SetHeight(-20);
    ruler.GetRulerDrawable().SetFont(&big);
    headless::PumpUntilIdle();
    EXPECT_GT(inkColumns().size(), wider.size());
}

} // namespace
