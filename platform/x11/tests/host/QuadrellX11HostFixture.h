#pragma once

// What the X11 host tests of the built mid/side equalizer share: the host's editor thread, the
// factory art's markers, the dialogs' buttons and the fixture that opens the editor in a host window.

#include "platform/headless/driver/Headless.h"
#include "platform/x11/tests/X11TestHost.h"
#include "platform/x11/tests/host/HostedEffect.h"
#include "platform/x11/tests/host/QuadrellEditorHost.h"
#include "plugin/vst/VstInterface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace x11test
{

/** The marker of the factory art: a strip frame's top-left pixel has this red and green, its index in blue.
 */
constexpr uint32_t kQuadrellFrameMarker = 0x2329;
/** The factory skin's knobs have this many frames (images_count of its knob template). */
constexpr int kQuadrellKnobFrames = 65;
/** The first knob that rests on its middle frame in reading order: "Center", input 1. */
constexpr int32_t kQuadrellCenterInput = 1;
/** The mid channel's first band: its switch and its gain. */
constexpr int32_t kQuadrellMidBand1Active = 16;
constexpr int32_t kQuadrellMidBand1Gain = 19;

/**
 * The process's sockets, pipes and event descriptors: what an X connection and its wake-up take (files that
 * the process caches, fonts among them, are no concern here).
 */
inline int QuadrellChannelCount()
{
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd"))
    {
        while (dirent* entry = readdir(fds))
        {
            char target[256] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (entry->d_name[0] == '.' || readlink(link.c_str(), target, sizeof(target) - 1) <= 0)
            {
                continue;
            }
            const std::string what = target;
            count += what.rfind("socket:", 0) == 0 || what.rfind("pipe:", 0) == 0 ||
                             what.rfind("anon_inode:", 0) == 0
                         ? 1
                         : 0;
        }
        closedir(fds);
    }
    return count;
}

/** The frame markers of an image (0x00RRGGBB pixels): positions with the frame each shows. */
struct SQuadrellMarker
{
    int x;
    int y;
    int frame;
};

inline std::vector<SQuadrellMarker> QuadrellMarkers(const std::vector<uint32_t>& pixels, int width,
                                                    int height)
{
    std::vector<SQuadrellMarker> markers;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t pixel = pixels[static_cast<size_t>(y * width + x)];
            if ((pixel >> 8 & 0xFFFF) == kQuadrellFrameMarker)
            {
                markers.push_back(SQuadrellMarker{x, y, static_cast<int>(pixel & 0xFF)});
            }
        }
    }
    return markers;
}

/** Waits on the user's connection until `window` is unmapped or destroyed. */
inline bool QuadrellWaitForGone(Display* display, ::Window window)
{
    for (;;)
    {
        while (XPending(display) > 0)
        {
            XEvent event{};
            XNextEvent(display, &event);
            if ((event.type == UnmapNotify && event.xunmap.window == window) ||
                (event.type == DestroyNotify && event.xdestroywindow.window == window))
            {
                return true;
            }
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        if (poll(&wait, 1, 30000) <= 0)
        {
            return false;
        }
    }
}

/**
 * Where to click Ok, the first of the two buttons in the settings dialog's bottom right corner: found in the
 * dialog's pixels as the lowest band of rows that hold anything but the dialog's background, and in its
 * middle row the first such column. Looked for again until the dialog shows such a band (it is painted after
 * it is mapped), within a bounded number of looks.
 */
inline bool QuadrellFindOk(Display* display, ::Window dialog, POINT* ok)
{
    for (int look = 0; look < 200; ++look)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, dialog, &attributes);
        XImage* image = XGetImage(display, dialog, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr)
        {
            return false;
        }
        const unsigned long background = XGetPixel(image, 0, attributes.height - 1);
        auto rowHolds = [&](int y)
        {
            for (int x = 0; x < attributes.width; ++x)
            {
                if (XGetPixel(image, x, y) != background)
                {
                    return true;
                }
            }
            return false;
        };
        int bottom = attributes.height - 1;
        while (bottom > 0 && !rowHolds(bottom))
        {
            --bottom;
        }
        int top = bottom;
        while (top > 0 && rowHolds(top - 1))
        {
            --top;
        }
        const int middle = (top + bottom) / 2;
        int left = 0;
        while (left < attributes.width && XGetPixel(image, left, middle) == background)
        {
            ++left;
        }
        XDestroyImage(image);
        if (bottom - top >= 10 && bottom - top <= 60 && left > attributes.width / 2 &&
            left < attributes.width - 20)
        {
            *ok = POINT{left + 8, middle};
            return true;
        }
        // Nothing to wait on from here: the dialog is painted by the editor's thread on another connection.
        pollfd none{-1, 0, 0};
        poll(&none, 0, 50);
    }
    return false;
}

/** A part of the skin's picture: [left, right) x [top, bottom). */
struct SQuadrellArea
{
    int left;
    int top;
    int right;
    int bottom;
};

/** Inside the response display's grid, clear of its labels: only the curves draw there. */
constexpr SQuadrellArea kQuadrellResponseArea{750, 60, 1130, 235};

/**
 * The pixels in the top-left of an editor's window (0x00RRGGBB, `width` wide) that differ from `expected` by
 * more than 16 in a channel, in `area` of the picture or in all of it.
 */
inline int QuadrellDifferingPixels(const std::vector<uint32_t>& shown, int width,
                                   const headless::Image& expected,
                                   SQuadrellArea area = SQuadrellArea{0, 0, 1 << 30, 1 << 30})
{
    int differing = 0;
    for (int y = area.top; y < std::min(area.bottom, expected.height); ++y)
    {
        for (int x = area.left; x < std::min(area.right, expected.width); ++x)
        {
            const uint32_t a = shown[static_cast<size_t>(y * width + x)];
            const uint32_t b = expected.At(x, y);
            int most = 0;
            for (int shift : {0, 8, 16})
            {
                most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) -
                                               static_cast<int>(b >> shift & 0xFF)));
            }
            differing += most > 16 ? 1 : 0;
        }
    }
    return differing;
}

class QuadrellX11Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequireHostDisplay();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        const SHostedEffect hosted = OpenHostedEffect(LibraryPath(), &CQuadrellEditorHost::Callback);
        m_library = hosted.library;
        m_effect = hosted.effect;
        ASSERT_NE(m_effect, nullptr) << hosted.error;
        m_window = CreateHostWindow(10, 10, 1180, 580);
        m_host.m_effect = m_effect;
    }

    void TearDown() override
    {
        if (m_editorOpen)
        {
            CloseEditor();
        }
        CloseHostedEffect(m_effect, m_window, m_library);
    }

    /** The library the host loads: the mid/side equalizer unless a test of another deliverable says. */
    virtual const char* LibraryPath() const { return QUADRELL_MS_LIBRARY; }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0)
    {
        return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
    }

    /** effEditOpen on the editor thread with the host window's id, and `display` in value, as hosts differ.
     */
    bool OpenEditor(intptr_t display)
    {
        intptr_t opened = 0;
        const bool ran = m_host.Do(
            [&] {
                opened = Dispatch(effEditOpen, 0, display,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(m_window)));
            });
        m_editorOpen = opened != 0;
        m_host.SetEditorOpen(m_editorOpen);
        return ran && opened != 0 && WaitForChildCount(m_window, 1) && m_host.WaitForIdles(2);
    }
    bool CloseEditor()
    {
        m_editorOpen = false;
        m_host.SetEditorOpen(false);
        return m_host.Do([&] { Dispatch(effEditClose); });
    }

    /** The editor's X window (the one child of the host window) and its pixels. */
    std::vector<uint32_t> EditorPixels(int* width, int* height)
    {
        const std::vector<::Window> children = ChildrenOf(m_window);
        if (children.size() != 1)
        {
            *width = *height = 0;
            return {};
        }
        return ReadXPixels(children.front(), width, height);
    }
    /** The editor's top-left on the screen. */
    POINT EditorOrigin(CUser& user) { return user.RootPosition(ChildrenOf(m_window).front()); }

    /** A right click on the editor's background, which opens the context menu: the menu's window, 0 for none.
     */
    ::Window RightClickBackground(CUser& user)
    {
        const POINT origin = EditorOrigin(user);
        user.MoveTo(origin.x + 4, origin.y + 4);
        XTestFakeButtonEvent(user.display(), 3, True, CurrentTime);
        XTestFakeButtonEvent(user.display(), 3, False, CurrentTime);
        XSync(user.display(), False);
        return user.WaitForMap(true);
    }

    /**
     * The Center knob: the last knob in reading order that rests on its middle frame (it sits under the
     * shared switches, below the channel strips' middle knobs).
     */
    bool FindCenterKnob(SQuadrellMarker* knob)
    {
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> pixels = EditorPixels(&width, &height);
        bool found = false;
        for (const SQuadrellMarker& marker : QuadrellMarkers(pixels, width, height))
        {
            if (marker.frame == kQuadrellKnobFrames / 2)
            {
                *knob = marker;
                found = true;
            }
        }
        return found;
    }
    /**
     * The frame the editor shows at a marker's place (-1 without a marker), looked at again after each of up
     * to `idles` more idle calls until it is `frame`: what the editor put reaches the server on its own
     * connection, which the server may take after the test's.
     */
    int FrameShownAt(const SQuadrellMarker& at, int frame, int idles = 2)
    {
        int shown = -1;
        for (int round = 0; round <= idles; ++round)
        {
            int width = 0;
            int height = 0;
            const std::vector<uint32_t> pixels = EditorPixels(&width, &height);
            if (at.x < width && at.y < height)
            {
                const uint32_t pixel = pixels[static_cast<size_t>(at.y * width + at.x)];
                shown = (pixel >> 8 & 0xFFFF) == kQuadrellFrameMarker ? static_cast<int>(pixel & 0xFF) : -1;
            }
            if (shown == frame || !m_host.WaitForIdles(1))
            {
                break;
            }
        }
        return shown;
    }

    /**
     * A drag through XTest from (x, y) on the screen 40 pixels up, the editor idled at each step: the edit
     * calls (opcode, index) the host saw, none when the editor did not idle or end the gesture in time.
     */
    std::vector<std::pair<int32_t, int32_t>> DragUp(CUser& user, int x, int y)
    {
        m_host.TakeEdits();
        user.MoveTo(x, y);
        XTestFakeButtonEvent(user.display(), 1, True, CurrentTime);
        XSync(user.display(), False);
        bool idled = m_host.WaitForIdles(1);
        for (int dy = 10; idled && dy <= 40; dy += 10)
        {
            user.MoveTo(x, y - dy);
            idled = m_host.WaitForIdles(1);
        }
        XTestFakeButtonEvent(user.display(), 1, False, CurrentTime);
        XSync(user.display(), False);
        return idled && m_host.WaitForCall(audioMasterEndEdit) ? m_host.TakeEdits()
                                                               : std::vector<std::pair<int32_t, int32_t>>{};
    }
    /** The `count` edit calls of one gesture on `input`: a begin, automation, an end. */
    static std::vector<std::pair<int32_t, int32_t>> OneGesture(int32_t input, size_t count)
    {
        std::vector<std::pair<int32_t, int32_t>> calls(count, {audioMasterAutomate, input});
        calls.front().first = audioMasterBeginEdit;
        calls.back().first = audioMasterEndEdit;
        return calls;
    }

    /** A double click at (x, y), the second press soon after the first. */
    static void DoubleClick(CUser& user, int x, int y)
    {
        user.Click(x, y);
        user.Click(x, y);
    }
    /** Waits until the host saw `opcode` for parameter `index`. */
    bool WaitForEditOf(int32_t opcode, int32_t index)
    {
        for (int round = 0; round < 200; ++round)
        {
            for (const auto& call : m_host.TakeEdits())
            {
                if (call.first == opcode && call.second == index)
                {
                    return true;
                }
            }
            if (!m_host.WaitForIdles(1))
            {
                return false;
            }
        }
        return false;
    }
    /** The Center knob's value edit box, opened by a double click on the knob and mapped; 0 when none came.
     */
    ::Window OpenCenterEditBox(CUser& user)
    {
        SQuadrellMarker knob{};
        if (!FindCenterKnob(&knob))
        {
            return 0;
        }
        const POINT origin = EditorOrigin(user);
        m_host.TakeEdits();
        DoubleClick(user, origin.x + knob.x + 18, origin.y + knob.y + 18);
        const ::Window box = user.WaitForMap(false);
        // The clicks set nothing: once the editor idled past them, the host has heard of no gesture.
        m_host.WaitForIdles(2);
        EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{}), m_host.TakeEdits())
            << "edit calls of the double click that opened the box";
        return box;
    }

    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    ::Window m_window = 0;
    bool m_editorOpen = false;
    CQuadrellEditorHost m_host;
};

/** An early-2007 deliverable's editor in the same host, and one of its knobs: where its skin puts it. */
struct SEarly2007X11Editor
{
    const char* library;
    /** The knob's top-left corner in the editor (its frame marker), and the host input it changes. */
    int knobX;
    int knobY;
    int32_t input;
};

inline void PrintTo(const SEarly2007X11Editor& editor, std::ostream* out)
{
    *out << editor.library;
}

/** A test's name for the library at `path`: its file name without the extension. */
inline std::string LibraryTestName(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

class Early2007X11Host : public QuadrellX11Host, public ::testing::WithParamInterface<SEarly2007X11Editor>
{
protected:
    const char* LibraryPath() const override { return GetParam().library; }
};

} // namespace x11test
