/*
 * Checks the Win32 contract for global atoms, hot keys, accelerators, WM_NOTIFY and window
 * properties. Input is injected through the headless calls and delivered by pumping until idle;
 * the tests then read the messages the fixture logged. Sent messages can instead be answered
 * through s_answer.
 */
#include "WindowTest.h"

#include <cstring>

namespace
{

class HotKeyAndAtomTest : public WindowTest
{
};

TEST_F(HotKeyAndAtomTest, AtomsAreCountedCaseInsensitiveNamesThatLiveUntilTheLastDelete)
{
    // Two adds that differ only in case share one atom with a count of two, so the name outlives
    // the first delete and vanishes on the second. A third delete fails and hands the atom back.
    ATOM first = GlobalAddAtomA("_Test::Atom_");
    // String atoms start at 0xC000; lower values are integer atoms.
    ASSERT_GE(first, 0xC000);
    EXPECT_EQ(GlobalAddAtomA("_TEST::atom_"), first);
    EXPECT_NE(GlobalAddAtomA("_Other_"), first);
    char name[64];
    EXPECT_EQ(GlobalGetAtomNameA(first, name, sizeof(name)), std::strlen("_Test::Atom_"));
    EXPECT_STREQ(name, "_Test::Atom_");

    EXPECT_EQ(GlobalDeleteAtom(first), 0);
    EXPECT_EQ(GlobalFindAtomA("_test::atom_"), first);
    EXPECT_EQ(GlobalDeleteAtom(first), 0);
    EXPECT_EQ(GlobalFindAtomA("_test::atom_"), 0);
    EXPECT_EQ(GlobalDeleteAtom(first), first);
    GlobalDeleteAtom(GlobalFindAtomA("_Other_"));
    EXPECT_EQ(GlobalAddAtomA(nullptr), 0);
    EXPECT_EQ(GlobalAddAtomA(""), 0);
}

TEST_F(HotKeyAndAtomTest, AHotKeyPostsWmHotKeyInsteadOfTheKeyMessages)
{
    HWND root = CreateTopLevel(0, 0, 100, 100);
    HWND other = CreateTopLevel(200, 0, 100, 100);
    SetFocus(root);
    headless::PumpUntilIdle();
    ASSERT_TRUE(RegisterHotKey(other, 0xC123, MOD_CONTROL, 'K'));
    // Refused because Ctrl+K is already taken, even though window and id differ.
    EXPECT_FALSE(RegisterHotKey(root, 7, MOD_CONTROL, 'K'));
    // Refused because this window already uses the id, even though Alt+J is free.
    EXPECT_FALSE(RegisterHotKey(other, 0xC123, MOD_ALT, 'J'));
    ClearLog();

    // K without Ctrl must reach the focused window as an ordinary key; only the second press
    // matches the hot key.
    headless::KeyDown('K');
    headless::KeyUp('K');
    headless::KeyDown(VK_CONTROL);
    headless::KeyDown('K');
    headless::KeyUp('K');
    headless::KeyUp(VK_CONTROL);
    headless::PumpUntilIdle();

    auto hotKeys = Logged(WM_HOTKEY);
    ASSERT_EQ(hotKeys.size(), 1u);
    EXPECT_EQ(hotKeys[0].hwnd, other);
    EXPECT_EQ(hotKeys[0].wParam, 0xC123u);
    EXPECT_EQ(LOWORD(hotKeys[0].lParam), MOD_CONTROL);
    EXPECT_EQ(HIWORD(hotKeys[0].lParam), 'K');
    int plainK = 0;
    for (const LoggedMessage& message : Logged(WM_KEYDOWN))
    {
        // Ctrl logs its own WM_KEYDOWN, so only K is counted: one from the plain press, none from
        // Ctrl+K.
        plainK += message.wParam == 'K' ? 1 : 0;
    }
    EXPECT_EQ(plainK, 1);

    EXPECT_TRUE(UnregisterHotKey(other, 0xC123));
    EXPECT_FALSE(UnregisterHotKey(other, 0xC123));
    EXPECT_TRUE(RegisterHotKey(root, 7, MOD_CONTROL, 'K'));
}

TEST_F(HotKeyAndAtomTest, WithoutAnAcceleratorTableNothingIsTranslated)
{
    HWND root = CreateTopLevel(0, 0, 100, 100);
    MSG msg{root, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_EQ(TranslateAcceleratorA(root, nullptr, &msg), 0);
}

TEST_F(HotKeyAndAtomTest, WmNotifyCarriesTheSendersHeaderAndPropertiesHoldPointers)
{
    HWND root = CreateTopLevel(0, 0, 100, 100);
    HWND control = Create(WS_CHILD | WS_VISIBLE, root, 0, 0, 10, 10);
    NMHDR header{control, 42, 0xFFFFFFF0u};
    s_answer = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (hwnd == root && message == WM_NOTIFY)
        {
            const NMHDR* received = reinterpret_cast<const NMHDR*>(lParam);
            // 6 tells a damaged header apart from an unanswered message.
            return received->hwndFrom == control && received->idFrom == 42 ? 5 : 6;
        }
        return std::nullopt;
    };
    EXPECT_EQ(SendMessageA(root, WM_NOTIFY, 42, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(SendMessageA(root, WM_COMMAND, MAKEWPARAM(42, 0), reinterpret_cast<LPARAM>(control)), 0);
    EXPECT_EQ(Logged(WM_COMMAND).at(0).lParam, reinterpret_cast<LPARAM>(control));

    int object = 0;
    ASSERT_TRUE(SetPropA(control, "_Pointer_", &object));
    EXPECT_EQ(GetPropA(control, "_Pointer_"), &object);
    EXPECT_EQ(RemovePropA(control, "_Pointer_"), &object);
    EXPECT_EQ(GetPropA(control, "_Pointer_"), nullptr);
}

} // namespace
