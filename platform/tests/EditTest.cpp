/*
 * Drives the Edit control with keys, mouse and messages and checks its text, selection,
 * notifications and pixels. The tests make their fields in the fixture's dialog and read the state
 * back by asking the control itself, so a wrong answer to WM_GETTEXT or EM_GETSEL shows up as
 * well. Key input goes to the focused window, so a test sets the focus before it types. Pointer
 * positions are computed from text widths measured in the same stock font that the fields are
 * given.
 */
#include "ControlTest.h"

#include <cstring>

namespace
{

constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;

class EditTest : public ControlTest
{
protected:
    // The field is 23 pixels high with a client edge and has the identifier 7, which the
    // WM_COMMAND test looks for. All fields start at (10, 10), so a test that needs several side
    // by side has to move them.
    HWND MakeEdit(const char* text = "", DWORD style = kEditStyle, int width = 120)
    {
        HWND edit = Control("Edit", style, WS_EX_CLIENTEDGE, 10, 10, width, 23, text, nullptr, 7);
        // CaretX measures with this font; with another one the computed click positions would miss
        // their characters.
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        return edit;
    }
    static std::string Text(HWND edit)
    {
        char buffer[256] = {};
        GetWindowTextA(edit, buffer, sizeof(buffer));
        return buffer;
    }
    static std::pair<DWORD, DWORD> Selection(HWND edit)
    {
        // No text here is 99 bytes long, so an EM_GETSEL that leaves the variables alone fails the
        // comparison instead of passing for a caret at 0.
        DWORD start = 99;
        DWORD end = 99;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    /** The client x where the caret stands after `prefix`. */
    static int CaretX(const char* prefix)
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(dc, prefix, static_cast<int>(std::strlen(prefix)), &size);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        // The 2 is the margin between the client's left side and the first character.
        return 2 + size.cx;
    }
};

// One row of a running script: the steps share one field, so a row starts from the text, caret and
// anchor that the row before it left behind.
struct KeyStep
{
    const char* what;
    /** A key pressed (with Shift when `shift`), or text typed when `type` is set. */
    UINT key;
    // Applies to `key`; a row with `type` set ignores it.
    bool shift;
    const char* type;
    const char* text;
    DWORD start;
    DWORD end;
};

TEST_F(EditTest, EditingKeysChangeTextAndSelection)
{
    HWND edit = MakeEdit();
    SetFocus(edit);
    // The order matters. Shift+End from position 1 of "2.5 d" selects 1 to 5, typing "0" replaces
    // that and gives "20" with the caret at 2, and Shift+Left then leaves the anchor at 2.
    // Shift+Home moves just the caret, to 0, so the selection becomes 0 to 2.
    const KeyStep steps[] = {
        {"typing", 0, false, "12.5 db", "12.5 db", 7, 7},
        {"Backspace", VK_BACK, false, nullptr, "12.5 d", 6, 6},
        {"Home", VK_HOME, false, nullptr, "12.5 d", 0, 0},
        {"Delete", VK_DELETE, false, nullptr, "2.5 d", 0, 0},
        {"Right", VK_RIGHT, false, nullptr, "2.5 d", 1, 1},
        {"Shift+End", VK_END, true, nullptr, "2.5 d", 1, 5},
        {"typing over a selection", 0, false, "0", "20", 2, 2},
        {"Shift+Left", VK_LEFT, true, nullptr, "20", 1, 2},
        {"Shift+Home keeps the anchor", VK_HOME, true, nullptr, "20", 0, 2},
        {"Right collapses to the selection's end", VK_RIGHT, false, nullptr, "20", 2, 2},
        {"Shift+Left", VK_LEFT, true, nullptr, "20", 1, 2},
        {"Left collapses to the selection's start", VK_LEFT, false, nullptr, "20", 1, 1},
        {"Down moves right in one line", VK_DOWN, false, nullptr, "20", 2, 2},
        {"Up moves left", VK_UP, false, nullptr, "20", 1, 1},
        {"End", VK_END, false, nullptr, "20", 2, 2},
        {"Delete at the end", VK_DELETE, false, nullptr, "20", 2, 2},
        {"Shift+Home then Delete", VK_HOME, true, nullptr, "20", 0, 2},
        {"Delete removes the selection", VK_DELETE, false, nullptr, "", 0, 0},
        {"Backspace at the start", VK_BACK, false, nullptr, "", 0, 0},
    };
    for (const KeyStep& step : steps)
    {
        if (step.type != nullptr)
        {
            Type(step.type);
        }
        else if (step.shift)
        {
            PressShifted(step.key);
        }
        else
        {
            Press(step.key);
        }
        EXPECT_EQ(Text(edit), step.text) << step.what;
        EXPECT_EQ(Selection(edit), std::make_pair(step.start, step.end)) << step.what;
    }
    // Tab, Enter and Escape insert nothing.
    SendMessageA(edit, WM_CHAR, '\t', 0);
    SendMessageA(edit, WM_CHAR, '\r', 0);
    SendMessageA(edit, WM_CHAR, 27, 0);
    // The last step left the field empty, so a single inserted character would show.
    EXPECT_EQ(Text(edit), "");
}

// Positions are byte offsets: "ab " takes 0 to 2, the two-byte character 3 and 4, "cd" 5 and 6,
// which makes the length 7. The literal is split before "cd" because c and d are hex digits and
// would otherwise be read as part of the escape.
TEST_F(EditTest, SetSelAndGetSelFollowWindowsRules)
{
    // "é" is two bytes: positions never fall inside it.
    HWND edit = MakeEdit("ab \xC3\xA9"
                         "cd");
    // The rows depend on their order: the last one expects 7, 7 because the row before it left the
    // caret at the end of the text.
    struct Case
    {
        int start;
        int end;
        DWORD expectedStart;
        DWORD expectedEnd;
    } cases[] = {
        {0, -1, 0, 7},  // all
        {1, 3, 1, 3},   // plain
        {5, 2, 2, 5},   // reversed: GETSEL answers in order
        {4, 4, 3, 3},   // inside "é": to its start
        {2, 100, 2, 7}, // past the end
        {-1, 0, 7, 7},  // -1 removes the selection, the caret stays
    };
    for (const Case& c : cases)
    {
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.start), static_cast<LPARAM>(c.end));
        EXPECT_EQ(Selection(edit), std::make_pair(c.expectedStart, c.expectedEnd))
            << c.start << ", " << c.end;
        // With null pointers the answer is in the result alone, start in the low word and end in
        // the high word.
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(c.expectedStart, c.expectedEnd));
    }
    // The caret of a reversed selection is at its given end: Shift+Right grows it from there.
    SetFocus(edit);
    // Anchor 5, caret 2. One step right takes the caret to 3 while the anchor holds, which gives 3
    // to 5.
    SendMessageA(edit, EM_SETSEL, 5, 2);
    PressShifted(VK_RIGHT);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{3}, DWORD{5}));
}

TEST_F(EditTest, Utf8CharactersAreEditedWhole)
{
    HWND edit = MakeEdit("1\xC3\xA9");
    SetFocus(edit);
    Press(VK_END);
    Press(VK_LEFT);
    // The text is three bytes long. Left from the end at 3 has to pass both bytes of the accented
    // character and land on 1, not on 2.
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{1}, DWORD{1}));
    Press(VK_RIGHT);
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), "1");
    // A character above 0x7F is Windows-1252; one above 0xFF is Unicode; both land as UTF-8.
    SendMessageA(edit, WM_CHAR, 0xB5, 0);
    SendMessageA(edit, WM_CHAR, 0x20AC, 0);
    EXPECT_EQ(Text(edit), "1\xC2\xB5\xE2\x82\xAC");
    Press(VK_HOME);
    Press(VK_RIGHT);
    Press(VK_DELETE);
    // Home and Right put the caret at byte 1, and Delete then takes both C2 and B5. Removing one
    // byte would leave broken UTF-8 in front of the three-byte euro sign.
    EXPECT_EQ(Text(edit), "1\xE2\x82\xAC");
}

TEST_F(EditTest, NotifiesFocusAndChangesThroughWmCommand)
{
    HWND edit = MakeEdit("5");
    // Drops what creating the field caused, so that the list below starts with the focus change.
    ClearNotifications();
    SetFocus(edit);
    Press(VK_END);
    Type("0");
    Press(VK_LEFT);
    Press(VK_BACK);
    SetWindowTextA(edit, "7");
    SetFocus(m_dialog);
    // The three changes come from typing, Backspace and SetWindowTextA; the caret moves by End and
    // Left report nothing.
    EXPECT_EQ(Commands(edit),
              (std::vector<WORD>{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_KILLFOCUS}));
    for (const LoggedMessage& logged : Logged(WM_COMMAND))
    {
        EXPECT_EQ(LOWORD(logged.wParam), 7) << "the control's identifier";
        EXPECT_EQ(logged.hwnd, m_dialog);
    }
    // WM_SETTEXT puts the caret at the start.
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
}

TEST_F(EditTest, WithoutAutoHScrollTextStopsAtTheRightEdge)
{
    HWND fixed = MakeEdit("", kEditStyle & ~ES_AUTOHSCROLL, 40);
    HWND scrolling = MakeEdit("", kEditStyle, 40);
    // The scrolling field comes second and so still has the focus, and with it the caret, when its
    // picture is taken below.
    for (HWND edit : {fixed, scrolling})
    {
        SetFocus(edit);
        Type("123456789012345678901234567890");
    }
    RECT client{};
    GetClientRect(fixed, &client);
    const std::string kept = Text(fixed);
    EXPECT_LT(kept.size(), 30u);
    EXPECT_GT(kept.size(), 3u);
    // CaretX without its margin is the bare text width. The client is 40 - 2 * 2 = 36 pixels wide,
    // and a margin of 2 on both sides leaves 32 for the text.
    EXPECT_LE(CaretX(kept.c_str()) - 2, client.right - 4);
    EXPECT_EQ(Text(scrolling).size(), 30u);

    // The scrolled field shows its end: the caret stands at the right edge of the text area.
    headless::PumpUntilIdle();
    headless::Image shot = Shot(scrolling, 0);
    // Counted from the right of the 40-pixel window: two pixels of edge, two of margin, then the
    // caret at column 35. Column 36 is already margin and has the plain background.
    const int caret = shot.width - 5;
    EXPECT_EQ(ColourAt(shot, caret, shot.height / 2), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(ColourAt(shot, caret + 1, shot.height / 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(EditTest, MousePlacesTheCaretSelectsAndSelectsWords)
{
    HWND edit = MakeEdit("gain 12 dB");
    RECT client{};
    GetClientRect(edit, &client);
    const int y = client.bottom / 2;
    // A click just past the middle of "1" puts the caret after it.
    Click(edit, (CaretX("gain 1") + CaretX("gain ")) / 2 + 1, y);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{6}, DWORD{6}));

    // A drag from after "g" to after "12" anchors the selection at 1 and ends it at 7. The button
    // must come up again to release the capture, which would otherwise keep later mouse input on
    // this field.
    MoveTo(edit, CaretX("g"), y);
    headless::MouseDown(headless::MouseButton::Left);
    MoveTo(edit, CaretX("gain 12"), y);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{1}, DWORD{7}));
    EXPECT_EQ(GetCapture(), nullptr);

    // Shift+click extends from the anchor.
    headless::KeyDown(VK_SHIFT);
    Click(edit, CaretX("gain 12 d"), y);
    headless::KeyUp(VK_SHIFT);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{1}, DWORD{9}));

    // A double click selects the word under the pointer.
    headless::AdvanceTime(1000);
    // The clock was moved on by a second so that the Shift+click cannot count as the first half of
    // this double click. The position lies inside "12", and the word found is 5 to 7, without the
    // blanks around it.
    Click(edit, CaretX("gain 1"), y);
    Click(edit, CaretX("gain 1"), y);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{5}, DWORD{7}));
}

TEST_F(EditTest, TheClientEdgeTakesTwoPixelsEachSide)
{
    HWND edit = Control("Edit", kEditStyle, WS_EX_CLIENTEDGE, 10, 10, 75, 23);
    RECT client{};
    GetClientRect(edit, &client);
    EXPECT_EQ(client.right, 71);
    EXPECT_EQ(client.bottom, 19);
    RECT rect{0, 0, 71, 19};
    AdjustWindowRectEx(&rect, kEditStyle, FALSE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(rect.right - rect.left, 75);
    POINT edge{0, 0};
    ClientToScreen(m_dialog, &edge);
    // The field starts at 10 in the dialog, so 11 is its column 1, still in the edge, and 12 is
    // its column 2, the first of the client area.
    EXPECT_EQ(SendMessageA(edit, WM_NCHITTEST, 0, MAKELPARAM(edge.x + 11, edge.y + 20)), HTBORDER);
    EXPECT_EQ(SendMessageA(edit, WM_NCHITTEST, 0, MAKELPARAM(edge.x + 12, edge.y + 20)), HTCLIENT);

    // The edge is drawn: grey, and in the highlight colour while the edit has the focus.
    headless::PumpUntilIdle();
    EXPECT_EQ(ColourAt(Shot(edit, 0), 0, 10), RGB(133, 133, 133));
    SetFocus(edit);
    headless::PumpUntilIdle();
    EXPECT_EQ(ColourAt(Shot(edit, 0), 0, 10), GetSysColor(COLOR_HIGHLIGHT));
    // The edge takes up two pixels but its line is one pixel wide; the second column has the
    // field's background.
    EXPECT_EQ(ColourAt(Shot(edit, 0), 1, 10), GetSysColor(COLOR_WINDOW));
}

TEST_F(EditTest, SnapshotsOfItsStates)
{
    HWND normal = MakeEdit("Normal 440 Hz");
    HWND focused = MakeEdit("Focused");
    HWND selected = MakeEdit("Selected text");
    HWND disabled = MakeEdit("Disabled");
    HWND scrolled = MakeEdit("");
    HWND utf8 = MakeEdit("20 \xC2\xB5s, Pr\xC3\xA9set");
    int y = 10;
    for (HWND edit : {normal, focused, selected, disabled, scrolled, utf8})
    {
        // Steps of 30 leave 7 pixels between fields 23 high, so the 2-pixel margin of a shot does
        // not take in a neighbour.
        MoveWindow(edit, 10, y, 120, 23, TRUE);
        y += 30;
    }
    EnableWindow(disabled, FALSE);
    SetFocus(scrolled);
    Type("a long path typed into a short field");
    SetFocus(selected);
    SendMessageA(selected, EM_SETSEL, 0, 8);
    headless::PumpUntilIdle();
    CSnapshotSheet sheet;
    sheet.Add(0, Shot(normal));
    sheet.Add(0, Shot(selected));
    sheet.Add(0, Shot(disabled));
    sheet.Add(1, Shot(scrolled));
    sheet.Add(1, Shot(utf8));
    // Taking the focus here removes it from `selected`, whose picture therefore had to be made
    // first.
    SetFocus(focused);
    SendMessageA(focused, EM_SETSEL, 3, 3);
    headless::PumpUntilIdle();
    sheet.Add(1, Shot(focused));
    sheet.ExpectMatches("edit.png");
}

} // namespace
