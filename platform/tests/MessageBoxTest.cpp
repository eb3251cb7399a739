// MessageBoxA: what the backend is asked, the button it returns, and the
// owner's top-level window disabled while the box is up.

#include "WindowTest.h"

namespace
{

using MessageBoxTest = WindowTest;

TEST_F(MessageBoxTest, TheBoxIsRecordedAndAnswersWithOneOfItsButtons)
{
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    struct Case
    {
        UINT type;
        // The button the scripted user presses; expected differs from it when the box has no such
        // button.
        int scripted;
        int expected;
        std::vector<int> buttons;
        int defaultButton;
    };
    // The default button follows MB_DEFBUTTONn by position: the third of Yes, No, Cancel is
    // Cancel. A press the box cannot offer falls back to Cancel if present, to OK when that stands
    // alone, and to No for Yes/No.
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK, IDOK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2, IDCANCEL, IDCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, IDNO, IDNO, {IDYES, IDNO}, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, IDYES, IDYES, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        // A button the box lacks counts as closing it.
        {MB_OK, IDCANCEL, IDOK, {IDOK}, IDOK},
        {MB_OKCANCEL, IDYES, IDCANCEL, {IDOK, IDCANCEL}, IDOK},
        {MB_YESNO, 0, IDNO, {IDYES, IDNO}, IDYES},
    };
    for (const Case& c : cases)
    {
        // MessageBoxA returns only after the box is answered, so the answer has to be scripted
        // beforehand.
        headless::ScriptMessageBoxButton(c.scripted);
        EXPECT_EQ(MessageBoxA(owner, "Could not save preset file.", "Save Preset Error", c.type), c.expected)
            << "type " << c.type;
        const wm::MessageBoxRequest request = headless::AskedMessageBoxes().back();
        EXPECT_EQ(request.owner, owner);
        EXPECT_EQ(request.text, "Could not save preset file.");
        EXPECT_EQ(request.caption, "Save Preset Error");
        EXPECT_EQ(request.type, c.type);
        EXPECT_EQ(request.buttons, c.buttons);
        EXPECT_EQ(request.defaultButton, c.defaultButton);
    }

    headless::ScriptMessageBoxButton(IDOK);
    // Null text and caption are allowed: the caption falls back to "Error" and the text to an
    // empty string.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(headless::AskedMessageBoxes().back().caption, "Error");
    EXPECT_EQ(headless::AskedMessageBoxes().back().text, "");

    // Clears the error so that the code read below must come from this call.
    SetLastError(0);
    EXPECT_EQ(MessageBoxA(owner, "?", "?", 0x2 /* abort, retry, ignore */), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MSGBOX_STYLE);
    // The refused style must not reach the backend: seven table cases plus the box with null texts
    // make 8 requests.
    EXPECT_EQ(headless::AskedMessageBoxes().size(), std::size(cases) + 1);
    EXPECT_TRUE(m_failures.empty());
}

// The owner passed in is a child, yet it is the top-level window above it that gets disabled, and
// its earlier state that is restored afterwards.
TEST_F(MessageBoxTest, TheOwnersTopLevelWindowIsDisabledWhileTheBoxIsUp)
{
    HWND root = CreateTopLevel(0, 0, 200, 200);
    HWND owner = Create(WS_CHILD | WS_VISIBLE, root, 10, 10, 50, 50);
    bool disabledMeanwhile = false;
    // Runs while the box is up, the only time the disabled state can be observed, since
    // MessageBoxA has restored it on return.
    headless::ScriptIdleAction([&] { disabledMeanwhile = !IsWindowEnabled(root); });
    headless::ScriptMessageBoxButton(IDOK);
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(root));

    // A root disabled before stays disabled.
    EnableWindow(root, FALSE);
    headless::ScriptMessageBoxButton(IDOK);
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
    EXPECT_FALSE(IsWindowEnabled(root));
    EnableWindow(root, TRUE);

    // The owner destroyed under the box: 0, and its top-level window is enabled again.
    headless::ScriptIdleAction([&] { DestroyWindow(owner); });
    headless::ScriptMessageBoxButton(IDYES);
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_YESNO), 0);
    EXPECT_TRUE(IsWindowEnabled(root));
    // The scripted Yes was never used, which shows that the 0 came from losing the owner and not
    // from an answer.
    EXPECT_EQ(headless::PendingScriptSteps(), 1);

    SetLastError(0);
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), 0) << "a destroyed owner";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(m_failures.empty());
}

} // namespace

TEST_F(MessageBoxTest, LongTextsWrapAndScrollInsideABoxThatFitsTheScreen)
{
    // Fixes the screen size that the limits of 1280 and 1024 below refer to.
    headless::Backend().SetDisplayMetrics(wm::DisplayMetrics{1280, 1024});
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    std::string lines;
    for (int i = 0; i < 2000; ++i)
    {
        lines += "\n- error: line " + std::to_string(i) + " of a long report";
    }
    const struct
    {
        const char* what;
        std::string text;
        // Whether the wrapped text is expected to be taller than the area that shows it.
        bool scrolls;
    } cases[] = {
        {"short", "Could not load skin.", false},
        // One word of ten thousand characters: broken where the line ends.
        {"one long word", std::string(10000, 'W'), true},
        {"many lines", "There were errors while parsing the skin:" + lines, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        headless::ScriptMessageBoxButton(IDOK);
        EXPECT_EQ(MessageBoxA(owner, c.text.c_str(), "Skin Parsing Error", MB_OK | MB_ICONERROR), IDOK);
        const wm::MessageBoxRequest request = headless::AskedMessageBoxes().back();
        EXPECT_LE(request.size.cx, 1280);
        EXPECT_LE(request.size.cy, 1024);
        // Even a short text gets a box of a minimum width.
        EXPECT_GE(request.size.cx, 200);
        // The text's rectangle and the row of buttons below it lie inside the box.
        EXPECT_GE(request.textArea.left, 0);
        EXPECT_LE(request.textArea.right, request.size.cx);
        // Leaves at least 12 + 23 + 12 = 47 pixels below the text for the button row.
        EXPECT_LE(request.textArea.bottom + 12 + 23 + 12, request.size.cy);
        const int shown = static_cast<int>(request.textArea.bottom - request.textArea.top);
        // textHeight is the height of the whole wrapped text. If it equals the shown height the
        // text still fits; one pixel more means scrolling.
        EXPECT_EQ(c.scrolls, request.textHeight > shown) << request.textHeight << " " << shown;
        EXPECT_GT(request.textHeight, 0);
    }
}
