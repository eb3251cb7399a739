// The toolkit's wrapped system controls: edit, push button, drop-down list,
// tab control and scroll window, driven by synthesized input.

#include "ToolkitTestSupport.h"
#include "core/CListenerList.h"
#include "core/CStringProperty.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/window/CComboBoxWindow.h"
#include "gui/window/CGUIButtonControl.h"
#include "gui/window/CGUIEditControl.h"
#include "gui/window/CGUIScrollWindow.h"
#include "gui/window/CTabControl.h"
#include "platform/CommCtrl.h"

#include <algorithm>

namespace
{

/** Counts the triggers of a notifier. */
class CCounter : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

/**
 * The controls sit on a toolkit panel that fills the host: the panel
 * reflects their WM_COMMAND and WM_NOTIFY back to them.
 */
class ControlsTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        panel.background = &panelBackground;
        CreateChild(panel, 0, 0, 400, 300);
        headless::PumpUntilIdle();
    }

    /** Places the control in the panel and creates it. */
    void Make(CGUIMessageWindow& control, int x, int y, int width, int height)
    {
        // Controls are made at the parent's origin; their layout places them afterwards.
        ASSERT_TRUE(control.Create(&panel));
        control.SetPosition(SGUIPoint{x, y});
        control.SetSize(SGUISize{width, height});
        headless::PumpUntilIdle();
    }
    /** A left click at a point in the panel. */
    static void ClickAt(int x, int y)
    {
        // MouseMove takes screen coordinates, so 100 is added to get there from the panel:
        // ClickAt(20, 20) presses at (120, 120).
        headless::MouseMove(100 + x, 100 + y);
        headless::MouseDown(headless::MouseButton::Left);
        headless::MouseUp(headless::MouseButton::Left);
        headless::PumpUntilIdle();
    }
    // Pumps after the release, so what the key causes has happened by the time the caller checks
    // it.
    static void Tap(UINT key)
    {
        headless::KeyDown(key);
        headless::KeyUp(key);
        headless::PumpUntilIdle();
    }
    static void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
        {
            // A letter's virtual-key code is its capital's character code, so 'x' (120) is sent as
            // 88; a digit's code is the digit itself. No Shift is sent, and a character such as
            // '/' would arrive as an unrelated key, so keep the text to lower-case letters,
            // digits, spaces and full stops.
            const UINT key =
                *c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c);
            Tap(key);
        }
    }

    CSolidBackground panelBackground{RGB(240, 240, 240)};
    CTestWindow panel;
};

std::string TextOf(HWND hwnd)
{
    char text[256] = {};
    ::GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

// The property and the control are linked both ways: a new property value replaces the text at
// once, while typed text waits for Enter or for the loss of focus.
TEST_F(ControlsTest, EditShowsItsValueAndCommitsOnEnterAndOnLeaving)
{
    CStringProperty value("/home/user/skins");
    CGUIEditControl edit(value);
    CCounter enters;
    edit.GetEnterNotifier()->AddListener(&enters);
    Make(edit, 10, 10, 200, 23);
    EXPECT_EQ(TextOf(edit.GetHandle()), "/home/user/skins") << "shown from the start";
    EXPECT_EQ(::GetWindowLongA(edit.GetHandle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_NE(::SendMessageA(edit.GetHandle(), WM_GETFONT, 0, 0), 0);

    ClickAt(20, 20);
    ASSERT_EQ(::GetFocus(), edit.GetHandle());
    // Home, Delete and End edit the text rather than going to the parent.
    Tap(VK_HOME);
    // Home has put the caret before the leading slash, so Delete removes that slash, and the x
    // typed after End comes last: "/home/user/skins" becomes "home/user/skinsx".
    Tap(VK_DELETE);
    Tap(VK_END);
    Type("x");
    Tap(VK_TAB);
    EXPECT_EQ(std::string(edit.GetText()), "home/user/skinsx") << "Tab inserts nothing";
    EXPECT_STREQ(value.GetValue(), "/home/user/skins") << "typing alone does not write the value";

    Tap(VK_RETURN);
    EXPECT_STREQ(value.GetValue(), "home/user/skinsx");
    EXPECT_EQ(enters.count, 1);
    EXPECT_EQ(TextOf(edit.GetHandle()), "home/user/skinsx") << "Enter is swallowed";

    // A change of the value shows; leaving the control writes what was typed since.
    value.SetValue("/tmp");
    EXPECT_EQ(TextOf(edit.GetHandle()), "/tmp");
    Tap(VK_END);
    Type("a");
    ::SetFocus(panel.GetHandle());
    headless::PumpUntilIdle();
    EXPECT_STREQ(value.GetValue(), "/tmpa");
    // Still 1: losing the focus writes the value but does not count as Enter.
    EXPECT_EQ(enters.count, 1);
    // The counter is declared after the edit and dies before it, so it is taken off the notifier
    // while both exist.
    edit.GetEnterNotifier()->RemoveListener(&enters);
}

TEST_F(ControlsTest, ButtonNotifiesEachClickAndKeepsTheDefaultLookOnceFocused)
{
    CGUIButtonControl button;
    CCounter clicks;
    button.GetClickNotifier()->AddListener(&clicks);
    Make(button, 10, 10, 75, 23);
    button.SetText("Browse...");
    EXPECT_EQ(::GetWindowLongA(button.GetHandle(), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);

    ClickAt(40, 20);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(::GetWindowLongA(button.GetHandle(), GWL_STYLE) & BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON);
    // Enter and Space reach the button because it has held the focus since the click.
    Tap(VK_RETURN);
    EXPECT_EQ(clicks.count, 2) << "Enter presses it";
    Tap(VK_SPACE);
    EXPECT_EQ(clicks.count, 3);

    ::SetFocus(panel.GetHandle());
    headless::PumpUntilIdle();
    EXPECT_EQ(::GetWindowLongA(button.GetHandle(), GWL_STYLE) & BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON);
    button.GetClickNotifier()->RemoveListener(&clicks);
}

TEST_F(ControlsTest, ComboBoxIsADropDownListWithTheDefaultFont)
{
    CComboBoxWindow combo;
    Make(combo, 10, 10, 120, 100);
    const LONG style = ::GetWindowLongA(combo.GetHandle(), GWL_STYLE);
    // The two low bits hold the combo box kind as a number, 3 for a drop-down list, so both are
    // compared; a test for nonzero would also accept 1 and 2.
    EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
    EXPECT_NE(style & WS_VSCROLL, 0) << "the style the control was made with";
    EXPECT_EQ(::SendMessageA(combo.GetHandle(), WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(::GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_EQ(combo.GetFont().GetLogFont().lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(combo.GetFont().GetLogFont().lfQuality, ANTIALIASED_QUALITY);
    // CB_ADDSTRING returns the index of the new entry, so 0 means that it came first and not that
    // the call failed.
    EXPECT_EQ(::SendMessageA(combo.GetHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("One")), 0);
    EXPECT_EQ(::SendMessageA(combo.GetHandle(), CB_GETCOUNT, 0, 0), 1);
}

/** A page that counts its deletion. */
class CPage : public CTestWindow
{
public:
    // The counter must outlive the page, whose destructor raises it; null leaves the deletion
    // uncounted.
    explicit CPage(int* deleted) : m_deleted(deleted) {}
    ~CPage() override
    {
        if (m_deleted != nullptr)
        {
            ++*m_deleted;
        }
    }

private:
    int* m_deleted;
};

TEST_F(ControlsTest, TabsShowThePageOfTheSelectedTabOnly)
{
    int deleted = 0;
    {
        CTabControl tabs;
        Make(tabs, 10, 10, 300, 200);
        tabs.SetVisible(true);
        // The first two pages go to the control as owned and count their deletion; the third stays
        // with the test, so it gets no counter and is deleted by hand below.
        CPage* pages[3] = {new CPage(&deleted), new CPage(&deleted), new CPage(nullptr)};
        const char* names[3] = {"Skin", "MIDI Input", "MIDI Output"};
        for (int i = 0; i < 3; ++i)
        {
            pages[i]->SetPosition(SGUIPoint{4, 30});
            pages[i]->SetSize(SGUISize{290, 160});
            ASSERT_TRUE(pages[i]->CreateChildWindow(tabs.GetHandle(), true, false));
            pages[i]->SetText(names[i]);
        }
        tabs.AddPage(pages[0], nullptr, CTabControl::Ownership::Owned);
        tabs.AddPage(pages[1], nullptr, CTabControl::Ownership::Owned);
        tabs.AddPage(pages[2], nullptr, CTabControl::Ownership::NotOwned);
        headless::PumpUntilIdle();
        EXPECT_EQ(tabs.GetPageCount(), 3);
        // The first page added is selected without a click, and the pages added after it are
        // hidden.
        EXPECT_EQ(tabs.GetCurrentPage(), 0);
        EXPECT_TRUE(pages[0]->GetVisible());
        EXPECT_FALSE(pages[1]->GetVisible());
        EXPECT_FALSE(pages[2]->GetVisible());

        RECT third{};
        ASSERT_TRUE(::SendMessageA(tabs.GetHandle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third)));
        // The tab's rectangle is in the control's own coordinates, so the control's position of 10
        // is added for the panel: a tab from 120 to 200 would be clicked at x = 10 + 160 = 170.
        ClickAt(10 + (third.left + third.right) / 2, 10 + (third.top + third.bottom) / 2);
        EXPECT_EQ(tabs.GetCurrentPage(), 2);
        EXPECT_FALSE(pages[0]->GetVisible());
        EXPECT_FALSE(pages[1]->GetVisible());
        EXPECT_TRUE(pages[2]->GetVisible());
        EXPECT_TRUE(::IsWindowVisible(pages[2]->GetHandle()));

        tabs.Clear();
        EXPECT_EQ(deleted, 2) << "the owned pages";
        EXPECT_EQ(tabs.GetPageCount(), 0);
        EXPECT_EQ(::SendMessageA(tabs.GetHandle(), TCM_GETITEMCOUNT, 0, 0), 0);
        delete pages[2];
    }
    CTabControl unmade;
    EXPECT_EQ(unmade.GetCurrentPage(), -1);
}

TEST_F(ControlsTest, APageAddedWithAnImageShowsItBeforeItsLabel)
{
    // Stands out from the rest of the window, so pixels of this colour in the capture come from
    // the image.
    constexpr uint32_t kImageColour = 0xD21E1Eu;
    CGUIDIBSection image(SGUISize{16, 16}, 32);
    ASSERT_NE(image.GetBits(), nullptr);
    std::fill_n(static_cast<uint32_t*>(image.GetBits()), 16 * 16, kImageColour);

    CTabControl tabs;
    Make(tabs, 10, 10, 300, 200);
    tabs.SetVisible(true);
    // Both pages live on the stack, hence NotOwned below: an owned page would be deleted by Clear.
    CPage plain(nullptr);
    CPage pictured(nullptr);
    for (CPage* page : {&plain, &pictured})
    {
        page->SetPosition(SGUIPoint{4, 30});
        page->SetSize(SGUISize{290, 160});
        ASSERT_TRUE(page->CreateChildWindow(tabs.GetHandle(), true, false));
    }
    plain.SetText("Skin");
    pictured.SetText("MIDI Input");
    tabs.AddPage(&plain, nullptr, CTabControl::Ownership::NotOwned);
    tabs.AddPage(&pictured, &image, CTabControl::Ownership::NotOwned);
    headless::PumpUntilIdle();
    // A control without images answers 0 here; the second page's image has brought an image list.
    EXPECT_NE(::SendMessageA(tabs.GetHandle(), TCM_GETIMAGELIST, 0, 0), 0);

    RECT second{};
    ASSERT_TRUE(::SendMessageA(tabs.GetHandle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    // Moves the rectangle from the control's coordinates to those of the captured host, where the
    // control sits at (10, 10).
    OffsetRect(&second, 10, 10);
    const headless::Image shot = headless::CaptureWindow(host);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < shot.height; ++y)
    {
        for (int x = 0; x < shot.width; ++x)
        {
            if ((shot.At(x, y) & 0xFFFFFFu) == kImageColour)
            {
                // The image sits in the left part of its tab, the label after it.
                const bool inTab = x >= second.left && x < (second.left + second.right) / 2 &&
                                   y >= second.top && y < second.bottom;
                ++(inTab ? inside : outside);
            }
        }
    }
    // All 256 pixels in the one tab and none elsewhere: the image is drawn once, unscaled,
    // unblended and not covered by the label.
    EXPECT_EQ(inside, 16 * 16);
    EXPECT_EQ(outside, 0);

    // Clearing destroys the list: the control no longer holds it.
    tabs.Clear();
    EXPECT_EQ(::SendMessageA(tabs.GetHandle(), TCM_GETIMAGELIST, 0, 0), 0);
}

// A 200 × 100 scroller over a child 1000 pixels high. The bar's position and the child's offset
// are read from the system, so the tests can check that the two move together.
class ScrollWindowTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The vertical bar is added by style after creation. Windows caches the frame, so the
        // SetWindowPos call with SWP_FRAMECHANGED is needed for the new style to take effect.
        Make(scroller, 10, 10, 200, 100);
        ::SetWindowLongA(scroller.GetHandle(), GWL_STYLE,
                         ::GetWindowLongA(scroller.GetHandle(), GWL_STYLE) | WS_VSCROLL);
        ::SetWindowPos(scroller.GetHandle(), nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        content.background = &contentBackground;
        content.SetPosition(SGUIPoint{0, 0});
        content.SetSize(SGUISize{180, 1000});
        ASSERT_TRUE(content.CreateChildWindow(scroller.GetHandle(), true, false));
        scroller.SetContentSize(SGUISize{180, 1000});
        headless::PumpUntilIdle();
    }
    int Position()
    {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(scroller.GetHandle(), SB_VERT, &info);
        return info.nPos;
    }
    // Both points are taken in screen coordinates, so their difference is the child's offset in
    // the scroller's client area: 0 at the start, -30 when scrolled down by 30.
    int ContentTop()
    {
        RECT rect{};
        ::GetWindowRect(content.GetHandle(), &rect);
        POINT origin{0, 0};
        ::ClientToScreen(scroller.GetHandle(), &origin);
        return rect.top - origin.y;
    }

    CGUIScrollWindow scroller;
    CTestWindow content;
    CSolidBackground contentBackground{RGB(30, 90, 160)};
};

TEST_F(ScrollWindowTest, KeysWheelAndBarRequestsMoveTheContent)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(scroller.GetHandle(), SB_VERT, &info));
    const int page = static_cast<int>(info.nPage);
    RECT client{};
    ::GetClientRect(scroller.GetHandle(), &client);
    EXPECT_EQ(page, client.bottom);
    // The range includes both ends, so 1000 pixels run from 0 to 999.
    EXPECT_EQ(info.nMax, 999);

    ClickAt(50, 50);
    scroller.SetFocus(true);
    headless::PumpUntilIdle();
    Tap(VK_NEXT);
    EXPECT_EQ(Position(), page) << "one page, not page × line step";
    EXPECT_EQ(ContentTop(), -page);
    Tap(VK_DOWN);
    EXPECT_EQ(Position(), page + 1);
    Tap(VK_PRIOR);
    // One page back from page + 1 leaves 1; the two presses of Up that follow would reach -1
    // without the clamp.
    EXPECT_EQ(Position(), 1);
    Tap(VK_UP);
    Tap(VK_UP);
    EXPECT_EQ(Position(), 0) << "clamped at the top";
    EXPECT_EQ(ContentTop(), 0);

    headless::MouseMove(150, 150);
    headless::MouseWheel(-WHEEL_DELTA);
    headless::PumpUntilIdle();
    EXPECT_EQ(Position(), 1) << "a notch down is one line";

    // The vertical step becomes 20, so a line down goes from 1 + page to 21 + page, while a page
    // stays the visible height.
    scroller.SetLineSteps(1, 20);
    Tap(VK_NEXT);
    EXPECT_EQ(Position(), 1 + page) << "the line step does not multiply the page";
    ::SendMessageA(scroller.GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Position(), 21 + page);
    ::SendMessageA(scroller.GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
    // The largest position still shows a full page: with a page of 100 it would be 999 - 100 + 1 =
    // 900, showing 900 to 999.
    EXPECT_EQ(Position(), 1000 - page) << "clamped to max - page + 1";
    EXPECT_EQ(ContentTop(), -(1000 - page));
    ::SendMessageA(scroller.GetHandle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Position(), 0);
}

TEST_F(ScrollWindowTest, DraggingTheThumbScrollsTheContentAlong)
{
    RECT window{};
    ::GetWindowRect(scroller.GetHandle(), &window);
    const int barX = window.right - 8;
    // The thumb sits just below the top arrow.
    headless::MouseMove(barX, window.top + 20);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseMove(barX, window.top + 40);
    headless::PumpUntilIdle();
    // Read while the button is still held, so this checks the scrolling during the drag and not
    // just on release.
    const int tracked = Position();
    EXPECT_GT(tracked, 0);
    EXPECT_EQ(ContentTop(), -tracked);
    headless::MouseMove(barX, window.bottom + 200);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(scroller.GetHandle(), SB_VERT, &info);
    EXPECT_EQ(info.nPos, info.nMax - static_cast<int>(info.nPage) + 1);
    EXPECT_EQ(ContentTop(), -info.nPos);
}

TEST_F(ScrollWindowTest, ContentSizeSetsTheBarsOnlyWhenItChanges)
{
    ::SendMessageA(scroller.GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
    // A range that does not fit the content, put in behind the scroller's back: had SetContentSize
    // written the bars again for an equal size, 999 would come back.
    SCROLLINFO changed{sizeof(SCROLLINFO), SIF_RANGE, 0, 5, 0, 0, 0};
    ::SetScrollInfo(scroller.GetHandle(), SB_VERT, &changed, FALSE);
    scroller.SetContentSize(SGUISize{180, 1000});
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(scroller.GetHandle(), SB_VERT, &info);
    EXPECT_EQ(info.nMax, 5) << "the same size leaves the bars alone";
    scroller.SetContentSize(SGUISize{180, 400});
    ::GetScrollInfo(scroller.GetHandle(), SB_VERT, &info);
    EXPECT_EQ(info.nMax, 399);

    scroller.SetSize(SGUISize{200, 150});
    headless::PumpUntilIdle();
    RECT client{};
    ::GetClientRect(scroller.GetHandle(), &client);
    ::GetScrollInfo(scroller.GetHandle(), SB_VERT, &info);
    EXPECT_EQ(static_cast<int>(info.nPage), client.bottom) << "a new size gives a new page";
}

} // namespace
