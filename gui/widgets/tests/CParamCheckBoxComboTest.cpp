// The parameter-bound check box and drop-down list, and the static text,
// driven by synthesized input on the headless backend.

#include "WidgetTestSupport.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/CParamCheckBox.h"
#include "gui/widgets/CParamComboBox.h"
#include "gui/window/CComboBoxWindow.h"
#include "gui/window/CGUIButtonControl.h"
#include "gui/window/CGUIEditControl.h"
#include "gui/window/CGUIWindow.h"
#include "gui/window/CTabControl.h"
#include "platform/WinUserControls.h"

#include <algorithm>

using namespace widget_test;

namespace
{

// Fixture for widgets built on native controls. It reads their state with Win32 messages to the
// control's handle, not through the widgets' methods, so a check sees what the control itself
// holds. Points are given relative to the host.
class ControlWidgetTest : public WidgetTest
{
protected:
    /** Creates a control in the host, then places it: controls are made at their parent's origin. */
    void Place(CGUIMessageWindow& control, int x, int y, int width, int height, IGUIWindow* parent = nullptr)
    {
        ASSERT_TRUE(control.Create(parent != nullptr ? parent : CGUIWindow::FromHandle(host)));
        control.SetPosition(SGUIPoint{x, y});
        control.SetSize(SGUISize{width, height});
        headless::PumpUntilIdle();
    }
    static void ClickAt(int x, int y)
    {
        MoveTo(x, y);
        headless::MouseDown(headless::MouseButton::Left);
        headless::MouseUp(headless::MouseButton::Left);
        headless::PumpUntilIdle();
    }
    /** The dropped list: the topmost top-level window, owned by the host. */
    HWND DroppedList() const
    {
        // GW_HWNDFIRST gives the top window in the Z order among those of the host's kind. If that
        // is the host itself, or a window with another owner, the answer is null.
        HWND list = ::GetWindow(host, GW_HWNDFIRST);
        return list != host && ::GetWindow(list, GW_OWNER) == host ? list : nullptr;
    }
    // Height of a row in the dropped list: the text height of the GUI font plus 2, so a text 13
    // high gives 15. It serves to aim the pointer at an item.
    static int ItemHeight()
    {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ previous = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        ::GetTextExtentPoint32A(dc, "Ay", 2, &size);
        ::SelectObject(dc, previous);
        ::ReleaseDC(nullptr, dc);
        return size.cy + 2;
    }
    static LRESULT Checked(CParamCheckBox& box) { return ::SendMessageA(box.GetHandle(), BM_GETCHECK, 0, 0); }
    static LRESULT Selection(CParamComboBox& combo)
    {
        return ::SendMessageA(combo.GetHandle(), CB_GETCURSEL, 0, 0);
    }
    // The strings go straight to the control, so it must exist already: call this after Place.
    // count may be at most 5, the length of names.
    static void AddItems(CParamComboBox& combo, int count)
    {
        const char* names[] = {"Off", "Low", "Medium", "High", "Full"};
        for (int i = 0; i < count; ++i)
        {
            ::SendMessageA(combo.GetHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
        }
    }
};

/** Counts the triggers of a notifier. */
class CCounter : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

TEST_F(ControlWidgetTest, CheckBoxShowsThePositionAboveHalfAndSetsItInOneGesture)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CParamCheckBox box(&parameter);
    CCounter changes;
    // Listening starts before the test's own SetValue calls; the count of 1 after the click shows
    // that those did not trigger the notifier.
    box.GetChangedNotifier()->AddListener(&changes);
    Place(box, 10, 10, 120, 20);
    box.SetText("Bypass");
    EXPECT_EQ(Checked(box), BST_UNCHECKED) << "0.5 is not above half";
    parameter.SetValue(0.5001f);
    headless::PumpUntilIdle();
    EXPECT_EQ(Checked(box), BST_CHECKED);
    parameter.SetValue(0.2f);
    headless::PumpUntilIdle();
    EXPECT_EQ(Checked(box), BST_UNCHECKED) << "host automation moves the mark too";

    // The test's own SetValue calls are recorded as edits too, so the list is emptied before the
    // click.
    parameter.edits.clear();
    ClickAt(20, 20);
    EXPECT_EQ(Checked(box), BST_CHECKED);
    // Begin, the old 0.2, the new 1, End. There are two sets, yet the notifier fires once.
    ASSERT_EQ(parameter.edits.size(), 4u);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    EXPECT_FLOAT_EQ(parameter.edits[1].value, 0.2f) << "the unchanged position first";
    EXPECT_FLOAT_EQ(parameter.edits[2].value, 1.0f);
    EXPECT_EQ(changes.count, 1);

    parameter.edits.clear();
    Tap(VK_RETURN);
    headless::PumpUntilIdle();
    EXPECT_EQ(Checked(box), BST_UNCHECKED) << "Enter toggles it";
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.0f);
    EXPECT_EQ(changes.count, 2);
    // The counter is declared after the box and so is destroyed first; it has to leave the
    // notifier before that.
    box.GetChangedNotifier()->RemoveListener(&changes);
}

TEST_F(ControlWidgetTest, ComboBoxMapsItsItemsToPositions)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CParamComboBox combo(&parameter);
    // The height given to a drop-down combo box includes its list, hence 200 for a control whose
    // closed part is one line high.
    Place(combo, 10, 10, 120, 200);
    EXPECT_EQ(Selection(combo), CB_ERR) << "nothing to select without items";
    AddItems(combo, 5);
    // Item i of n stands for i / (n − 1): with five items 0.5 is item 2, and item 3 is 0.75.
    EXPECT_EQ(Selection(combo), 2) << "the parameter's item as soon as the items are there";
    parameter.SetValue(0.3f);
    headless::PumpUntilIdle();
    EXPECT_EQ(Selection(combo), 1) << "0.3 × 4 + 0.5 = 1.7";
    EXPECT_TRUE(parameter.edits.size() == 1) << "showing a value sets nothing";

    // Choosing the fourth item with the mouse.
    parameter.edits.clear();
    CCounter changes;
    combo.GetChangedNotifier()->AddListener(&changes);
    ClickAt(20, 15);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    RECT dropped{};
    ::GetWindowRect(list, &dropped);
    // GetWindowRect answers in screen coordinates, so this uses headless::MouseMove and not
    // MoveTo. One pixel of border, three rows and half a row lead to the middle of the fourth:
    // with rows of 15, 1 + 45 + 7 = 53 below the top.
    headless::MouseMove(dropped.left + 20, dropped.top + 1 + 3 * ItemHeight() + ItemHeight() / 2);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(Selection(combo), 3);
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.75f);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    EXPECT_EQ(changes.count, 1);

    // And with the keyboard: each step is a gesture of its own, closed at once.
    parameter.edits.clear();
    Tap(VK_DOWN);
    headless::PumpUntilIdle();
    EXPECT_EQ(Selection(combo), 4);
    EXPECT_FLOAT_EQ(parameter.GetValue(), 1.0f);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    EXPECT_FALSE(parameter.IsChanging());
    combo.GetChangedNotifier()->RemoveListener(&changes);
}

TEST_F(ControlWidgetTest, ComboBoxWithOneItemStandsForPositionZero)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.9f);
    CParamComboBox combo(&parameter);
    Place(combo, 10, 10, 120, 200);
    // With one item the divisor n − 1 would be 0, so that item stands for position 0, even though
    // the parameter is at 0.9.
    AddItems(combo, 1);
    EXPECT_EQ(Selection(combo), 0);
    // Home cannot move the selection when there is one item to choose from, so the notifications
    // that a combo box sends to its parent are sent by hand.
    parameter.edits.clear();
    ::SendMessageA(combo.GetHandle(), WM_KEYDOWN, VK_HOME, 0);
    ::SendMessageA(host, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo.GetHandle()));
    ::SendMessageA(host, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK),
                   reinterpret_cast<LPARAM>(combo.GetHandle()));
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.0f);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

TEST_F(ControlWidgetTest, StaticTextPaintsThroughABufferOnlyWhenTransparent)
{
    CGUIStaticText opaque(false);
    CGUIStaticText transparent(true);
    CCounter switches;
    transparent.GetTransparencyNotifier()->AddListener(&switches);
    opaque.GetLabel().SetBackgroundColor(SRGBColor{255, 255, 255});
    opaque.SetText("Opaque caption");
    transparent.SetText("Transparent");
    transparent.GetLabel().SetTextColor(SRGBColor{255, 255, 255});
    CreateIn(opaque, 10, 10, 120, 20);
    CreateIn(transparent, 10, 40, 120, 20);
    EXPECT_FALSE(opaque.HasOffscreenBuffer());
    EXPECT_TRUE(transparent.HasOffscreenBuffer());
    EXPECT_STREQ(transparent.GetText(), "Transparent");

    const headless::Image shot = headless::CaptureWindow(host);
    // The host's dark background shows around the transparent text's letters, white behind the opaque one's.
    EXPECT_EQ(shot.At(kHostX * 0 + 10 + 118, 40 + 1) & 0xFFFFFF, 0x182028u);
    EXPECT_EQ(shot.At(10 + 118, 10 + 1) & 0xFFFFFF, 0xFFFFFFu);

    transparent.GetLabel().SetTransparentBackground(false);
    // The change is made on the label and not on the text widget; after this Redraw the buffer is
    // gone and the notifier has fired once.
    transparent.Redraw();
    EXPECT_FALSE(transparent.HasOffscreenBuffer()) << "the label made opaque turns the buffer off";
    EXPECT_FALSE(transparent.IsTransparentText());
    EXPECT_EQ(switches.count, 1);
    transparent.SetTransparent(false);
    EXPECT_EQ(switches.count, 1) << "no change, no notification";
    transparent.GetTransparencyNotifier()->RemoveListener(&switches);
}

/** Pixels of the host at {x, y, width, height}. */
headless::Image Crop(const headless::Image& image, int x, int y, int width, int height)
{
    headless::Image cell;
    cell.width = width;
    cell.height = height;
    // Pixels are added row by row, so (column, row) of the cell has the index row × width +
    // column, the layout that Sheet writes too.
    for (int row = y; row < y + height; ++row)
    {
        for (int column = x; column < x + width; ++column)
        {
            cell.pixels.push_back(image.At(column, row));
        }
    }
    return cell;
}

/** Rows of cells, 4 pixels apart, on grey. */
headless::Image Sheet(const std::vector<std::vector<headless::Image>>& rows)
{
    // Two passes: the first adds up the size, the second copies the cells. Cells of 10 × 5 and 20
    // × 8 in one row need a width of 4 + 14 + 24 = 42 and a height of 8 + 4 + 4 = 16. Both passes
    // must reckon row heights alike, or the copy would run outside the pixels.
    headless::Image sheet;
    for (const auto& row : rows)
    {
        int width = 4;
        int height = 0;
        for (const headless::Image& cell : row)
        {
            width += cell.width + 4;
            height = std::max(height, cell.height);
        }
        sheet.width = std::max(sheet.width, width);
        sheet.height += height + 4;
    }
    sheet.height += 4;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height), 0xFF808080u);
    int top = 4;
    for (const auto& row : rows)
    {
        int left = 4;
        int height = 0;
        for (const headless::Image& cell : row)
        {
            for (int y = 0; y < cell.height; ++y)
            {
                for (int x = 0; x < cell.width; ++x)
                {
                    sheet.pixels[static_cast<size_t>(top + y) * static_cast<size_t>(sheet.width) + left + x] =
                        cell.At(x, y);
                }
            }
            left += cell.width + 4;
            height = std::max(height, cell.height);
        }
        top += height + 4;
    }
    return sheet;
}

/** A dialog-coloured page for the controls to sit on, as in the settings window. */
class CPanel : public CGUIChildWindow
{
public:
    CPanel() { m_face.SetColor(SRGBColor::FromCOLORREF(::GetSysColor(COLOR_BTNFACE))); }
    IGUIDrawableElement* GetBackgroundDrawable() override { return &m_face; }

private:
    CGUIColorDrawable m_face;
};

TEST_F(ControlWidgetTest, SnapshotOfTheControlsInTheirStates)
{
    // Declared first so that it is destroyed last, after the controls created in it.
    CPanel panel;
    CreateIn(panel, 0, 0, 400, 300);
    // Row by row: edits, buttons, check boxes, lists, a tab control with its page and captions.
    CStringProperty text("12.5 dB");
    CGUIEditControl edits[3] = {CGUIEditControl(text), CGUIEditControl(text), CGUIEditControl(text)};
    CGUIButtonControl buttons[4];
    CRecordingParameter off(ParamTypeBoolean, 0.0f, 1.0f, 0.0f, 0.0f);
    CRecordingParameter on(ParamTypeBoolean, 0.0f, 1.0f, 0.0f, 1.0f);
    CParamCheckBox boxes[3] = {CParamCheckBox(&off), CParamCheckBox(&on), CParamCheckBox(&on)};
    CRecordingParameter level(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CParamComboBox combos[2] = {CParamComboBox(&level), CParamComboBox(&level)};
    for (int i = 0; i < 3; ++i)
    {
        Place(edits[i], 4 + i * 84, 4, 80, 23, &panel);
        Place(boxes[i], 4 + i * 84, 64, 80, 20, &panel);
        boxes[i].SetText(i == 0 ? "Off" : "On");
    }
    for (int i = 0; i < 4; ++i)
    {
        Place(buttons[i], 4 + i * 84, 34, 75, 23, &panel);
        buttons[i].SetVisible(true);
        buttons[i].SetText(i == 2 ? "Pushed" : "Apply");
    }
    for (int i = 0; i < 2; ++i)
    {
        Place(combos[i], 4 + i * 124, 90, 120, 120, &panel);
        combos[i].SetVisible(true);
        AddItems(combos[i], 5);
    }
    CTabControl tabs;
    Place(tabs, 4, 120, 250, 100, &panel);
    tabs.SetVisible(true);
    // Handed to the tab control below with Ownership::Owned, so the test does not delete them.
    CGUIStaticText* captions[2] = {new CGUIStaticText(true), new CGUIStaticText(false)};
    for (int i = 0; i < 2; ++i)
    {
        captions[i]->SetPosition(SGUIPoint{8 + i * 120, 36});
        captions[i]->SetSize(SGUISize{110, 16});
        ASSERT_TRUE(captions[i]->Create(&tabs));
        captions[i]->SetText(i == 0 ? "Transparent text" : "Opaque text");
        captions[i]->GetLabel().SetTextColor(SRGBColor{0, 0, 128});
    }
    captions[1]->GetLabel().SetBackgroundColor(SRGBColor{255, 255, 224});
    tabs.AddPage(captions[0], nullptr, CTabControl::Ownership::Owned);
    tabs.AddPage(captions[1], nullptr, CTabControl::Ownership::Owned);
    CGUIStaticText opaque(false);
    opaque.GetLabel().SetBackgroundColor(SRGBColor{255, 255, 224});
    opaque.SetPosition(SGUIPoint{264, 150});
    opaque.SetSize(SGUISize{110, 16});
    ASSERT_TRUE(opaque.Create(&panel));
    opaque.SetText("Opaque text");
    // The last control of each array shows the disabled look.
    edits[2].SetEnabled(false);
    buttons[3].SetEnabled(false);
    boxes[2].SetEnabled(false);
    combos[1].SetEnabled(false);
    // The default look of a button that has had the focus; the focused edit with a selection.
    buttons[1].SetFocus(true);
    // The focus ends up here, not on the button. The selection from 0 to 4 takes in the digits and
    // the point, without the unit.
    edits[1].SetFocus(true);
    ::SendMessageA(edits[1].GetHandle(), EM_SETSEL, 0, 4);
    headless::PumpUntilIdle();
    // Taken before the press, as the comparison at the end needs both looks of the button.
    const headless::Image still = headless::CaptureWindow(host);
    // Held down: the pushed look.
    MoveTo(4 + 2 * 84 + 30, 34 + 10);
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    const headless::Image held = headless::CaptureWindow(host);
    headless::MouseUp(headless::MouseButton::Left);
    // The list dropped.
    ClickAt(4 + 30, 90 + 8);
    const headless::Image dropped = headless::CaptureWindow(host);
    ASSERT_NE(DroppedList(), nullptr);
    // The list is a top-level window of its own, so it is captured apart from the host.
    const headless::Image list = headless::CaptureWindow(DroppedList());

    const headless::Image sheet = Sheet({
        {Crop(still, 0, 0, 256, 31)},
        {Crop(still, 0, 30, 340, 30), Crop(held, 4 + 2 * 84 - 2, 32, 79, 27)},
        {Crop(still, 0, 60, 256, 28)},
        {Crop(still, 0, 86, 250, 30), Crop(dropped, 0, 86, 130, 30), list},
        {Crop(still, 0, 116, 380, 108)},
    });
    // The picture is for looking at; this checks that it can be written, not what it shows.
    EXPECT_TRUE(headless::WritePng(sheet, SnapshotPath("gui_widgets_controls.png")));
    // The pushed button differs from the released one; the focused edit's selection is drawn.
    EXPECT_NE(Crop(still, 4 + 2 * 84, 34, 75, 23).pixels, Crop(held, 4 + 2 * 84, 34, 75, 23).pixels);
    // Both edits have the same text and size, so a difference has to come from the focus and the
    // selection.
    EXPECT_NE(Crop(still, 4, 4, 80, 23).pixels, Crop(still, 88, 4, 80, 23).pixels);
}

} // namespace
