// The modal services on X11: popup menus as override-redirect windows,
// message boxes and file dialogs as transient ones, answered by a user at
// the display (a thread of the test with its own connection) while the
// test's thread runs the layer's modal loop.

#include "X11TestHost.h"

#include "platform/CommDlg.h"
#include "platform/WinUserModal.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using namespace x11test;

class X11ModalTest : public X11HostTest
{
protected:
    void SetUp() override
    {
        X11HostTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_host = Host(100, 100, 400, 300);
        m_parent = Attach(m_host);
        ASSERT_NE(m_parent, nullptr);
        // The user's first click gives the editor the keyboard, as in a host.
        Click(300, 250);
        PumpPending();
    }

    void TearDown() override
    {
        Done();
        X11HostTest::TearDown();
    }

    /**
     * What the user does meanwhile, on a thread of its own. The user's
     * connection watches the screen before the test goes on, so that it sees
     * every window the test's thread maps from then on.
     */
    void Meanwhile(std::function<void(CUser&)> act)
    {
        auto user = std::make_shared<CUser>();
        m_finished = false;
        m_user = std::thread(
            [this, user, act = std::move(act)]
            {
                act(*user);
                // A user who missed the window leaves the test's thread in its modal loop: the host then
                // closes its window, which ends the loop and fails the test instead of hanging it.
                std::unique_lock<std::mutex> lock(m_finishedMutex);
                if (!m_finishedChanged.wait_for(lock, std::chrono::seconds(30),
                                                [this] { return m_finished; }))
                {
                    XDestroyWindow(user->display(), m_host);
                    XSync(user->display(), False);
                }
            });
    }

    void Done()
    {
        {
            std::lock_guard<std::mutex> guard(m_finishedMutex);
            m_finished = true;
        }
        m_finishedChanged.notify_all();
        if (m_user.joinable())
        {
            m_user.join();
        }
    }

    ::Window m_host = 0;
    HWND m_parent = nullptr;
    std::thread m_user;
    std::mutex m_finishedMutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
};

HMENU MakeMenu(const std::vector<std::pair<UINT, std::string>>& items, HMENU submenuAt = nullptr,
               size_t submenuIndex = 0)
{
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < items.size(); ++i)
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE;
        info.fType = items[i].second.empty() ? MFT_SEPARATOR : MFT_STRING;
        info.wID = items[i].first;
        info.dwTypeData = const_cast<char*>(items[i].second.c_str());
        if (submenuAt != nullptr && i == submenuIndex)
        {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = submenuAt;
        }
        InsertMenuItemA(menu, static_cast<UINT>(i), TRUE, &info);
    }
    return menu;
}

TEST_F(X11ModalTest, AMenuIsAnOverrideRedirectPopupAnsweredByKeysAndClicks)
{
    HMENU presets = MakeMenu({{21, "Bright"}, {22, "Warm"}});
    HMENU menu = MakeMenu({{11, "Copy"}, {0, ""}, {12, "Presets"}, {13, "Preset Settings..."}}, presets, 2);
    std::atomic<int> left{0};
    std::atomic<int> top{0};
    std::atomic<int> height{0};

    // Down twice passes the separator; Return chooses.
    Meanwhile(
        [&](CUser& user)
        {
            const ::Window shown = user.WaitForMap(true);
            if (shown == 0)
            {
                return;
            }
            const POINT at = user.RootPosition(shown);
            XWindowAttributes attributes{};
            XGetWindowAttributes(user.display(), shown, &attributes);
            left = at.x;
            top = at.y;
            height = attributes.height;
            user.Keys({XK_Down, XK_Down, XK_Down, XK_Return});
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 250, 180, 0, m_parent, nullptr), 13);
    Done();
    EXPECT_EQ(left.load(), 250);
    EXPECT_EQ(top.load(), 180);

    // A click beside the menu dismisses it.
    Meanwhile(
        [&](CUser& user)
        {
            if (user.WaitForMap(true) != 0)
            {
                user.Click(150, 350);
            }
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 250, 180, 0, m_parent, nullptr), 0);
    Done();

    // The pointer opens the submenu over its item and chooses in it with a click.
    const int itemHeight = (height.load() - 4 - 7) / 3;
    Meanwhile(
        [&](CUser& user)
        {
            const ::Window shown = user.WaitForMap(true);
            if (shown == 0)
            {
                return;
            }
            const POINT at = user.RootPosition(shown);
            user.MoveTo(at.x + 30, at.y + 2 + itemHeight + 7 + itemHeight / 2);
            const ::Window submenu = user.WaitForMap(true);
            if (submenu == 0)
            {
                return;
            }
            const POINT sub = user.RootPosition(submenu);
            user.Click(sub.x + 30, sub.y + 2 + itemHeight + itemHeight / 2);
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 250, 180, 0, m_parent, nullptr), 22);
    Done();
    DestroyMenu(menu);
}

TEST_F(X11ModalTest, AMessageBoxIsATransientDialogAnsweredByItsKeys)
{
    struct Case
    {
        std::vector<unsigned long> keys;
        int answer;
    };
    const Case cases[] = {
        {{XK_Return}, IDNO},
        {{XK_Escape}, IDCANCEL},
        {{XK_Tab, XK_Return}, IDCANCEL},
        {{XK_y}, IDYES},
    };
    for (const Case& test : cases)
    {
        std::atomic<unsigned long> transientFor{0};
        std::atomic<bool> titled{false};
        Meanwhile(
            [&](CUser& user)
            {
                const ::Window box = user.WaitForMap(false);
                if (box == 0)
                {
                    return;
                }
                ::Window owner = 0;
                XGetTransientForHint(user.display(), box, &owner);
                transientFor = owner;
                char* name = nullptr;
                if (XFetchName(user.display(), box, &name) != 0)
                {
                    titled = std::string(name) == "Preset";
                    XFree(name);
                }
                user.Keys(test.keys);
            });
        EXPECT_EQ(MessageBoxA(m_parent, "Save the changes to the preset?", "Preset",
                              MB_YESNOCANCEL | MB_DEFBUTTON2),
                  test.answer);
        Done();
        EXPECT_EQ(transientFor.load(), m_host);
        EXPECT_TRUE(titled.load());
        EXPECT_TRUE(IsWindowEnabled(m_parent)) << "the editor is enabled again";
    }
}

TEST_F(X11ModalTest, ATallMessageBoxFitsTheScreenCentredOverItsOwnerAndScrolls)
{
    std::string text = "There were errors while parsing the skin:";
    for (int i = 0; i < 2000; ++i)
    {
        text += "\n- error: line " + std::to_string(i);
    }
    std::atomic<int> left{-1};
    std::atomic<int> top{-1};
    std::atomic<int> width{0};
    std::atomic<int> height{0};
    Meanwhile(
        [&](CUser& user)
        {
            const ::Window box = user.WaitForMap(false);
            if (box == 0)
            {
                return;
            }
            XWindowAttributes attributes{};
            XGetWindowAttributes(user.display(), box, &attributes);
            const POINT at = user.RootPosition(box);
            left = at.x;
            top = at.y;
            width = attributes.width;
            height = attributes.height;
            // The text scrolls under the keys; Return still answers with the button.
            user.Keys({XK_End, XK_Page_Up, XK_Down, XK_Return});
        });
    EXPECT_EQ(MessageBoxA(m_parent, text.c_str(), "Skin Parsing Error", MB_OK | MB_ICONERROR), IDOK);
    Done();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_GT(width.load(), 0);
    EXPECT_LE(left.load() + width.load(), screenWidth);
    EXPECT_LE(top.load() + height.load(), screenHeight);
    EXPECT_GE(top.load(), 0);
    // Over the host's window (at 100, 100, 400 x 300), not at the screen's corner.
    EXPECT_NEAR(left.load() + width.load() / 2.0, 300.0, 2.0);
}

class X11FileDialogTest : public X11ModalTest
{
protected:
    void SetUp() override
    {
        X11ModalTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // Of this process: test programs may run side by side.
        m_folder = ::testing::TempDir() + "x11-file-dialog-" + std::to_string(getpid());
        mkdir(m_folder.c_str(), 0700);
        mkdir((m_folder + "/Presets").c_str(), 0700);
        std::ofstream(m_folder + "/a.preset") << "a";
        std::ofstream(m_folder + "/b.txt") << "b";
    }

    void TearDown() override
    {
        std::remove((m_folder + "/a.preset").c_str());
        std::remove((m_folder + "/b.txt").c_str());
        rmdir((m_folder + "/Presets").c_str());
        rmdir(m_folder.c_str());
        X11ModalTest::TearDown();
    }

    OPENFILENAMEA Request(char* buffer, DWORD size)
    {
        OPENFILENAMEA request{};
        request.lStructSize = sizeof(request);
        request.hwndOwner = m_parent;
        request.lpstrFilter = "Presets\0*.preset\0All files\0*.*\0";
        request.lpstrFile = buffer;
        request.nMaxFile = size;
        request.lpstrInitialDir = m_folder.c_str();
        request.lpstrDefExt = "preset";
        return request;
    }

    std::string m_folder;
};

TEST_F(X11FileDialogTest, OpenTakesAFileOfTheFilterAndSaveATypedNameInAFolder)
{
    char path[512] = "";
    // Folders come first, then what the filter lets through: Presets/, a.preset (not b.txt).
    std::atomic<bool> transient{false};
    Meanwhile(
        [&](CUser& user)
        {
            const ::Window dialog = user.WaitForMap(false);
            if (dialog == 0)
            {
                return;
            }
            ::Window owner = 0;
            transient = XGetTransientForHint(user.display(), dialog, &owner) && owner == m_host;
            user.Keys({XK_Down, XK_Down, XK_Return});
        });
    OPENFILENAMEA open = Request(path, sizeof(path));
    open.Flags = OFN_FILEMUSTEXIST;
    EXPECT_TRUE(GetOpenFileNameA(&open));
    Done();
    EXPECT_TRUE(transient.load());
    EXPECT_EQ(std::string(path), m_folder + "/a.preset");

    // A typed folder name opens the folder; a typed file name there is the answer, with the extension.
    path[0] = '\0';
    Meanwhile(
        [&](CUser& user)
        {
            if (user.WaitForMap(false) == 0)
            {
                return;
            }
            user.Type("Presets");
            user.Keys({XK_Return});
            user.Type("mine");
            user.Keys({XK_Return});
        });
    OPENFILENAMEA save = Request(path, sizeof(path));
    save.Flags = OFN_OVERWRITEPROMPT;
    EXPECT_TRUE(GetSaveFileNameA(&save));
    Done();
    EXPECT_EQ(std::string(path), m_folder + "/Presets/mine.preset");

    // Escape cancels.
    Meanwhile(
        [&](CUser& user)
        {
            if (user.WaitForMap(false) != 0)
            {
                user.Keys({XK_Escape});
            }
        });
    EXPECT_FALSE(GetSaveFileNameA(&save));
    Done();
}

TEST_F(X11ModalTest, ClosingWithAMenuOrADialogUpLeavesNothing)
{
    Display* display = HostDisplay();
    const ::Window root = DefaultRootWindow(display);
    // The first thread of a program may bring up helpers of the runtime's own (a sanitizer's).
    std::thread([] {}).join();
    const int threads = ThreadCount();
    const size_t topLevels = ChildrenOf(root).size();
    HMENU menu = MakeMenu({{11, "Copy"}, {12, "Paste"}});
    m_racesTheHost = true;

    // The host destroys its window under the menu, then under a message box.
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
        {
            m_host = Host(100, 100, 400, 300);
            m_parent = Attach(m_host);
            ASSERT_NE(m_parent, nullptr);
        }
        const ::Window host = m_host;
        Meanwhile(
            [host, round](CUser& user)
            {
                if (user.WaitForMap(round == 0) != 0)
                {
                    XDestroyWindow(user.display(), host);
                    XSync(user.display(), False);
                }
            });
        if (round == 0)
        {
            EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 250, 180, 0, m_parent, nullptr), 0);
        }
        else
        {
            EXPECT_EQ(MessageBoxA(m_parent, "Replace the preset?", "Preset", MB_OKCANCEL), 0);
        }
        Done();
        m_hosts.clear();
        PumpPending();
        EXPECT_FALSE(IsWindow(m_parent));
        EXPECT_FALSE(backend.IsConnected());
        EXPECT_TRUE(WaitForChildCount(root, topLevels - 1))
            << "the host's window went too: " << ChildrenOf(root).size() << " instead of " << topLevels - 1;
        EXPECT_TRUE(WaitForThreadsAtMost(threads))
            << ThreadCount() << " threads, more than the " << threads << " before";
    }
    DestroyMenu(menu);
}

} // namespace
