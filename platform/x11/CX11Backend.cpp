/*
 * Shows the window manager's top-level windows on an X server and brings X events back to it.
 * Notifications from the manager update a mirror per window, and the X window itself is made when
 * the window is first shown. Presented pixels are kept first and sent by Flush, Sync or the next
 * pump. PumpEvents is the centre: it sends pending pixels, hands events to the input, pixel and
 * mirror parts, applies the deferred focus change and closes an idle connection. WaitForEvents
 * alternates between that pump and sleeping, while Wake may come from another thread.
 */
#include "platform/x11/CX11Backend.h"
#include "platform/wm/Immortal.h"

#include "platform/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/x11/detail/CCursors.h"
#include "platform/x11/detail/CFileDialogSession.h"
#include "platform/x11/detail/CInputTranslator.h"
#include "platform/x11/detail/CMenuSession.h"
#include "platform/x11/detail/CMessageBoxSession.h"
#include "platform/x11/detail/CPixelPresenter.h"
#include "platform/x11/detail/CWindowMirrors.h"
#include "platform/x11/detail/CXConnection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace x11
{

using detail::CXConnection;
using detail::SMirror;

namespace
{

/** Events one pass of a wait handles before it looks at the manager's queue again. */
constexpr int kWaitBatch = 64;

} // namespace

// The connection and the event loop; the parts of the backend (window
// mirrors, pixels, cursors, input) each keep what is theirs.
class CX11Backend::CImpl
{
public:
    // The connection, opened on demand and closed when no X window is left.
    std::unique_ptr<CXConnection> connection;
    /** Guards the `connection` pointer against Wake on other threads. */
    mutable std::mutex connectionMutex;
    // Null when XOpenIM found no input method. It belongs to the connection, so it is closed
    // before the connection is.
    XIM inputMethod = nullptr;

    detail::CWindowMirrors mirrors;
    detail::CPixelPresenter pixels;
    detail::CCursors cursors;
    // Holds a reference to mirrors, which therefore has to be declared, and so constructed, before
    // it.
    detail::CInputTranslator input{mirrors};
    /** The modal services that are up, by identifier. */
    std::map<uint64_t, std::unique_ptr<detail::CModalSession>> sessions;
    // Starts at 1 because OpenSession returns 0 for failure.
    uint64_t nextSession = 1;

    /** Nesting of Pump and WaitForEvents: the connection is closed only outside them. */
    int depth = 0;
    // Set by OnFocusChanged and consumed by ApplyDeferred. Several changes between two pumps
    // collapse into the last one.
    bool focusChanged = false;
    HWND focusWanted = nullptr;

    // Stored after the three values below, so a thread that reads true also reads finished
    // metrics. They are atomic because the metrics may be asked for on any thread.
    std::atomic<bool> metricsKnown{false};
    std::atomic<int> displayWidth{0};
    std::atomic<int> displayHeight{0};
    std::atomic<unsigned> doubleClickTime{0};
    /** X errors of connections already closed. */
    std::atomic<int> closedErrors{0};
    // Read only while a connection is being opened; a change leaves an open connection as it is.
    ImageTransport transport = ImageTransport::Best;

    // Needs an open connection: callers check the pointer first.
    Display* display() const { return connection->display(); }

    // Returns true with a usable connection, opening one when there is none and replacing one that
    // broke. False means that no display could be opened, and the state is then as it is without a
    // connection.
    bool EnsureConnection()
    {
        if (connection != nullptr && connection->broken())
        {
            // A broken connection is dropped whatever the pump depth, so code inside a pump has to
            // look at the pointer again after calling out.
            DropConnection();
        }
        if (connection != nullptr)
        {
            return true;
        }
        std::unique_ptr<CXConnection> opened = CXConnection::Open();
        if (opened == nullptr)
        {
            return false;
        }
        if (transport == ImageTransport::Socket)
        {
            opened->RefuseSharedMemory();
        }
        else if (transport == ImageTransport::RefusedSegments)
        {
            opened->RefuseSegmentsForTests();
        }
        Display* x = opened->display();
        // Held keys repeat as presses alone, which is how Windows repeats them. This is the connection's own
        // setting.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(x, True, &supported);
        inputMethod = XOpenIM(x, nullptr, nullptr, nullptr);
        displayWidth.store(opened->width());
        displayHeight.store(opened->height());
        doubleClickTime.store(opened->doubleClickTime());
        metricsKnown.store(true);
        mirrors.Connect(*opened, inputMethod);
        // Published last and under the mutex: a Wake on another thread finds either no connection
        // or one that is fully set up.
        std::lock_guard<std::mutex> guard(connectionMutex);
        connection = std::move(opened);
        return true;
    }

    /** Forgets every X resource and closes the connection (which frees them in the server). */
    void DropConnection()
    {
        if (connection == nullptr)
        {
            return;
        }
        // The mirrors were given the input method in Connect, so they let go of it before it is
        // closed below.
        mirrors.Disconnect();
        if (inputMethod != nullptr)
        {
            XCloseIM(inputMethod);
        }
        inputMethod = nullptr;
        cursors.Forget();
        input.Forget();
        // Carried over before the connection goes, so ErrorCount keeps its total across
        // reconnects.
        closedErrors.fetch_add(connection->errorCount());
        std::unique_ptr<CXConnection> closing;
        {
            // Only the pointer is moved under the mutex. Wake holds the same mutex for its whole
            // call, so once the pointer is out no Wake can still be using the connection, and the
            // slow close runs without blocking other threads.
            std::lock_guard<std::mutex> guard(connectionMutex);
            closing = std::move(connection);
        }
        closing.reset();
    }

    /** Closes the connection once no X window of ours is left, outside any pump. */
    void CloseIfIdle()
    {
        // Inside a pump the loop still uses the connection; PumpEvents calls this again once its
        // depth is back to 0.
        if (depth > 0 || connection == nullptr)
        {
            return;
        }
        if (connection->broken() || !mirrors.AnyXWindow())
        {
            DropConnection();
        }
    }

    // Sends one event to the part that owns its kind. Other types are dropped.
    void Handle(XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            pixels.OnExpose(*connection, mirrors, event.xexpose);
            break;
        case ButtonPress:
        case ButtonRelease:
            input.OnButton(display(), event.xbutton);
            break;
        case MotionNotify:
            input.OnMotion(display(), event);
            break;
        case EnterNotify:
        case LeaveNotify:
            input.OnCrossing(event.xcrossing);
            break;
        case KeyPress:
        case KeyRelease:
            input.OnKey(event.xkey);
            break;
        case FocusIn:
            input.OnFocusIn(event.xfocus);
            break;
        case FocusOut:
            input.OnFocusOut(event.xfocus);
            break;
        case ConfigureNotify:
            mirrors.OnConfigure(event.xconfigure);
            break;
        case DestroyNotify:
            mirrors.OnDestroyNotify(event.xdestroywindow);
            break;
        case ClientMessage:
            mirrors.OnClientMessage(event.xclient);
            break;
        case MappingNotify:
            // Xlib caches the keyboard mapping; without this, keys after a layout change would be
            // looked up in the old one.
            XRefreshKeyboardMapping(&event.xmapping);
            break;
        default:
            break;
        }
    }

    /** What the notifications, made with the manager's lock held, leave for a moment without it. */
    void ApplyDeferred()
    {
        if (connection == nullptr)
        {
            return;
        }
        mirrors.ApplyDeferred();
        if (focusChanged)
        {
            // Cleared before the call, so a focus change reported while it runs is kept for the
            // next pass.
            focusChanged = false;
            mirrors.TakeFocusFor(focusWanted);
        }
    }

    // Opens a modal service of the given kind and returns its identifier for PollModal and
    // CloseModal, or 0 on failure. A session enters the table only after Open succeeded.
    template <typename Session, typename Request> uint64_t OpenSession(const Request& request)
    {
        // Without a display nobody could answer: the call that asked fails.
        if (!EnsureConnection())
        {
            return 0;
        }
        auto session = std::make_unique<Session>();
        if (!session->Open(request))
        {
            // The connection may have been opened just for this session, so it is closed again
            // when no window needs it.
            CloseIfIdle();
            return 0;
        }
        const uint64_t id = nextSession++;
        sessions[id] = std::move(session);
        return id;
    }

    void PutPresented() { pixels.PutPending(connection.get(), mirrors); }

    // Handles at most maxEvents events without blocking and returns how many were taken from the
    // queue, including those the input method swallowed. Returns 0 without a connection.
    int PumpEvents(int maxEvents)
    {
        if (connection == nullptr)
        {
            return 0;
        }
        // Exposures are answered from the backing, which holds what was presented; X hears of it first.
        PutPresented();
        ++depth;
        // Wakes are drained before WaitForEvents tests ready() again, so whatever a drained wake
        // announced is still seen by that test.
        connection->DrainWakes();
        int count = 0;
        // XPending keeps XNextEvent from blocking on an empty queue. The pointer is tested for
        // each event because EnsureConnection, reached from a handler, may drop a broken
        // connection.
        while (count < maxEvents && connection != nullptr && !connection->broken() && XPending(display()) > 0)
        {
            XEvent event{};
            XNextEvent(display(), &event);
            ++count;
            // The input method takes the events it needs for composing text; handling them as well
            // would process such a key twice.
            if (XFilterEvent(&event, 0))
            {
                continue;
            }
            Handle(event);
        }
        // Runs after the batch and before the deferred work; it may be passed null if the
        // connection went away meanwhile.
        input.FollowFocusLoss(connection.get());
        ApplyDeferred();
        if (connection != nullptr && !connection->broken())
        {
            XFlush(display());
        }
        // Lowered first, as CloseIfIdle does nothing while the depth is above 0.
        --depth;
        CloseIfIdle();
        return count;
    }
};

CX11Backend::CX11Backend() : m_impl(new CImpl) {}

CX11Backend::~CX11Backend()
{
    // Closes the connection in DropConnection's order while all parts of the implementation still
    // exist.
    m_impl->DropConnection();
}

uint64_t CX11Backend::Now()
{
    // The steady clock does not follow changes to the system time, so differences between two
    // readings are true durations.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Waits until ready() holds or the timeout passes; a negative timeout has no end. The lock is held
// on entry, at each direct call of ready() and on return, and is released while X is pumped or
// waited for. Each return gives true, a timeout included, so the result does not tell whether
// ready() held.
bool CX11Backend::WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                int64_t timeoutMs, const std::function<bool()>& ready)
{
    CImpl& impl = *m_impl;
    const uint64_t start = Now();
    auto remaining = [&]() -> int64_t
    {
        if (timeoutMs < 0)
        {
            return -1;
        }
        const int64_t passed = static_cast<int64_t>(Now() - start);
        // Never below 0, because a negative value means no limit: with a timeout of 50 and 60 ms
        // passed this gives 0, not -10.
        return std::max<int64_t>(timeoutMs - passed, 0);
    };
    for (;;)
    {
        if (ready())
        {
            return true;
        }
        if (impl.connection == nullptr)
        {
            // No display: only the manager's own queue can bring something.
            const int64_t wait = remaining();
            if (wait < 0)
            {
                changed.wait(lock, ready);
            }
            else
            {
                changed.wait_for(lock, std::chrono::milliseconds(wait), ready);
            }
            return true;
        }
        lock.unlock();
        // Pumped without the manager's lock, which the deferred work needs released. The batch
        // limit brings the loop back to ready() even while X events keep coming.
        const int moved = impl.PumpEvents(kWaitBatch);
        lock.lock();
        if (moved > 0 || ready())
        {
            continue;
        }
        const int64_t wait = remaining();
        // Tested after the pump, so a timeout of 0 still handles what X has waiting.
        if (wait == 0)
        {
            return true;
        }
        if (impl.connection == nullptr)
        {
            // The pump closed the connection; the next turn waits on the condition variable
            // instead.
            continue;
        }
        lock.unlock();
        // The cap keeps the value within an int: 1 << 30 ms is about 12.4 days, after which the
        // loop comes round and waits for the rest. A negative wait passes through unchanged.
        impl.connection->Wait(static_cast<int>(std::min<int64_t>(wait, 1 << 30)));
        lock.lock();
    }
}

int CX11Backend::Pump(int maxEvents)
{
    return m_impl->PumpEvents(maxEvents);
}

wm::DisplayMetrics CX11Backend::GetDisplayMetrics()
{
    CImpl& impl = *m_impl;
    if (!impl.metricsKnown.load())
    {
        // Asked before any window was shown: a connection of its own, on whatever thread asks.
        if (std::unique_ptr<CXConnection> probe = CXConnection::Open())
        {
            // The probe never becomes the backend's connection and closes at the end of this
            // block. If none opens, metricsKnown stays false: this call returns the zeros and the
            // next one tries again.
            impl.displayWidth.store(probe->width());
            impl.displayHeight.store(probe->height());
            impl.doubleClickTime.store(probe->doubleClickTime());
            impl.metricsKnown.store(true);
        }
    }
    return wm::DisplayMetrics{impl.displayWidth.load(), impl.displayHeight.load(),
                              impl.doubleClickTime.load()};
}

bool CX11Backend::DrawsFrame(DWORD style)
{
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a window
    // with WS_BORDER alone gets false.
    return (style & WS_CAPTION) == WS_CAPTION;
}

bool CX11Backend::FindHostWindow(void* hostWindow, RECT* clientRect)
{
    CImpl& impl = *m_impl;
    if (clientRect == nullptr || !impl.EnsureConnection())
    {
        return false;
    }
    // The handle is an X window id carried in a pointer, not an address to follow.
    const auto host = static_cast<::Window>(reinterpret_cast<uintptr_t>(hostWindow));
    if (!detail::CWindowMirrors::HostClientRect(*impl.connection, host, clientRect))
    {
        impl.CloseIfIdle();
        return false;
    }
    return true;
}

void CX11Backend::Wake()
{
    // Held through the call, so DropConnection on the event thread cannot destroy the connection
    // meanwhile. Without a connection there is nothing to wake, as WaitForEvents then sleeps on
    // the condition variable.
    std::lock_guard<std::mutex> guard(m_impl->connectionMutex);
    if (m_impl->connection != nullptr)
    {
        m_impl->connection->Wake();
    }
}

// Brings a mirror in line with its window. Created only adds the mirror; the X window follows at
// the first Shown, so windows that are never shown need no display. Changes to a window without a
// mirror are ignored.
void CX11Backend::OnTopLevelChanged(wm::TopLevelChange change, const wm::TopLevelWindow& window)
{
    CImpl& impl = *m_impl;
    using wm::TopLevelChange;
    if (change == TopLevelChange::Created)
    {
        impl.mirrors.Add(window);
        return;
    }
    SMirror* mirror = impl.mirrors.Find(window.hwnd);
    if (mirror == nullptr)
    {
        return;
    }
    // Copied before the switch, so that creating, showing and placing work from the new state.
    mirror->info = window;
    switch (change)
    {
    case TopLevelChange::Shown:
        if (mirror->xwindow == 0 && impl.EnsureConnection())
        {
            impl.mirrors.Create(*mirror, impl.cursors.shown());
            impl.cursors.Apply(impl.connection.get(), impl.mirrors);
        }
        impl.mirrors.Show(*mirror);
        break;
    case TopLevelChange::Hidden:
        // Recorded even when no X window exists yet.
        mirror->mapWanted = false;
        if (mirror->xwindow != 0)
        {
            impl.mirrors.Unmap(*mirror);
        }
        break;
    case TopLevelChange::Moved:
    case TopLevelChange::Resized:
        impl.mirrors.Place(*mirror);
        break;
    case TopLevelChange::Destroyed:
        if (impl.connection != nullptr)
        {
            // The X window goes first, while its mirror still exists. Erase then ends the mirror,
            // and the pointer must not be used after it.
            impl.mirrors.Destroy(*mirror);
        }
        impl.mirrors.Erase(window.hwnd);
        impl.CloseIfIdle();
        break;
    case TopLevelChange::Created:
        break;
    }
    // Tested again because CloseIfIdle may just have dropped the connection. The flush sends the
    // requests now rather than at the next pump.
    if (impl.connection != nullptr)
    {
        XFlush(impl.display());
    }
}

void CX11Backend::OnCursorChanged(HCURSOR cursor)
{
    m_impl->cursors.Set(cursor);
    // The connection may be null here; the cursor set above is applied again when a window gets
    // its X window.
    m_impl->cursors.Apply(m_impl->connection.get(), m_impl->mirrors);
}

void CX11Backend::OnCaptureChanged(HWND capture)
{
    CImpl& impl = *m_impl;
    if (impl.connection != nullptr)
    {
        impl.input.FollowCapture(impl.display(), capture != nullptr);
    }
}

void CX11Backend::OnFocusChanged(HWND focus)
{
    // Only noted here; the next pump passes it on in ApplyDeferred, without the manager's lock.
    m_impl->focusWanted = focus;
    m_impl->focusChanged = true;
}

void CX11Backend::OnWindowAlphaChanged(HWND hwnd, BYTE alpha)
{
    CImpl& impl = *m_impl;
    SMirror* mirror = impl.mirrors.Find(hwnd);
    if (mirror == nullptr)
    {
        return;
    }
    // Kept in the mirror even without an X window, so AlphaOf reports it at once.
    mirror->alpha = alpha;
    if (impl.connection != nullptr && mirror->xwindow != 0)
    {
        impl.mirrors.ApplyAlpha(*mirror);
        XFlush(impl.display());
    }
}

void CX11Backend::Present(HWND root, const uint32_t* pixels, int width, int height, const RECT& dirty)
{
    // Kept at once; X gets them in Flush (or the next pump or wait).
    SMirror* mirror = m_impl->mirrors.Find(root);
    if (mirror == nullptr || pixels == nullptr || width <= 0 || height <= 0)
    {
        return;
    }
    m_impl->pixels.Keep(m_impl->connection.get(), *mirror, pixels, width, height, dirty);
}

void CX11Backend::Flush()
{
    m_impl->PutPresented();
}

uint64_t CX11Backend::OpenMenu(const wm::MenuRequest& request)
{
    return m_impl->OpenSession<detail::CMenuSession>(request);
}

uint64_t CX11Backend::OpenFileDialog(const wm::FileDialogRequest& request)
{
    return m_impl->OpenSession<detail::CFileDialogSession>(request);
}

uint64_t CX11Backend::OpenMessageBox(const wm::MessageBoxRequest& request)
{
    return m_impl->OpenSession<detail::CMessageBoxSession>(request);
}

// False both for an unknown identifier and for a session still waiting for its answer. An answered
// session stays in the table, and can be polled again, until CloseModal.
bool CX11Backend::PollModal(uint64_t id, wm::ModalAnswer* answer)
{
    auto found = m_impl->sessions.find(id);
    if (found == m_impl->sessions.end() || !found->second->Answered())
    {
        return false;
    }
    if (answer != nullptr)
    {
        *answer = found->second->Answer();
    }
    return true;
}

void CX11Backend::CloseModal(uint64_t id)
{
    auto found = m_impl->sessions.find(id);
    if (found == m_impl->sessions.end())
    {
        return;
    }
    // Taken out first: closing runs window procedures, which may look at the table.
    std::unique_ptr<detail::CModalSession> session = std::move(found->second);
    m_impl->sessions.erase(found);
    session.reset();
}

bool CX11Backend::StartProcess(const std::vector<std::string>& argv)
{
    return wm::StartDetachedProcess(argv);
}

bool CX11Backend::IsConnected() const
{
    return m_impl->connection != nullptr;
}

unsigned long CX11Backend::XWindowOf(HWND hwnd) const
{
    const SMirror* mirror = m_impl->mirrors.Find(hwnd);
    return mirror != nullptr ? mirror->xwindow : 0;
}

int CX11Backend::AlphaOf(HWND hwnd) const
{
    const SMirror* mirror = m_impl->mirrors.Find(hwnd);
    // A window without a mirror counts as opaque.
    return mirror != nullptr ? mirror->alpha : 255;
}

int CX11Backend::SharedSegmentOf(HWND hwnd) const
{
    const SMirror* mirror = m_impl->mirrors.Find(hwnd);
    return mirror != nullptr ? mirror->backing.segment() : -1;
}

void CX11Backend::SetImageTransportForTests(ImageTransport transport)
{
    // Takes effect at the next connection opened, so it has to be called before the first window
    // is shown.
    m_impl->transport = transport;
}

int CX11Backend::ErrorCount() const
{
    // Errors of closed connections plus those of the open one; DropConnection moves the latter
    // into the former.
    return m_impl->closedErrors.load() +
           (m_impl->connection != nullptr ? m_impl->connection->errorCount() : 0);
}

// Waits on the connection alone, without pumping events or looking at the manager's queue. Without
// a connection it returns false at once, whatever the timeout.
bool CX11Backend::WaitForInput(int timeoutMs)
{
    CImpl& impl = *m_impl;
    if (impl.connection == nullptr)
    {
        return false;
    }
    return impl.connection->Wait(timeoutMs);
}

void CX11Backend::Sync()
{
    m_impl->PutPresented();
    if (m_impl->connection != nullptr)
    {
        // Returns once the server has processed every request sent so far. False keeps the events
        // already queued for the next pump.
        XSync(m_impl->display(), False);
    }
}

CX11Backend& ProcessBackend()
{
    // Deliberately leaked, like the window manager it serves.
    static CX11Backend* backend = wm::Immortal(new CX11Backend);
    return *backend;
}

} // namespace x11
