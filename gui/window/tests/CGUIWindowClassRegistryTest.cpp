/*
 * Checks that a registry records the window classes it registered itself and unregisters them when
 * it is destroyed. A class name can be taken once per module handle, so a second registry asking
 * for the same class fails. It must not record that class, or its destructor would remove one that
 * belongs to the first registry. The platform is reset around each test so that they start alike.
 */
#include "gui/window/CGUIWindowClassRegistry.h"

#include "platform/WinBase.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

namespace
{

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The structure keeps the name pointer without copying the text, so the name must live as long as
// the structure is used. The tests pass string literals.
WNDCLASSA MakeClass(const char* name)
{
    WNDCLASSA wndClass{};
    wndClass.lpfnWndProc = &Procedure;
    // Windows looks a class up by name and module handle together, so the calls creating windows
    // below pass this same handle.
    wndClass.hInstance = reinterpret_cast<HINSTANCE>(0x20000000);
    wndClass.lpszClassName = name;
    return wndClass;
}

class CGUIWindowClassRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { headless::Reset(); }
    void TearDown() override { headless::Reset(); }
};

TEST_F(CGUIWindowClassRegistryTest, OnlyTheFirstRegistrationSucceedsAndIsRecorded)
{
    CGUIWindowClassRegistry registry;
    WNDCLASSA wndClass = MakeClass("RegistryTest::First");
    EXPECT_TRUE(registry.Register(&wndClass));
    EXPECT_TRUE(registry.IsRecorded("RegistryTest::First"));

    CGUIWindowClassRegistry other;
    EXPECT_FALSE(other.Register(&wndClass));
    EXPECT_FALSE(other.IsRecorded("RegistryTest::First"));
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_FALSE(registry.Register(nullptr));

    // The class stays usable by name.
    HWND hwnd = CreateWindowExA(0, "RegistryTest::First", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                wndClass.hInstance, nullptr);
    EXPECT_NE(hwnd, nullptr);
    // A class cannot be unregistered while a window of it exists, so the window goes before the
    // registries leave scope.
    DestroyWindow(hwnd);
}

TEST_F(CGUIWindowClassRegistryTest, DestroyingTheRegistryUnregistersItsClasses)
{
    WNDCLASSA wndClass = MakeClass("RegistryTest::Second");
    {
        // The inner scope ends the registry's life, so its destructor has run before the class is
        // looked up again.
        CGUIWindowClassRegistry registry;
        ASSERT_TRUE(registry.Register(&wndClass));
        EXPECT_EQ(registry.GetCount(), 1);
    }
    EXPECT_EQ(CreateWindowExA(0, "RegistryTest::Second", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              wndClass.hInstance, nullptr),
              nullptr);
    // The error code confirms that creation failed for want of the class and not for another
    // reason.
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    CGUIWindowClassRegistry again;
    EXPECT_TRUE(again.Register(&wndClass));
    EXPECT_TRUE(again.IsRecorded("RegistryTest::Second"));
}

} // namespace
