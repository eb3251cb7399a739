#pragma once

// One connection to the X display, as the backend holds it while any of its
// windows is on screen: the display with its default screen and visual, the
// atoms the backend uses, the wake-up pipe that interrupts a wait on the
// connection, and X errors kept to this connection. The host process shares
// libX11 with us, so nothing here changes its process-wide state: errors are
// caught per display (an error procedure for every error code of this
// display), a dying server ends the connection instead of the process
// (XSetIOErrorExitHandler), and XInitThreads is never called: the
// connection is used only on the thread that opened the editor, and other
// threads reach that thread through the pipe.

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace x11
{
namespace detail
{

/** The byte order of this machine's words, as an XImage of our buffers declares it. */
int NativeByteOrder();

struct Atoms
{
    Atom wmProtocols;
    Atom wmDeleteWindow;
    Atom wmState;
    Atom netWmName;
    Atom utf8String;
    Atom netWmWindowType;
    Atom netWmWindowTypeDialog;
    Atom netWmWindowTypeNormal;
    Atom netWmWindowTypePopupMenu;
    Atom netWmState;
    Atom netWmStateModal;
    Atom netWmWindowOpacity;
    Atom xsettingsSelection;
    Atom xsettingsSettings;
};

class CXConnection
{
public:
    /** Connects to the display that DISPLAY names; null when none can be reached. Any thread. */
    static std::unique_ptr<CXConnection> Open();
    CXConnection(const CXConnection&) = delete;
    CXConnection& operator=(const CXConnection&) = delete;
    /** Closes the pipe and the connection, which frees every resource made through it. */
    ~CXConnection();

    Display* display() const { return m_display; }
    int screen() const { return m_screen; }
    ::Window root() const { return m_root; }
    Visual* visual() const { return m_visual; }
    int depth() const { return m_depth; }
    const Atoms& atoms() const { return m_atoms; }
    /** Pixels of the visual are 0x00RRGGBB words, as the layer's buffers hold them. */
    bool directPixels() const { return m_directPixels; }
    /** The server can put images from memory we share with it (MIT-SHM) and has not refused a segment. */
    bool sharedMemory() const { return m_sharedMemory; }
    /** Images go through the socket from now on: the display has no use for our segments. */
    void RefuseSharedMemory() { m_sharedMemory = false; }
    /** What tests choose, to see the server's refusal of a segment on a display that would take it. */
    void RefuseSegmentsForTests() { m_refuseSegments = true; }
    bool refusesSegmentsForTests() const { return m_refuseSegments; }
    /** The screen's size in pixels. */
    int width() const;
    int height() const;
    /**
     * The user's double-click time: the desktop's setting (XSETTINGS
     * Net/DoubleClickTime), else the multiClickTime resource; 0 when the
     * display says nothing. One round trip.
     */
    unsigned doubleClickTime() const;

    /** The connection broke (the server went away); nothing should be asked of it any more. */
    bool broken() const { return m_broken; }
    /** X errors this connection received (each was kept from the host's error handler). */
    int errorCount() const { return m_errors.load(); }
    /** Takes `count` errors off the count: the refusals of a request that may be refused (a probe). */
    void Forgive(int count) { m_errors.fetch_sub(count); }

    /**
     * Waits up to `timeoutMs` (negative: without limit) for X input or a
     * wake-up; true when either came, or at once when Xlib's queue already
     * holds events. GUI thread.
     */
    bool Wait(int timeoutMs);
    /** Any thread: makes a Wait in progress (or the next one) return. */
    void Wake();
    /** Empties the wake-up pipe. GUI thread. */
    void DrainWakes();

    /** The error procedure of every open connection: counts the error and keeps it from the host's handler.
     */
    static int OnErrorProc(Display* display, XErrorEvent* event, void* wire);

private:
    CXConnection() = default;
    static void OnIOError(Display* display, void* self);

    Display* m_display = nullptr;
    int m_screen = 0;
    ::Window m_root = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    bool m_directPixels = false;
    bool m_sharedMemory = false;
    bool m_refuseSegments = false;
    Atoms m_atoms{};
    bool m_broken = false;
    std::atomic<int> m_errors{0};
    /** The wake-up pipe; the write end is used from any thread under the mutex. */
    std::mutex m_wakeMutex;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
};

} // namespace detail
} // namespace x11
