/*
 * Opens a display connection, answers questions about its screen and settings, and lets the GUI
 * thread sleep until X input or a wake-up arrives. Open links each connection to its display in a
 * mutex-guarded registry, because Xlib's error procedures receive only a Display pointer and must
 * find the object through it. The error paths only record state: a counter for refused requests
 * and a broken flag that makes later waits return at once. Other threads reach the waiting thread
 * through a non-blocking pipe, which stays readable until it is drained.
 */
#include "platform/x11/detail/CXConnection.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

// Xlib's interface for extensions (Xlibint.h, which does not compile as
// C++): the procedure a display calls for each error of one code before the
// process-wide error handler; returning False keeps the error from it.
extern "C" Bool (*XESetWireToError(Display* display, int errorNumber,
                                   Bool (*procedure)(Display*, XErrorEvent*,
                                                     xError*)))(Display*, XErrorEvent*, xError*);

namespace x11
{
namespace detail
{

namespace
{

/** The open connections, so that an error procedure finds its own. */
std::mutex s_registryMutex;
// Borrowed pointers, guarded by s_registryMutex: Open adds a connection and its destructor takes
// it out.
std::vector<CXConnection*> s_registry;

// Adapts OnErrorProc to the signature Xlib calls. The class takes the wire error as void*, so its
// header needs no Xproto.h.
Bool KeepError(Display* display, XErrorEvent* event, xError* wire)
{
    return static_cast<Bool>(CXConnection::OnErrorProc(display, event, static_cast<void*>(wire)));
}

// Assembles the word byte by byte, so `at` needs no alignment and this machine's own order plays
// no part. The bytes 00 00 01 90 read big-endian give 400.
uint32_t Card32(const unsigned char* at, bool bigEndian)
{
    return bigEndian ? (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3]
                     : (uint32_t{at[3]} << 24) | (uint32_t{at[2]} << 16) | (uint32_t{at[1]} << 8) | at[0];
}

uint16_t Card16(const unsigned char* at, bool bigEndian)
{
    return static_cast<uint16_t>(bigEndian ? (at[0] << 8) | at[1] : (at[1] << 8) | at[0]);
}

// Rounds up to a multiple of four: the 19 characters of "Net/DoubleClickTime" occupy 20 bytes.
size_t Padded(size_t length)
{
    return (length + 3) & ~size_t{3};
}

/** The integer setting `name` of an XSETTINGS block; false when it holds none. */
bool FindIntegerSetting(const unsigned char* data, size_t size, const char* name, int32_t* value)
{
    // The header takes 12 bytes: the byte order in the first, the number of settings in the last
    // four.
    if (size < 12)
    {
        return false;
    }
    const bool bigEndian = data[0] != LSBFirst;
    const uint32_t count = Card32(data + 8, bigEndian);
    size_t at = 12;
    const size_t nameLength = std::strlen(name);
    // The count comes from another program, so the size bounds the walk too: an entry's type and
    // name length are read only if its first four bytes lie in the block.
    for (uint32_t i = 0; i < count && at + 4 <= size; ++i)
    {
        const unsigned type = data[at];
        const size_t length = Card16(data + at + 2, bigEndian);
        const size_t nameAt = at + 4;
        // Skips the padded name and the four-byte serial after it, to reach the value. An entry at
        // 12 with a 19-character name has its name at 16 and its value at 16 + 20 + 4 = 40.
        at = nameAt + Padded(length) + 4;
        // Must come before the memcmp, which would otherwise read a name that runs past the block.
        if (at > size)
        {
            return false;
        }
        const bool wanted = length == nameLength && std::memcmp(data + nameAt, name, length) == 0;
        switch (type)
        {
        case 0: // integer
            if (at + 4 > size)
            {
                return false;
            }
            if (wanted)
            {
                *value = static_cast<int32_t>(Card32(data + at, bigEndian));
                return true;
            }
            at += 4;
            break;
        case 1: // string
        {
            if (at + 4 > size)
            {
                return false;
            }
            const size_t valueLength = Card32(data + at, bigEndian);
            // Bounds the length before it is padded and added, so the sum cannot wrap round. A
            // value that still ends past the block leaves `at` beyond `size`, which ends the loop.
            if (valueLength > size)
            {
                return false;
            }
            at += 4 + Padded(valueLength);
            break;
        }
        case 2: // colour
            // Four 16-bit channels. No bounds check is needed here because nothing is read; the
            // loop condition catches an overrun.
            at += 8;
            break;
        // The length of an unknown type is unknown, so the entries after it cannot be found.
        default:
            return false;
        }
    }
    return false;
}

} // namespace

// Copies the lowest-addressed byte of a 1: it holds the 1 only where the least significant byte
// comes first.
int NativeByteOrder()
{
    const uint32_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? LSBFirst : MSBFirst;
}

std::unique_ptr<CXConnection> CXConnection::Open()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return nullptr;
    }
    // From here the connection owns the display, so a later early return closes it through the
    // destructor.
    std::unique_ptr<CXConnection> connection(new CXConnection);
    connection->m_display = display;
    {
        std::lock_guard<std::mutex> guard(s_registryMutex);
        // Listed with m_display already set and before the procedures below are installed, so that
        // the first error finds its connection.
        s_registry.push_back(connection.get());
    }
    // Error code 0 is no error; every other code, core or extension, stays with this connection.
    for (int code = 1; code < 256; ++code)
    {
        XESetWireToError(display, code, &KeepError);
    }
    // Without this handler Xlib ends the process after an I/O error. OnIOError returns instead,
    // having marked the connection broken.
    XSetIOErrorExitHandler(display, &CXConnection::OnIOError, connection.get());

    connection->m_screen = DefaultScreen(display);
    connection->m_root = RootWindow(display, connection->m_screen);
    connection->m_visual = DefaultVisual(display, connection->m_screen);
    connection->m_depth = DefaultDepth(display, connection->m_screen);
    const Visual* visual = connection->m_visual;
    // All three masks must match. A 16-bit visual, for example, fails the depth test, and shared
    // memory is then ruled out as well.
    connection->m_directPixels = connection->m_depth >= 24 && visual->red_mask == 0xFF0000 &&
                                 visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF;
    // Whether the server can reach our memory at all shows only when it attaches a segment.
    connection->m_sharedMemory = connection->m_directPixels && XShmQueryExtension(display) == True;

    // The selection is named per screen: screen 0 gives "_XSETTINGS_S0". The string must live
    // until XInternAtoms has read its pointer from the array.
    const std::string xsettings = "_XSETTINGS_S" + std::to_string(connection->m_screen);
    // The order must be that of the fields of Atoms, since the result is copied over the struct as
    // a block. The assertion below checks only the number, so two swapped names would go
    // unnoticed.
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "WM_STATE",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_MODAL",
                           "_NET_WM_WINDOW_OPACITY",
                           xsettings.c_str(),
                           "_XSETTINGS_SETTINGS"};
    constexpr int kAtomCount = static_cast<int>(sizeof(Atoms) / sizeof(Atom));
    static_assert(sizeof(names) / sizeof(names[0]) == kAtomCount, "one name per atom");
    Atom atoms[kAtomCount] = {};
    XInternAtoms(display, const_cast<char**>(names), kAtomCount, False, atoms);
    std::memcpy(&connection->m_atoms, atoms, sizeof(atoms));

    int fds[2] = {-1, -1};
    // Non-blocking at both ends: Wake must not stall on a full pipe, and DrainWakes relies on a
    // read of an empty one failing. Close-on-exec keeps the descriptors out of programs the host
    // starts.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    {
        return nullptr;
    }
    connection->m_wakeRead = fds[0];
    connection->m_wakeWrite = fds[1];
    return connection;
}

CXConnection::~CXConnection()
{
    {
        // A Wake that holds the mutex finishes its write before the descriptors close; one that
        // gets it afterwards finds -1 and writes nothing, rather than writing to a number the
        // process may have reused.
        std::lock_guard<std::mutex> guard(m_wakeMutex);
        if (m_wakeRead >= 0)
        {
            close(m_wakeRead);
            close(m_wakeWrite);
        }
        m_wakeRead = -1;
        m_wakeWrite = -1;
    }
    if (m_display != nullptr)
    {
        // Closing syncs with the server, so late errors may still reach OnErrorProc. The
        // connection is therefore still registered, and s_registryMutex must not be held here: the
        // procedure locks it on this same thread and would deadlock.
        XCloseDisplay(m_display);
    }
    std::lock_guard<std::mutex> guard(s_registryMutex);
    s_registry.erase(std::remove(s_registry.begin(), s_registry.end(), this), s_registry.end());
}

int CXConnection::width() const
{
    return DisplayWidth(m_display, m_screen);
}

int CXConnection::height() const
{
    return DisplayHeight(m_display, m_screen);
}

unsigned CXConnection::doubleClickTime() const
{
    // The desktop's settings program owns this selection and keeps its settings in a property of
    // the owner window. If there is no owner or no usable property, the resource below decides.
    const ::Window owner = XGetSelectionOwner(m_display, m_atoms.xsettingsSelection);
    if (owner != 0)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, owner, m_atoms.xsettingsSettings, 0, LONG_MAX / 4, False,
                               m_atoms.xsettingsSettings, &type, &format, &count, &remaining,
                               &data) == Success &&
            data != nullptr)
        {
            int32_t value = 0;
            // Format 8 means that `count` is a number of bytes, as the parser expects. The value
            // is copied out before XFree releases the block.
            const bool found = format == 8 && FindIntegerSetting(data, count, "Net/DoubleClickTime", &value);
            XFree(data);
            if (found && value > 0)
            {
                return static_cast<unsigned>(value);
            }
        }
    }
    // Any program name matches the usual "*multiClickTime" resource.
    const char* resource = XGetDefault(m_display, "editor", "multiClickTime");
    if (resource != nullptr)
    {
        char* end = nullptr;
        const long value = std::strtol(resource, &end, 10);
        // Takes 1 to 9999 and refuses text without leading digits, for which strtol leaves `end`
        // at the start.
        if (end != resource && value > 0 && value < 10000)
        {
            return static_cast<unsigned>(value);
        }
    }
    return 0;
}

// A broken connection reports input at once, so that the caller gets to look at broken() instead
// of sleeping on a dead socket.
bool CXConnection::Wait(int timeoutMs)
{
    // A round trip (a property read, XSync) takes the events that came before its reply into Xlib's queue,
    // where they no longer wake a poll on the socket: those are input already.
    if (m_broken)
    {
        return true;
    }
    // Also flushes our buffered requests; otherwise the thread could sleep waiting for the effects
    // of requests the server has not received.
    if (XEventsQueued(m_display, QueuedAfterFlush) > 0)
    {
        return true;
    }
    pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    const int result = poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    // An interrupting signal is no failure: the wait ends early and returns false, as after a
    // timeout.
    if (result < 0 && errno != EINTR)
    {
        m_broken = true;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0)
    {
        m_broken = true;
    }
    return result > 0;
}

void CXConnection::Wake()
{
    std::lock_guard<std::mutex> guard(m_wakeMutex);
    if (m_wakeWrite >= 0)
    {
        const char byte = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &byte, 1);
    }
}

// Reads until the empty pipe makes read fail, so many wake-ups collapse into one. Until this is
// called, each Wait finds the pipe readable and returns immediately.
void CXConnection::DrainWakes()
{
    char bytes[64];
    while (read(m_wakeRead, bytes, sizeof(bytes)) > 0)
    {
    }
}

// Runs inside Xlib's reply and event handling, on the thread using the display. The counter is
// what callers compare before and after a request, and what Forgive lowers.
int CXConnection::OnErrorProc(Display* display, XErrorEvent*, void*)
{
    std::lock_guard<std::mutex> guard(s_registryMutex);
    for (CXConnection* connection : s_registry)
    {
        if (connection->m_display == display)
        {
            connection->m_errors.fetch_add(1);
        }
    }
    return False;
}

void CXConnection::OnIOError(Display* display, void*)
{
    std::lock_guard<std::mutex> guard(s_registryMutex);
    for (CXConnection* connection : s_registry)
    {
        if (connection->m_display == display)
        {
            connection->m_broken = true;
        }
    }
}

} // namespace detail
} // namespace x11
