#include "X11TestHost.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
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
    void SetUp() override
    {
        int fds[2] = {-1, -1};
        ASSERT_EQ(pipe(fds), 0);
        m_server = fork();
        ASSERT_GE(m_server, 0);
        if (m_server == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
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
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (is the xvfb package installed?)";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        s_display = XOpenDisplay(nullptr);
        ASSERT_NE(s_display, nullptr);
    }

    void TearDown() override
    {
        if (s_display != nullptr)
        {
            XCloseDisplay(s_display);
            s_display = nullptr;
        }
        if (m_server > 0)
        {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    static Display* s_display;

private:
    pid_t m_server = -1;
};

Display* CXvfbEnvironment::s_display = nullptr;

::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new CXvfbEnvironment);

} // namespace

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
                                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWBackPixel, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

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

void MovePointer(int x, int y)
{
    XTestFakeMotionEvent(HostDisplay(), 0, x, y, CurrentTime);
    XSync(HostDisplay(), False);
}

void Button(unsigned button, bool press)
{
    XTestFakeButtonEvent(HostDisplay(), button, press ? True : False, CurrentTime);
    XSync(HostDisplay(), False);
}

void Click(int x, int y)
{
    MovePointer(x, y);
    Button(1, true);
    Button(1, false);
}

void TypeKey(unsigned long keysym, bool shift)
{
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
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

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

} // namespace x11test
