// The numeric entry and the parameter edit box: typed text to a clamped
// value, inside the edit gesture that the box frames.

#include "gui/widgets/CParamEditBox.h"
#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"
#include "gui/widgets/CParamTextEntry.h"
#include "gui/window/CGUIWindow.h"

#include <cstring>

using namespace widget_test;

namespace
{

/** Counts the triggers of a notifier. */
class CEditBoxCounter : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

// Runs every case on a fresh parameter that stands at 5 in the range 0 to 10, straight through
// SetText and without a window. A result of 5 with no Set recorded therefore means that the text
// was refused.
TEST(CParamTextEntryTest, TypedTextSetsTheNumberItStartsWithClampedIntoTheRange)
{
    struct Case
    {
        const char* typed;
        float expected;
        bool set;
    };
    // Reading stops where the number ends, so " 2.5 dB" gives 2.5 in spite of the blank and the
    // unit. Infinities count as numbers and land on the bound of their sign, 10 or 0, while nan is
    // refused like text without digits.
    const Case cases[] = {
        {"3.5", 3.5f, true},  {"12", 10.0f, true},  {"-4", 0.0f, true}, {" 2.5 dB", 2.5f, true},
        {"1e0", 1.0f, true},  {"abc", 5.0f, false}, {"", 5.0f, false},  {"nan", 5.0f, false},
        {"inf", 10.0f, true}, {"-inf", 0.0f, true}, {".", 5.0f, false},
    };
    for (const Case& c : cases)
    {
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 10.0f, 0.0f, 5.0f);
        parameter.edits.clear();
        CParamTextEntry entry(&parameter);
        // Without this template the text would end in a blank, as "2.0 " does in the next test,
        // and would not equal the bare "%.1f" below.
        entry.SetTemplate("{value}");
        // Added after the template is set, so that SetText alone is counted. "3.5" expects 0,
        // since the new value reads exactly as typed; "1e0" expects 1, since it comes back as
        // "1.0".
        CEditBoxCounter shown;
        entry.GetChangeNotifier()->AddListener(&shown);
        entry.SetText(c.typed);
        EXPECT_FLOAT_EQ(parameter.GetValue(), c.expected) << c.typed;
        EXPECT_EQ(parameter.Count(SEdit::Set), c.set ? 1 : 0) << c.typed;
        EXPECT_EQ(parameter.Count(SEdit::Begin), 0) << "no gesture of its own: " << c.typed;
        char expected[32];
        std::snprintf(expected, sizeof(expected), "%.1f", c.expected);
        EXPECT_STREQ(entry.GetValue(), expected) << "the value shows again: " << c.typed;
        // The text shown changed from what was typed whenever they differ, so the edit shows the value again.
        EXPECT_EQ(shown.count, std::strcmp(c.typed, expected) != 0 ? 1 : 0) << c.typed;
        entry.GetChangeNotifier()->RemoveListener(&shown);
    }
}

TEST(CParamTextEntryTest, GesturesGoToTheParameterAndAnUnboundEntrySetsNothing)
{
    CRecordingParameter parameter(ParamTypeInteger, 0.0f, 10.0f, 0.0f, 2.0f);
    CParamTextEntry entry(nullptr);
    // With no parameter bound, these three calls have nothing to act on and must leave the text
    // empty.
    entry.SetText("4");
    entry.BeginChange();
    entry.EndChange();
    EXPECT_STREQ(entry.GetValue(), "");
    entry.SetParameter(static_cast<IParam*>(&parameter));
    EXPECT_EQ(entry.GetParameter(), &parameter);
    EXPECT_STREQ(entry.GetValue(), "2.0 ") << "the number format chosen when it was made unbound";
    parameter.edits.clear();
    // The entry passes the gesture on but opens none itself, so the caller has to put SetText
    // between these two calls.
    entry.BeginChange();
    entry.SetText("7");
    entry.EndChange();
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    EXPECT_FLOAT_EQ(parameter.GetValue(), 7.0f);
    entry.SetParameter(static_cast<IParam*>(nullptr));
    entry.SetText("1");
    EXPECT_FLOAT_EQ(parameter.GetValue(), 7.0f);
}

// Drives a real box in the host window with simulated mouse and keys. The helpers that create,
// click or type pump the messages before they return, so a test can check the outcome straight
// after the call.
class ParamEditBoxTest : public WidgetTest
{
protected:
    void Make(CParamEditBox& box)
    {
        // A failed assertion leaves this helper but not the calling test, which would go on with a
        // box that has no window.
        ASSERT_TRUE(box.Create(CGUIWindow::FromHandle(host)));
        box.SetPosition(SGUIPoint{10, 10});
        box.SetSize(SGUISize{100, 23});
        headless::PumpUntilIdle();
    }
    static void ClickAt(int x, int y)
    {
        MoveTo(x, y);
        headless::MouseDown(headless::MouseButton::Left);
        headless::MouseUp(headless::MouseButton::Left);
        headless::PumpUntilIdle();
    }
    static void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
        {
            // Tap takes virtual key codes. Digits and capitals share theirs with ASCII, so 'a'
            // (97) becomes 65, the key A. The full stop needs a code of its own because its
            // character value, 46, is that of VK_DELETE.
            Tap(*c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c));
        }
        headless::PumpUntilIdle();
    }
    static std::string TextOf(HWND hwnd)
    {
        char text[64] = {};
        ::GetWindowTextA(hwnd, text, sizeof(text));
        return text;
    }
    /** Clears the field the way a user would: Home, then Delete up to the end. */
    static void ClearField(HWND edit)
    {
        Tap(VK_HOME);
        for (size_t i = TextOf(edit).size(); i > 0; --i)
        {
            Tap(VK_DELETE);
        }
        headless::PumpUntilIdle();
    }
};

TEST_F(ParamEditBoxTest, TypingANumberAndEnterSetsItClampedInOneGesture)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 10.0f, 0.0f, 5.0f);
    CParamEditBox box(&parameter);
    box.GetEntry().SetTemplate("{value}");
    CEditBoxCounter enters;
    box.GetEnterNotifier()->AddListener(&enters);
    Make(box);
    EXPECT_EQ(TextOf(box.GetHandle()), "5.0") << "the bound value from the start";
    parameter.SetValue(6.0f);
    headless::PumpUntilIdle();
    EXPECT_EQ(TextOf(box.GetHandle()), "6.0") << "and its changes";

    // Drops the Set of 6 made above outside any gesture, which would spoil the check for one
    // gesture around every Set.
    parameter.edits.clear();
    ClickAt(20, 20);
    ASSERT_EQ(::GetFocus(), box.GetHandle());
    EXPECT_TRUE(parameter.IsChanging()) << "the focus opens the gesture";
    ClearField(box.GetHandle());
    EXPECT_EQ(TextOf(box.GetHandle()), "") << "Home and Delete edit the field";
    Type("12");
    Tap(VK_RETURN);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 10.0f);
    EXPECT_EQ(enters.count, 1);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    EXPECT_EQ(TextOf(box.GetHandle()), "10.0");

    // Letters leave the value and show it again; leaving the field commits within a gesture of its own.
    ClearField(box.GetHandle());
    Type("abc");
    // Cleared after the typing, so the counts below cover the leaving alone. Begin and End can
    // match only if no gesture was still open here: its End would otherwise be recorded without
    // its Begin.
    parameter.edits.clear();
    ::SetFocus(host);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 10.0f);
    EXPECT_EQ(parameter.Count(SEdit::Set), 0);
    EXPECT_EQ(parameter.Count(SEdit::Begin), parameter.Count(SEdit::End));
    EXPECT_FALSE(parameter.IsChanging());
    EXPECT_EQ(TextOf(box.GetHandle()), "10.0");
    EXPECT_EQ(enters.count, 1);
    box.GetEnterNotifier()->RemoveListener(&enters);
}

TEST_F(ParamEditBoxTest, TheFocusOpensTheGestureBeforeOrAfterTheNativeControlHandlesItByGeneration)
{
    const struct
    {
        const char* generation;
        EEditFocusOrder order;
        const char* expected;
    } cases[] = {
        {"current", EEditFocusOrder::EntryFirst, "<F"},
        {"older and early 2007", EEditFocusOrder::NativeFirst, "F<"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.generation);
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 10.0f, 0.0f, 5.0f);
        CParamEditBox box(&parameter);
        box.SetFocusOrder(c.order);
        box.GetEntry().SetTemplate("{value}");
        Make(box);
        std::string log;
        // Both listeners append to one string, so its order is the order of events: "<F" means
        // that the gesture had begun before the focus was reported, "F<" that it began afterwards.
        graph_test::CTagListener begun(&log, "<");
        graph_test::CTagListener focus(&log, "F");
        parameter.GetBeginChangeNotifier()->AddListener(&begun);
        box.GetFocusNotifier()->AddListener(&focus);
        ::SetFocus(box.GetHandle());
        headless::PumpUntilIdle();
        EXPECT_EQ(log, c.expected);

        // Leaving and Enter commit after the native control in both.
        ClearField(box.GetHandle());
        Type("3");
        ::SetFocus(host);
        headless::PumpUntilIdle();
        EXPECT_FLOAT_EQ(parameter.GetValue(), 3.0f);
        EXPECT_FALSE(parameter.IsChanging());
        box.GetFocusNotifier()->RemoveListener(&focus);
        parameter.GetBeginChangeNotifier()->RemoveListener(&begun);
        headless::AdvanceTime(1000);
    }
}

TEST_F(ParamEditBoxTest, LeavingCommitsAndABoxDestroyedWhileTypingClosesItsGesture)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 10.0f, 0.0f, 5.0f);
    {
        // The parameter outlives this block, so the effect of destroying the box can still be read
        // from its record.
        CParamEditBox box(&parameter);
        box.GetEntry().SetTemplate("{value}");
        Make(box);
        parameter.edits.clear();
        ClickAt(20, 20);
        ClearField(box.GetHandle());
        Type("2.5");
        ::SetFocus(host);
        headless::PumpUntilIdle();
        EXPECT_FLOAT_EQ(parameter.GetValue(), 2.5f);
        EXPECT_TRUE(parameter.OneGestureAroundEverySet());

        parameter.edits.clear();
        headless::AdvanceTime(1000); // not a double click
        ClickAt(20, 20);
        // Neither Enter nor a change of focus follows, so the gesture opened by the click is still
        // running when the box goes out of scope.
        Type("7");
        EXPECT_TRUE(parameter.IsChanging());
    }
    headless::PumpUntilIdle();
    EXPECT_FALSE(parameter.IsChanging()) << "no gesture left open";
    // The destruction has to supply the last End. Whether the 7 is taken over is not checked.
    EXPECT_EQ(parameter.Count(SEdit::Begin), parameter.Count(SEdit::End));
}

} // namespace
