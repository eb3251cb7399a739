#pragma once

// The in-process window manager as a backend sees it: the few services a
// backend or its test driver calls to choose the backend and to feed the
// manager (the seam itself is IBackend.h). Framework code never includes
// this header; it sees only the Win32-shaped headers.

#include "platform/WinTypes.h"
#include "platform/wm/IBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wm
{

/**
 * The backend the manager runs on until SetBackend installs another: the
 * one backend the build links defines it (platform/CMakeLists.txt chooses).
 */
IBackend& DefaultBackend();

/** Installs a backend (not owned; it must outlive every window); null returns to the default one. */
void SetBackend(IBackend* backend);

/**
 * Destroys every window of the calling thread with the usual destruction
 * messages, drops any other window without messages, empties every queue,
 * forgets timers, capture, focus, mouse tracking and key state, releases
 * threads blocked in SendMessageA and forgets the GUI thread. Window classes
 * stay registered. GUI thread.
 */
void Reset();

/** Wakes a GUI thread waiting for messages, so that it looks at its queue and its backend again. Any thread.
 */
void Wake();

/** The earliest moment a timer or the mouse hover falls due; false when none is pending. */
bool NextDue(uint64_t* due);

enum class InputKind
{
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    KeyDown,
    KeyUp,
};

/** Moves the cursor at once (GetCursorPos sees it); screen coordinates. */
void SetCursorPosition(POINT point);

/**
 * Queues one input event at the current time and cursor position; it is
 * routed (capture, hit test, focus, double clicks, tracking) when the GUI
 * thread takes it from the queue. `button` is 0 left, 1 right, 2 middle.
 */
void QueueInput(InputKind kind, int button, int delta, UINT key);

/**
 * Queues a pointer event (a move, a button, the wheel) like QueueInput,
 * with the modifier keys (MK_SHIFT, MK_CONTROL) that the windowing system
 * says are held: its mouse message carries them, whether or not the key
 * messages of those keys reached the manager (a host may keep the
 * keyboard to itself).
 */
void QueuePointerInput(InputKind kind, int button, int delta, WPARAM modifiers);

/**
 * Queues a key event like QueueInput, with the characters that the
 * windowing system's keyboard map gives for it (UTF-8, empty when the key
 * types none). TranslateMessage of its WM_KEYDOWN or WM_SYSKEYDOWN posts
 * them, one WM_CHAR or WM_SYSCHAR per byte, in place of the layer's own US
 * map.
 */
void QueueKeyInput(InputKind kind, UINT key, std::string text);

/** A cursor's picture as a backend shows it. */
struct CursorImage
{
    /** The IDC_ number of a system cursor, whose picture is the backend's own; 0 for a cursor with pixels. */
    int systemId = 0;
    int width = 0;
    int height = 0;
    POINT hotSpot{};
    /** 0xAARRGGBB words with premultiplied alpha, top row first. */
    std::vector<uint32_t> pixels;
};

/** Any thread: how many times SetCursor was called in the process, whether or not the cursor changed. */
int SetCursorCallCount();

/** Any thread, no lock held or the manager's: a cursor's picture; false for a handle that is no cursor. */
bool ReadCursorImage(HCURSOR cursor, CursorImage* image);

/**
 * Any thread: waits up to `realTimeoutMs` real milliseconds until at least
 * `count` SendMessageA calls from other threads wait for the GUI thread.
 */
bool WaitForPendingSends(int count, int realTimeoutMs);

/**
 * Copies the pixels of the root window that holds `hwnd` (0xAARRGGBB words,
 * top row first, the root's client size). False for an invalid window or a
 * root that was never drawn. GUI thread.
 */
bool ReadWindowPixels(HWND hwnd, int* width, int* height, std::vector<uint32_t>* pixels);

/** The same for any GDI bitmap (16- and 24-bit pixels read with alpha 0). */
bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels);

/**
 * Any thread: starts the program `argv[0]` (looked up in PATH when it holds
 * no '/') with the arguments `argv`, as a grandchild that the init process
 * reaps: the intermediate child exits at once and is reaped here, so the
 * caller never waits for the program and leaves no zombie. The program gets
 * no descriptor but the standard three, and an empty signal mask. No shell
 * is involved. False when the program is not found or cannot be started.
 */
bool StartDetachedProcess(const std::vector<std::string>& argv);

} // namespace wm
