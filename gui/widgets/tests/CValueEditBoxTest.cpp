// The value edit box opened by a double click or "e" on a parameter
// widget: typing a value and Enter sets it and closes the box.

#include "gui/widgets/CValueEditBox.h"
#include "WidgetTestSupport.h"
#include "gui/widgets/CValueEditBoxFactory.h"
#include "platform/WinUserControls.h"

using namespace widget_test;

namespace
{

class ValueEditBoxTest : public WidgetTest
{
protected:
    static void DoubleClickAt(int x, int y)
    {
        MoveTo(x, y);
        // A second apart from any earlier click, so that the first press here cannot pair with it.
        // The two clicks below have no time between them and count as a double click.
        headless::AdvanceTime(1000);
        for (int i = 0; i < 2; ++i)
        {
            headless::MouseDown(headless::MouseButton::Left);
            headless::MouseUp(headless::MouseButton::Left);
        }
        headless::PumpUntilIdle();
    }
    static void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
        {
            // Virtual key codes of letters equal their upper case ASCII codes and those of digits
            // equal the digits, so only lower case letters need the shift by 32: 'd' (100) becomes
            // 'D' (68).
            UINT key = static_cast<UINT>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c);
            // Punctuation needs its own keys: passed on as ASCII, '.' (0x2E) would be VK_DELETE
            // and '-' (0x2D) VK_INSERT.
            key = *c == '.' ? VK_OEM_PERIOD : *c == '-' ? VK_OEM_MINUS : *c == ' ' ? VK_SPACE : key;
            Tap(key);
        }
        headless::PumpUntilIdle();
    }
    static std::string TextOf(HWND hwnd)
    {
        // Zeroed first, so a failed read gives an empty string. Texts over 63 characters are cut.
        char text[64] = {};
        ::GetWindowTextA(hwnd, text, sizeof(text));
        return text;
    }
    /** The box the widget's double click opened. */
    static CValueEditBox* Box(CTestParamWidget& widget)
    {
        // Null both when no editor is open and when the open one is of another class.
        return dynamic_cast<CValueEditBox*>(widget.drag.GetValueEditor());
    }
};

TEST_F(ValueEditBoxTest, TypedValuesAreClampedAndEnterClosesTheBox)
{
    struct Case
    {
        const char* typed;
        float expected;
    };
    // The range is 0 to 10 and the start value 5: "12" is cut to 10 and "-4" raised to 0, "abc"
    // holds no number and leaves 5, and "2.5 db" is read up to the unit.
    const Case cases[] = {{"3.5", 3.5f}, {"12", 10.0f}, {"-4", 0.0f}, {"abc", 5.0f}, {"2.5 db", 2.5f}};
    for (const Case& c : cases)
    {
        // Made anew for each case, so that every one starts from 5 and an earlier value cannot
        // pass for the result.
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 10.0f, 0.0f, 5.0f);
        parameter.GetModifiableInfo().SetName("Threshold");
        parameter.GetModifiableInfo().SetUnit("dB");
        CTestParamWidget widget(&parameter);
        EXPECT_EQ(widget.control.GetValueEditorFactory(), &CValueEditBoxFactory::Shared()) << "the default";
        CreateIn(widget, 10, 10, 40, 40);
        DoubleClickAt(20, 20);
        CValueEditBox* box = Box(widget);
        ASSERT_NE(box, nullptr) << c.typed;
        ASSERT_NE(box->GetHandle(), nullptr);
        HWND field = box->GetEditField().GetHandle();
        EXPECT_EQ(TextOf(box->GetHandle()), "Threshold");
        EXPECT_EQ(::GetWindowLongA(box->GetHandle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
        EXPECT_EQ(::GetWindow(box->GetHandle(), GW_OWNER), host);
        EXPECT_EQ(TextOf(field), "5.000000") << "a real value with six decimals";
        // Seeded with values other than the expected 0 and 8, so a message that goes unanswered
        // fails the test. With all 8 characters of "5.000000" selected, the first key typed
        // replaces the old value.
        DWORD start = 1;
        DWORD end = 0;
        ::SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 8u) << "the whole value selected";
        EXPECT_EQ(::GetFocus(), field);
        EXPECT_STREQ(box->GetUnitLabel().GetFormatter().GetValue(), "dB");
        EXPECT_TRUE(box->IsShown());

        // Cleared once the box is open: the gesture's Begin is already recorded by then, and only
        // what typing and Enter add is counted below.
        parameter.edits.clear();
        Type(c.typed);
        Tap(VK_RETURN);
        headless::PumpUntilIdle();
        EXPECT_FLOAT_EQ(parameter.GetValue(), c.expected) << c.typed;
        // Asked for again through the widget, since `box` may point to a deleted object by now.
        // Either the editor is gone or it has lost its window.
        EXPECT_EQ(Box(widget) == nullptr || Box(widget)->GetHandle() == nullptr, true)
            << "closed: " << c.typed;
        EXPECT_FALSE(::IsWindow(field));
        EXPECT_FALSE(parameter.IsChanging()) << c.typed;
        EXPECT_EQ(parameter.Count(SEdit::End), 1) << "the gesture the focus opened: " << c.typed;
        // Typing sets nothing key by key; Enter sets once. "abc" leaves 5, so it must cause no Set
        // at all.
        EXPECT_EQ(parameter.Count(SEdit::Set), c.expected != 5.0f ? 1 : 0) << "set once: " << c.typed;
        for (const SEdit& edit : parameter.edits)
        {
            // Reads as: if the edit is a Set, it lies inside a gesture. Other kinds pass.
            EXPECT_TRUE(edit.kind != SEdit::Set || edit.inGesture) << c.typed;
        }
    }
}

TEST_F(ValueEditBoxTest, ClickingElsewhereAppliesTheTextAndClosesTheBox)
{
    CRecordingParameter parameter(ParamTypeInteger, 0.0f, 10.0f, 0.0f, 4.0f);
    // Serves only as a place to click outside the box: it covers (200, 200) to (240, 240), where
    // the click at (210, 210) falls.
    CTestParamWidget other(&parameter);
    CTestParamWidget widget(&parameter);
    CreateIn(other, 200, 200, 40, 40);
    CreateIn(widget, 10, 10, 40, 40);
    // Keys go to the window with the focus, so the widget needs it before "e" is tapped.
    widget.SetFocus(true);
    Tap('E');
    headless::PumpUntilIdle();
    // The editor may be held by the drag control or by the key control, depending on which of them
    // opened it.
    CValueEditBox* box =
        Box(widget) != nullptr ? Box(widget) : dynamic_cast<CValueEditBox*>(widget.keys.GetValueEditor());
    ASSERT_NE(box, nullptr) << "\"e\" opens it too";
    HWND field = box->GetEditField().GetHandle();
    EXPECT_EQ(TextOf(field), "4") << "an integer in the formatter's own format";
    // Replaces the selected 4. Added to it instead, the text would be 47 or 74, and the value
    // could not end as 7.
    Type("7");
    parameter.edits.clear();
    MoveTo(210, 210);
    headless::AdvanceTime(1000);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(field));
    // No Enter was typed: losing the focus to the click is what applies the text.
    EXPECT_FLOAT_EQ(parameter.GetValue(), 7.0f);
    EXPECT_FALSE(parameter.IsChanging());
}

TEST_F(ValueEditBoxTest, EscapeClosesTheBoxAndEndsItsGestureWithTheValueAsItWas)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 10.0f, 0.0f, 5.0f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    DoubleClickAt(20, 20);
    CValueEditBox* box = Box(widget);
    ASSERT_NE(box, nullptr);
    HWND field = box->GetEditField().GetHandle();
    ASSERT_TRUE(parameter.IsChanging()) << "typing is a gesture from the focus on";
    // Leaves out the Begin that the focus caused, so that the log holds only what follows.
    parameter.edits.clear();
    Type("7.5");
    Tap(VK_ESCAPE);
    headless::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(field));
    EXPECT_FLOAT_EQ(parameter.GetValue(), 5.0f);
    // One entry rules out two mistakes: a Set to the typed 7.5, and a Set back to 5 on the way
    // out.
    ASSERT_EQ(parameter.edits.size(), 1u) << "the end of the gesture alone";
    EXPECT_EQ(parameter.edits.front().kind, SEdit::End);
    EXPECT_FALSE(parameter.IsChanging());
}

TEST_F(ValueEditBoxTest, Snapshot)
{
    CRecordingParameter parameter(ParamTypeReal, -60.0f, 0.0f, 0.0f, -12.5f);
    parameter.GetModifiableInfo().SetName("Threshold");
    parameter.GetModifiableInfo().SetUnit("dB");
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    DoubleClickAt(20, 20);
    CValueEditBox* box = Box(widget);
    ASSERT_NE(box, nullptr);
    headless::PumpUntilIdle();
    const headless::Image shot = headless::CaptureWindow(box->GetHandle());
    ASSERT_GT(shot.width, 0);
    EXPECT_TRUE(headless::WritePng(shot, SnapshotPath("gui_widgets_value_edit_box.png")));
    const SGUISize size = box->GetSize();
    // The box must be at least as wide as the field and the unit label together, so that both fit
    // side by side.
    EXPECT_GE(size.width, box->GetEditField().GetSize().width + box->GetUnitLabel().GetSize().width);
}

} // namespace
