#pragma once

// What a headless test build of a deliverable exports besides its VST
// entries: the headless window layer's test driver inside the library, so
// that a test host can give it a host window, pump it, click in it, answer
// its menus, dialogs and message boxes, read what they asked, look at what
// it shows, and run its worker thread on the virtual clock.

#include <cstdint>
#include <string>
#include <vector>

struct SHeadlessHostHooks
{
    /** A fresh window manager at virtual time 0 with an empty script. */
    void (*reset)();
    /** A host window at this screen rectangle, to hand to effEditOpen. */
    void* (*addHostWindow)(int left, int top, int right, int bottom);
    int (*pumpUntilIdle)();
    void (*advanceTime)(unsigned ms);
    void (*mouseMove)(int x, int y);
    void (*mouseButton)(bool right, bool down);
    /** A scripted step: the function runs when a modal loop would wait. */
    void (*scriptIdleAction)(void (*action)(void*), void* argument);
    /** The menu item with this identifier (position + 1 in the editor's menus). */
    void (*scriptMenuChoice)(unsigned id);
    void (*scriptMenuDismiss)();
    void (*scriptFileDialogAnswer)(const char* path);
    void (*scriptFileDialogCancel)();
    void (*scriptMessageBoxButton)(int id);
    int (*pendingScriptSteps)();
    /**
     * Each menu shown, one line per item: its text, then " [checked]" and
     * " [grey]" as they apply; "-" for a separator.
     */
    std::vector<std::string> (*askedMenus)();
    /** Each message box as "caption: text". */
    std::vector<std::string> (*askedMessageBoxes)();
    /** Each file dialog's title. */
    std::vector<std::string> (*askedFileDialogs)();
    /** How often a root window's pixels were presented since the reset. */
    int (*presentCount)();
    /** Instead of aborting, a stalled modal loop calls this. */
    void (*setFailureHandler)(void (*handler)(const char* reason));
    /**
     * The active window (a modal dialog, say) and its shown descendants,
     * depth first, each as "text|left top right bottom" in screen pixels; a
     * tab control's tabs follow it as "#tab0|...", "#tab1|...", so that a
     * test can click what it sees.
     */
    std::vector<std::string> (*shownWindows)();
    /**
     * What the host window shows: the pixels (0xAARRGGBB, top row first) of
     * the window at the top left of its client area, as wide as that window;
     * empty when nothing was drawn there.
     */
    std::vector<uint32_t> (*capture)(void* hostWindow, int* width, int* height);
    /**
     * Makes the window layer's virtual clock the process clock too, so that
     * the worker thread's timers (the deliveries to the editor, the models'
     * refreshes) run on it: each move of the clock waits until the worker
     * sleeps again. Call after reset, before an instance starts the worker.
     */
    void (*useVirtualClock)();
    /**
     * With the virtual clock: the deadlines (clock time, -1 for none) of the threads that sleep on it, the
     * worker's among them; a worker with nothing to do sleeps without one.
     */
    std::vector<int64_t> (*sleeperDeadlines)();
    /** Until the next reset, no program the editor starts (the desktop's opener of a page) can start. */
    void (*failProcessStarts)();
};

/** The name the hooks are exported under. */
constexpr const char* kHeadlessHostHooksSymbol = "HeadlessHostHooks";
