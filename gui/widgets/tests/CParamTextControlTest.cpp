#include "WidgetTestSupport.h"

#include "gui/widgets/CParamTextControl.h"
#include "params/IParamInfo.h"

#include <functional>

namespace
{

using headless::MouseButton;
using widget_test::CRecordingParameter;
using widget_test::CTestValueEditorFactory;
using widget_test::SEdit;

/** Text colours by state: disabled, normal, focus, hover, pushed. */
const SRGBColor kColours[CWidgetState::kStatesCount] = {
    {128, 128, 128}, {255, 255, 255}, {0, 255, 0}, {255, 0, 0}, {0, 128, 255}};

uint32_t ColourWord(const SRGBColor& colour)
{
    return static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 | colour.blue;
}

class CParamTextControlTest : public widget_test::WidgetTest
{
protected:
    /** A text control at host (x, y) ((10, 10) for the probes), sized to its text, coloured by kColours. */
    void Place(CParamTextControl& control, int x = 10, int y = 10)
    {
        for (int32_t state = 0; state < CWidgetState::kStatesCount; ++state)
        {
            control.SetStateColor(state, kColours[state]);
        }
        control.GetLabel().AutoSize();
        control.SetPosition(SGUIPoint{x, y});
        ASSERT_TRUE(control.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }

    /**
     * The state whose colour the text shows: the state colour nearest to the
     * pixel that differs most from the background (the letters are smoothed,
     * so only their fully covered pixels carry the colour itself).
     */
    int ColourShown(CParamTextControl& control)
    {
        const headless::Image image = headless::CaptureWindow(host);
        const SGUISize size = control.GetSize();
        const SGUIPoint at = control.GetPosition();
        auto distance = [](uint32_t a, uint32_t b)
        {
            int sum = 0;
            for (int shift = 0; shift <= 16; shift += 8)
            {
                const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
                sum += d * d;
            }
            return sum;
        };
        const uint32_t background =
            GetRValue(kHostBackground) << 16 | GetGValue(kHostBackground) << 8 | GetBValue(kHostBackground);
        uint32_t ink = background;
        for (int y = at.y; y < at.y + size.height; ++y)
        {
            for (int x = at.x; x < at.x + size.width; ++x)
            {
                const uint32_t pixel = image.At(x, y) & 0xFFFFFF;
                if (distance(pixel, background) > distance(ink, background))
                {
                    ink = pixel;
                }
            }
        }
        int nearest = -1;
        for (int state = 0; state < CWidgetState::kStatesCount; ++state)
        {
            if (nearest == -1 ||
                distance(ink, ColourWord(kColours[state])) < distance(ink, ColourWord(kColours[nearest])))
            {
                nearest = state;
            }
        }
        // A smoothed letter without any fully covered pixel would still be near; anything else is not text.
        return distance(ink, ColourWord(kColours[nearest])) < 40 * 40 ? nearest : -1;
    }
};

TEST_F(CParamTextControlTest, TheTextTakesTheColourOfTheWidgetState)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 100.0f, 50.0f, 50.0f);
    CParamTextControl control(&parameter);
    Place(control);
    const SGUISize size = control.GetSize();
    ASSERT_GT(size.width, 0);
    const struct
    {
        const char* what;
        std::function<void()> act;
        int state;
    } steps[] = {
        {"at rest", [] {}, CWidgetState::Normal},
        {"pointer over", [&] { MoveTo(10 + size.width / 2, 10 + size.height / 2); }, CWidgetState::Hover},
        {"dragging", [] { headless::MouseDown(MouseButton::Left); }, CWidgetState::Pushed},
        {"dragged out", [&] { MoveTo(10 + size.width / 2, 200); }, CWidgetState::Pushed},
        {"released, focused", [] { headless::MouseUp(MouseButton::Left); }, CWidgetState::Focus},
        {"focus elsewhere", [this] { SetFocus(host); }, CWidgetState::Normal},
        {"disabled", [&control] { control.SetEnabled(false); }, CWidgetState::Disabled},
        {"enabled", [&control] { control.SetEnabled(true); }, CWidgetState::Normal},
    };
    for (const auto& step : steps)
    {
        step.act();
        headless::PumpUntilIdle();
        EXPECT_EQ(ColourShown(control), step.state) << step.what;
    }

    // The colour of the current state changes at once; another state's waits for its state.
    control.SetStateColor(CWidgetState::Hover, SRGBColor{255, 255, 0});
    control.SetStateColor(CWidgetState::Normal, kColours[CWidgetState::Focus]);
    headless::PumpUntilIdle();
    EXPECT_EQ(ColourShown(control), CWidgetState::Focus);
}

TEST_F(CParamTextControlTest, ItEditsLikeAKnobAndItsTextFollows)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 100.0f, 50.0f, 0.0f);
    CTestValueEditorFactory factory;
    CParamTextControl control(&parameter);
    control.GetControl().SetValueEditorFactory(&factory);
    Place(control);
    EXPECT_STREQ(control.GetFormatter().GetValue(), "0.0 ");

    MoveTo(15, 15);
    headless::MouseDown(MouseButton::Left);
    MoveTo(15, -25);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 100.0f);
    EXPECT_STREQ(control.GetFormatter().GetValue(), "100.0 ");
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());

    Tap('D');
    headless::PumpUntilIdle();
    EXPECT_STREQ(control.GetFormatter().GetValue(), "50.0 ");

    // The window takes double clicks: the value edit box opens.
    MoveTo(15, 15);
    headless::AdvanceTime(1000);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(factory.made, 1);
    EXPECT_NE(control.GetDragControl().GetValueEditor(), nullptr);
}

/** From the top: a hovered text control, a plain text, a text control at rest and a disabled one. */
TEST_F(CParamTextControlTest, SnapshotOfTextsInTheirStates)
{
    CRecordingParameter frequency(ParamTypeReal, 20.0f, 20000.0f, 440.0f, 440.0f);
    frequency.GetModifiableInfo().SetUnit("Hz");
    CRecordingParameter gain(ParamTypeReal, -24.0f, 24.0f, 0.0f, -3.5f);
    gain.GetModifiableInfo().SetUnit("dB");
    CParamText plain(true, &frequency);
    plain.GetLabel().SetTextColor(SRGBColor{255, 255, 255});
    plain.GetLabel().AutoSize();
    plain.SetPosition(SGUIPoint{10, 40});
    ASSERT_TRUE(plain.Create(CGUIWindow::FromHandle(host)));
    CParamTextControl hovered(&gain);
    Place(hovered);
    CParamTextControl normal(&frequency);
    Place(normal, 10, 60);
    CParamTextControl disabled(&gain);
    disabled.SetEnabled(false);
    Place(disabled, 10, 80);
    MoveTo(15, 15);
    headless::PumpUntilIdle();
    EXPECT_EQ(ColourShown(hovered), CWidgetState::Hover);
    EXPECT_EQ(ColourShown(normal), CWidgetState::Normal);
    // Created disabled: no enable change ever came, and it shows disabled all the same.
    EXPECT_EQ(ColourShown(disabled), CWidgetState::Disabled);

    const headless::Image whole = headless::CaptureWindow(host);
    headless::Image image;
    image.width = 100;
    image.height = 100;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            image.pixels.push_back(whole.At(x, y));
        }
    }
    EXPECT_TRUE(headless::WritePng(image, SnapshotPath("gui_widgets_param_texts.png")));
}

} // namespace
