/*
 * Moves the pointer over a pad and checks that its place alone sets two parameters, with no button
 * held and no gesture opened. Clicks and moves outside the pad must leave both values as they
 * were.
 */
#include "WidgetTestSupport.h"

#include "gui/widgets/CXYParamPad.h"
#include "params/IParamInfo.h"

namespace
{

using headless::MouseButton;
using widget_test::CRecordingParameter;

constexpr int kXYPadX = 20;
constexpr int kXYPadY = 20;

class CXYParamPadTest : public widget_test::WidgetTest
{
};

TEST_F(CXYParamPadTest, MovingOverItSetsXAndYFromThePointerWithoutAGesture)
{
    CRecordingParameter x(ParamTypeReal, 0.0f, 1.0f, 0.5f, 0.5f);
    CRecordingParameter y(ParamTypeReal, 0.0f, 1.0f, 0.5f, 0.5f);
    CXYParamPad pad(&x, &y);
    // 101 pixels give the offsets 0 to 100, so both ends can be reached. At (25, 75) x is 25 / 100
    // = 0.25, and y, which grows upwards, is (100 - 75) / 100 = 0.25.
    CreateIn(pad, kXYPadX, kXYPadY, 101, 101);
    struct Case
    {
        int px;
        int py;
        float x;
        float y;
    };
    const Case cases[] = {
        {0, 100, 0.0f, 0.0f}, {100, 0, 1.0f, 1.0f}, {25, 75, 0.25f, 0.25f}, {50, 10, 0.5f, 0.9f}};
    for (const Case& c : cases)
    {
        MoveTo(kXYPadX + c.px, kXYPadY + c.py);
        headless::PumpUntilIdle();
        EXPECT_FLOAT_EQ(x.GetValue(), c.x) << c.px << ", " << c.py;
        EXPECT_FLOAT_EQ(y.GetValue(), c.y) << c.px << ", " << c.py;
    }
    // Leaving, and clicking with either button, change nothing.
    MoveTo(kXYPadX + 150, kXYPadY + 30);
    headless::PumpUntilIdle();
    // Back at the place of the last case, so 0.5 and 0.9 are still right and only the clicks could
    // disturb them.
    MoveTo(kXYPadX + 50, kXYPadY + 10);
    headless::MouseDown(MouseButton::Right);
    headless::MouseUp(MouseButton::Right);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(x.GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(y.GetValue(), 0.9f);
    EXPECT_EQ(x.Count(widget_test::SEdit::Begin) + y.Count(widget_test::SEdit::Begin), 0);
    EXPECT_TRUE(pad.IsTransparent());
}

} // namespace
