/*
 * Starts a private X server for the test program and gives its tests the means to act as the host
 * application and as the user. The environment forks the server, publishes its display number
 * through DISPLAY and opens the one connection behind HostDisplay, which the free helpers share.
 * Backend and host talk to the server over separate connections, so the helpers sync one side
 * before the other acts or looks. The fixture starts each test from a reset window manager and an
 * error count noted beforehand, then checks both at the end. CUser and WaitForChildCount open
 * connections of their own, so their event queues stay apart from the host's.
 */
#include "X11TestHost.h"

#include "platform/wm/WindowManager.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace x11test
{

namespace
{

/**
 * An Xvfb of the test program's own, on the first free display (it picks
 * the number and writes it back through -displayfd once it accepts
 * connections), so that the tests neither need nor disturb a desktop.
 */
class CXvfbEnvironment : public ::testing::Environment
{
public:
    // Forks, lets the child become the server and reads the display number from a pipe. An early
    // return leaves s_display null, which the fixture's SetUp turns into a failure, or into a skip
    // when s_absent is set.
    void SetUp() override
    {
        // What goes wrong here is reported by each test (a failure of the environment would show as skipped
        // tests).
        if (!OnPath("Xvfb"))
        {
            s_absent = true;
            return;
        }
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0)
        {
            return;
        }
        m_server = fork();
        if (m_server < 0)
        {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (m_server == 0)
        {
            // The server ends with the test program, however that ends; its notes on the display numbers it
            // found taken are no news.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0)
            {
                dup2(quiet, STDERR_FILENO);
            }
            // The child passes its end of the pipe by number, as text. pipe() sets no
            // close-on-exec flag, so the descriptor stays open across execlp.
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            // Reached only when execlp failed. _exit skips the exit handlers and stream buffers
            // the child copied from the test program, and its end closes the pipe, which the
            // parent reads as end of file.
            _exit(127);
        }
        // The parent has to drop its own writing end: while that is open, a server that dies early
        // would give no end of file, and the poll below would run its full 30 seconds.
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        // The server's start is the one wait on another process: bounded, and over on its first line.
        while (poll(&wait, 1, 30000) > 0)
        {
            char byte = 0;
            if (read(fds[0], &byte, 1) != 1 || byte == '\n')
            {
                break;
            }
            number += byte;
        }
        close(fds[0]);
        // No digit arrived: the server ended before writing one, or the wait ran out.
        if (number.empty())
        {
            return;
        }
        // A number of "99" becomes ":99". This has to come before XOpenDisplay(nullptr), here and
        // in the watchers and CUser, because a null name makes Xlib read DISPLAY.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        s_display = XOpenDisplay(nullptr);
    }

    void TearDown() override
    {
        if (s_display != nullptr)
        {
            XCloseDisplay(s_display);
            s_display = nullptr;
        }
        // m_server is -1 when no fork was tried or it failed, and kill(-1, ...) would signal every
        // process the user may signal. waitpid then reaps the server so that no zombie stays.
        if (m_server > 0)
        {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    static Display* s_display;
    static bool s_absent;

private:
    // Walks PATH folder by folder. With "/usr/bin:/bin" (13 characters) the first colon is at 8,
    // giving "/usr/bin"; start becomes 9, no further colon is found, so end is capped at 13 and
    // gives "/bin"; start becomes 14 and the loop ends.
    static bool OnPath(const std::string& program)
    {
        const char* path = std::getenv("PATH");
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        size_t start = 0;
        // The comparison includes the size itself so that an empty entry after a trailing colon is
        // still visited; an empty entry means the current folder.
        while (start <= folders.size())
        {
            const size_t end = std::min(folders.find(':', start), folders.size());
            const std::string folder = end > start ? folders.substr(start, end - start) : ".";
            if (access((folder + "/" + program).c_str(), X_OK) == 0)
            {
                return true;
            }
            start = end + 1;
        }
        return false;
    }

    pid_t m_server = -1;
};

Display* CXvfbEnvironment::s_display = nullptr;
bool CXvfbEnvironment::s_absent = false;

::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new CXvfbEnvironment);

} // namespace

// Null before the environment's SetUp, after a failed start and again after its TearDown.
Display* HostDisplay()
{
    return CXvfbEnvironment::s_display;
}

::Window CreateHostWindow(int x, int y, int width, int height)
{
    Display* display = HostDisplay();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x202020;
    ::Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                    CopyFromParent, CWBackPixel, &attributes);
    XMapWindow(display, window);
    // The id is about to be used over other connections, so the window has to exist on the server
    // before this returns.
    XSync(display, False);
    return window;
}

void DestroyHostWindow(::Window window)
{
    XDestroyWindow(HostDisplay(), window);
    XSync(HostDisplay(), False);
}

void SyncHost()
{
    XSync(HostDisplay(), False);
}

// Looks at `done` up to 50 times, each time after the message queue ran empty and the backend
// synced, so `done` should be cheap and free of side effects.
bool PumpUntil(const std::function<bool()>& done)
{
    x11::CX11Backend& backend = x11::ProcessBackend();
    // Each round ends with the server having handled all the host asked; the backend's events for it are
    // then on their way, and a bounded wait takes them in.
    for (int round = 0; round < 50; ++round)
    {
        XSync(HostDisplay(), False);
        while (PumpPendingMessages(kHostIdleMessageLimit) > 0)
        {
        }
        backend.Sync();
        if (done())
        {
            return true;
        }
        backend.WaitForInput(100);
    }
    return false;
}

// Pumps twice: the first pass handles what is queued, the wait of 0 takes in what has arrived
// meanwhile, and the second pass handles that. The closing Sync gets the resulting requests to the
// server, so that a following ReadXPixels on the host's connection sees their effect.
void PumpPending()
{
    XSync(HostDisplay(), False);
    while (PumpPendingMessages(kHostIdleMessageLimit) > 0)
    {
    }
    x11::ProcessBackend().WaitForInput(0);
    while (PumpPendingMessages(kHostIdleMessageLimit) > 0)
    {
    }
    x11::ProcessBackend().Sync();
}

namespace
{

/**
 * The backend's requests reach the server before the host's input: the
 * server takes the two connections in any order, and a click sent before the
 * editor's window exists there would land on the host's window.
 */
void SyncBackend()
{
    x11::ProcessBackend().Sync();
}

} // namespace

// On return the server has processed the motion, but the backend reacts only once the test pumps.
void MovePointer(int x, int y)
{
    SyncBackend();
    XTestFakeMotionEvent(HostDisplay(), 0, x, y, CurrentTime);
    XSync(HostDisplay(), False);
}

void Button(unsigned button, bool press)
{
    SyncBackend();
    XTestFakeButtonEvent(HostDisplay(), button, press ? True : False, CurrentTime);
    XSync(HostDisplay(), False);
}

void Click(int x, int y)
{
    MovePointer(x, y);
    Button(1, true);
    Button(1, false);
}

// The keysym only selects a key: XK_a and XK_A sit on the same one, so a capital needs `shift` as
// well. Shift goes down before the key and up after it, or it would not apply, or would stick for
// later input.
void TypeKey(unsigned long keysym, bool shift)
{
    SyncBackend();
    Display* display = HostDisplay();
    const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(display, keysym);
    if (shift)
    {
        XTestFakeKeyEvent(display, shiftKey, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (shift)
    {
        XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
    }
    XSync(display, False);
}

// The pixel at (x, y) is element y * width + x; in a picture 400 wide, (130, 80) is element 32130.
// When the image can't be had the result is empty although width and height are set.
std::vector<uint32_t> ReadXPixels(::Window window, int* width, int* height)
{
    Display* display = HostDisplay();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    *width = attributes.width;
    *height = attributes.height;
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return pixels;
    }
    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            // Keeps the low 24 bits, so that whatever lies above the colour can't upset a
            // comparison: 0xFF00A05A becomes 0x00A05A.
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

// Xlib allocates the list, so it is copied and then freed. A failed query gives an empty result,
// the same as a window without children.
std::vector<::Window> ChildrenOf(::Window window)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> result;
    if (XQueryTree(HostDisplay(), window, &root, &parent, &children, &count))
    {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

bool WaitForChildCount(::Window window, size_t count)
{
    // A connection of its own hears of every change below the window from before the first look on.
    Display* watcher = XOpenDisplay(nullptr);
    if (watcher == nullptr)
    {
        return false;
    }
    XSelectInput(watcher, window, SubstructureNotifyMask);
    XSync(watcher, False);
    bool reached = false;
    for (;;)
    {
        // The events serve only to wake the loop; the count comes from a fresh query. Draining
        // comes first, so a change after the count leaves something new to wake poll, which sees
        // the socket and not events Xlib has already queued.
        while (XPending(watcher) > 0)
        {
            XEvent event{};
            XNextEvent(watcher, &event);
        }
        if (ChildrenOf(window).size() == count)
        {
            reached = true;
            break;
        }
        pollfd wait{ConnectionNumber(watcher), POLLIN, 0};
        // The 20 seconds start anew with each event.
        if (poll(&wait, 1, 20000) <= 0)
        {
            break;
        }
    }
    XCloseDisplay(watcher);
    return reached;
}

namespace
{

// Replaces Xlib's default handler, which would end the program on the first error. The handler
// holds for the whole process.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

void X11HostTest::SetUp()
{
    if (CXvfbEnvironment::s_absent)
    {
        // Without the server the tests have nothing to run on; CI installs it, so there that is a failure.
        if (std::getenv("CI") != nullptr)
        {
            FAIL() << "Xvfb is not installed (scripts/setup.sh installs it)";
        }
        GTEST_SKIP() << "Xvfb is not installed";
    }
    ASSERT_NE(HostDisplay(), nullptr) << "the test program's Xvfb did not start";
    // The host's own requests about windows that are gone are no failure of the backend's.
    XSetErrorHandler(&IgnoreXError);
    wm::Reset();
    // The backend is shared by the tests of the process, so its errors so far are noted and
    // TearDown judges only the difference.
    m_errors = backend.ErrorCount();
}

// GoogleTest runs this even when SetUp failed or skipped, hence the check for a display. The host
// windows go last, after the connection and errors were checked, so their destruction can't add to
// the count.
void X11HostTest::TearDown()
{
    if (HostDisplay() == nullptr)
    {
        return;
    }
    wm::Reset();
    PumpPending();
    EXPECT_FALSE(backend.IsConnected()) << "the connection outlived the last window";
    if (!m_racesTheHost)
    {
        EXPECT_EQ(backend.ErrorCount() - m_errors, m_expectedErrors) << "X errors caused by the backend";
    }
    for (::Window host : m_hosts)
    {
        XDestroyWindow(HostDisplay(), host);
    }
    XSync(HostDisplay(), False);
}

::Window X11HostTest::Host(int x, int y, int width, int height)
{
    m_hosts.push_back(CreateHostWindow(x, y, width, height));
    return m_hosts.back();
}

// The pointer carries the X id itself as its value, not the address of one.
HWND X11HostTest::Attach(::Window host)
{
    return AttachHostWindow(reinterpret_cast<void*>(static_cast<uintptr_t>(host)));
}

// Map events queue up from here on, so a CUser made before the window appears can't miss it, even
// if WaitForMap is called later.
CUser::CUser() : m_display(XOpenDisplay(nullptr))
{
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
}

CUser::~CUser()
{
    XCloseDisplay(m_display);
}

::Window CUser::WaitForMap(bool overrideRedirect)
{
    for (;;)
    {
        while (XPending(m_display) > 0)
        {
            XEvent event{};
            XNextEvent(m_display, &event);
            // Events that don't match are dropped for good, so windows of both kinds have to be
            // awaited in the order they appear.
            if (event.type == MapNotify && (event.xmap.override_redirect != False) == overrideRedirect)
            {
                XSync(m_display, False);
                return event.xmap.window;
            }
        }
        pollfd wait{ConnectionNumber(m_display), POLLIN, 0};
        if (poll(&wait, 1, 30000) <= 0)
        {
            return 0;
        }
    }
}

// Doesn't sync the backend as MovePointer does; a window that WaitForMap returned is already on
// the server.
void CUser::MoveTo(int x, int y)
{
    XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
    XSync(m_display, False);
}

void CUser::Click(int x, int y)
{
    MoveTo(x, y);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
}

void CUser::Keys(const std::vector<unsigned long>& keysyms)
{
    for (unsigned long keysym : keysyms)
    {
        const KeyCode key = XKeysymToKeycode(m_display, keysym);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    }
    XSync(m_display, False);
}

// Digits and small letters have keysyms equal to their character codes. A capital is typed as its
// small letter with Shift held: 'Q' gives 81 - 65 + 97 = 113, 'q'. No other character gets Shift.
void CUser::Type(const std::string& text)
{
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    for (char character : text)
    {
        const bool upper = character >= 'A' && character <= 'Z';
        const unsigned long keysym = character == '.'   ? XK_period
                                     : character == '/' ? XK_slash
                                     : upper            ? static_cast<unsigned long>(character - 'A' + 'a')
                                                        : static_cast<unsigned long>(character);
        if (upper)
        {
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        }
        const KeyCode key = XKeysymToKeycode(m_display, keysym);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        if (upper)
        {
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
        }
    }
    XSync(m_display, False);
}

// Translates the window's own corner (0, 0) to the root, which gives the screen coordinates that
// MoveTo and Click take.
POINT CUser::RootPosition(::Window window)
{
    ::Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return POINT{x, y};
}

// The kernel lists one numbered folder per thread; the test on the first character leaves out "."
// and "..". The result is 0 when the folder can't be opened.
int ThreadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(tasks))
        {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(tasks);
    }
    return count;
}

// Up to 5000 looks with a sleep of 1 ms after each, so about five seconds or somewhat more, and
// one last look after the final sleep.
bool WaitForThreadsAtMost(int count)
{
    for (int waited = 0; waited < 5000; ++waited)
    {
        if (ThreadCount() <= count)
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ThreadCount() <= count;
}

} // namespace x11test
