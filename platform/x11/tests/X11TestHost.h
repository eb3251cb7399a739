#pragma once

// A small X11 host for the backend's tests: a private Xvfb for the test
// program (started once, on a free display, before the first test), a
// connection of the host's own to it, host windows like the one a plug-in
// host hands to effEditOpen, input through XTest, and a bounded pump that
// meets the backend through XSync and a bounded wait on its connection,
// never through sleeps.

// GoogleTest before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include "platform/WinHost.h"
#include "platform/Windows.h"
#include "platform/x11/CX11Backend.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

namespace x11test
{

/** The X connection of the test host; the Xvfb lives as long as the test program. */
Display* HostDisplay();

/** A mapped top-level window of the host at (x, y) on the screen, as a host's editor window. */
::Window CreateHostWindow(int x, int y, int width, int height);
/** Destroys a window of the host's and waits until the server has. */
void DestroyHostWindow(::Window window);
/** Waits until the server has handled everything the host asked of it (XSync). */
void SyncHost();

/**
 * Pumps (PumpPendingMessages) until `done` holds, synchronising with the X
 * server before each look and waiting at most a bounded time for the
 * backend's input between two; false when `done` never held.
 */
bool PumpUntil(const std::function<bool()>& done);

/** Pumps what is pending now, after the X server has handled everything the host asked of it. */
void PumpPending();

// Input through XTest, at screen coordinates.
void MovePointer(int x, int y);
void Button(unsigned button, bool press);
void Click(int x, int y);
/** Presses and releases the key that types `keysym` (with Shift held when `shift`). */
void TypeKey(unsigned long keysym, bool shift = false);

/** The pixels of an X window (0x00RRGGBB, top row first). */
std::vector<uint32_t> ReadXPixels(::Window window, int* width, int* height);

/** The children of an X window, bottom first. */
std::vector<::Window> ChildrenOf(::Window window);

/**
 * Waits (bounded by events, at most some seconds) until `window` has
 * `count` children. What another connection destroyed, or a closed
 * connection left, is gone only once the server got to it.
 */
bool WaitForChildCount(::Window window, size_t count);

/** The threads of this process. */
int ThreadCount();

/**
 * Waits (at most some seconds) until the process has no more than `count`
 * threads: a joined thread has finished, but the kernel may list it a moment
 * longer, so a count taken just after a join may still hold it and the
 * process may later have fewer threads than that count, never more.
 */
bool WaitForThreadsAtMost(int count);

/**
 * What every test of the backend starts and ends with: a reset window
 * manager, host windows that go with the test, and at the end no connection
 * left and no X error the test did not expect.
 */
class X11HostTest : public ::testing::Test
{
protected:
    x11::CX11Backend& backend = x11::ProcessBackend();

    void SetUp() override;
    void TearDown() override;

    /** A host window that the test's end destroys. */
    ::Window Host(int x, int y, int width, int height);
    /** AttachHostWindow for an X window id. */
    static HWND Attach(::Window host);

    std::vector<::Window> m_hosts;
    int m_errors = 0;
    int m_expectedErrors = 0;
    /**
     * The host destroys its window under the editor: requests the backend
     * sent before it heard of that may fail, harmlessly, in any number.
     */
    bool m_racesTheHost = false;
};

/**
 * A person at the display, on a thread of its own while the test's thread
 * runs a modal loop: its own connection, which sees the top-level windows
 * mapped on the screen, and XTest input.
 */
class CUser
{
public:
    CUser();
    CUser(const CUser&) = delete;
    CUser& operator=(const CUser&) = delete;
    ~CUser();

    Display* display() const { return m_display; }
    /**
     * Waits (bounded by events, at most a few seconds) until a top-level
     * window is mapped whose override-redirect flag is `overrideRedirect`;
     * 0 when none was.
     */
    ::Window WaitForMap(bool overrideRedirect);
    void MoveTo(int x, int y);
    void Click(int x, int y);
    /** Presses and releases the keys of `keysyms` one after the other. */
    void Keys(const std::vector<unsigned long>& keysyms);
    /** Types letters, digits and '.', '/'. */
    void Type(const std::string& text);
    POINT RootPosition(::Window window);

private:
    Display* m_display = nullptr;
};

} // namespace x11test
