/*
 * Keeps a window object usable before, during and after the life of its native window: queries ask
 * user32 while m_handle is set and otherwise answer from cached values or with a neutral result.
 * SetVisible, and SetEnabled under OwnFlag, store the new value atomically, post the native call
 * through the invoker and notify at once, whereas geometry, text and focus changes call user32
 * directly. Invalidate and InvalidateTree carry a changed area on to overlapping transparent
 * windows and give the windows they reach new content versions. GetSize and GetScreenPosition
 * refresh the cached geometry as a side effect, so the last values read outlive the native window.
 */
#include "gui/window/CGUIWindow.h"

#include "core/CFunctionCommand.h"
#include "core/IInvoker.h"
#include "core/TMemberCallback.h"
#include "gui/window/CGUIChildWindowIterator.h"
#include "gui/window/CGUICursor.h"
#include "gui/window/GUIWindowHelpers.h"
#include "gui/window/detail/ModuleHandle.h"
#include "platform/WinBase.h"

#include <cstdio>
#include <vector>

namespace
{

std::atomic<int32_t> s_hotKeyCounter{0};

// RECT holds exclusive right and bottom edges: {10, 20, 30, 40} becomes left 10, top 20, right 40,
// bottom 60.
RECT ToRECT(const SGUIRect& rect)
{
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

CGUIWindow::CGUIWindow() : m_timers(this), m_opacity(this), m_drawable(this, &m_opacity)
{
    ChangeContentVersion();
    // The bound member is virtual, so a subclass that overrides it receives the opacity changes.
    // The destructor removes this listener again.
    m_opacityListener =
        BindMemberCallback(this, m_opacity.GetChangeNotifier(), &CGUIWindow::OnOpacityChanged);
}

CGUIWindow::~CGUIWindow()
{
    // Hot keys go before the native window, because unregistering one needs the handle it was
    // registered with.
    for (ATOM atom : m_hotKeys)
    {
        GlobalDeleteAtom(atom);
        if (m_handle != nullptr)
        {
            ::UnregisterHotKey(m_handle, atom);
        }
    }
    m_hotKeys.clear();
    m_opacity.GetChangeNotifier()->RemoveListener(m_opacityListener, true);
    if (m_handle != nullptr)
    {
        ::DestroyWindow(m_handle);
    }
}

void CGUIWindow::SetTopMost()
{
    ::SetWindowPos(m_handle, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

IGUIWindow* CGUIWindow::GetCaptureWindow()
{
    return FromHandle(::GetCapture());
}

void CGUIWindow::ChangeContentVersion()
{
    // One counter for all windows: a window made where a destroyed one lived never takes up its number.
    static std::atomic<uint64_t> s_lastVersion{0};
    // The atomic increment hands every caller a different number. The first is 1, so a window's
    // initial 0 is never a number given out.
    m_contentVersion = ++s_lastVersion;
}

LRESULT CGUIWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A paint also follows invalidations made straight on the native window (the system controls').
    if (message == WM_PAINT || message == WM_ENABLE)
    {
        ChangeContentVersion();
    }
    if (message == WM_SIZE)
    {
        // WM_SIZE packs the client width into the low word and the height into the high word:
        // 0x00C80140 gives 320 by 200.
        m_cachedSize.width = static_cast<int16_t>(LOWORD(lParam));
        m_cachedSize.height = static_cast<int16_t>(HIWORD(lParam));
    }
    else if (message == WM_ENABLE && m_rules.enabledState == EEnabledStateSource::OwnFlag)
    {
        bool enabled = wParam == 1;
        // The exchange tells a real change from an echo. After SetEnabled has stored the value,
        // its posted EnableWindow leads back here with the same value, and the listeners are not
        // told twice.
        if (m_enabled.exchange(enabled) != enabled)
        {
            m_enabledNotifier.Trigger();
        }
    }
    return 0;
}

void CGUIWindow::Redraw()
{
    if (IsCreated() && IsShown())
    {
        SGUISize size = GetClientSize();
        Invalidate(SGUIRect{0, 0, size.width, size.height});
    }
}

bool CGUIWindow::IsEnabled() const
{
    if (m_rules.enabledState == EEnabledStateSource::OwnFlag)
    {
        return m_enabled.load();
    }
    // Loaded once, so that the null test and the user32 call work on the same handle.
    HWND handle = m_handle.load();
    if (handle == nullptr)
    {
        // Without a native window NativeCached answers with the last known state, while NativeOnly
        // is false.
        return m_rules.enabledState == EEnabledStateSource::NativeCached && m_enabled.load();
    }
    const bool enabled = ::IsWindowEnabled(handle) == TRUE;
    // The state is stored even in this const query, so that NativeCached can still answer, and
    // CreatesDisabled can decide, once the handle is null.
    m_enabled = enabled;
    return enabled;
}

bool CGUIWindow::CreatesDisabled() const
{
    // Without a flag of its own, a window is created enabled whatever was asked before.
    return m_rules.enabledState != EEnabledStateSource::NativeOnly && !m_enabled.load();
}

void CGUIWindow::SetEnabled(bool enabled)
{
    switch (m_rules.enabledState)
    {
    case EEnabledStateSource::OwnFlag:
        // Only the call that really changes the flag goes on, so repeating a value neither posts
        // nor notifies.
        if (m_enabled.exchange(enabled) == enabled)
        {
            return;
        }
        // Before creation nothing needs posting: CreatesDisabled reads the flag when the native
        // window is made.
        if (IsCreated())
        {
            GetInvoker()->Post(new CFunctionCommand([this, enabled] { ApplyEnabled(enabled); }), true);
        }
        m_enabledNotifier.Trigger();
        break;
    case EEnabledStateSource::NativeCached:
    {
        // IsEnabled must run before the assignment: it compares against the native state and
        // overwrites m_enabled with it on the way.
        const bool changed = IsEnabled() != enabled;
        m_enabled = enabled;
        ApplyEnabled(enabled);
        if (changed)
        {
            m_enabledNotifier.Trigger();
        }
        break;
    }
    case EEnabledStateSource::NativeOnly:
        ApplyEnabled(enabled);
        break;
    }
}

void CGUIWindow::ApplyEnabled(bool enabled)
{
    if (m_handle != nullptr)
    {
        ::EnableWindow(m_handle, enabled ? TRUE : FALSE);
    }
}

void CGUIWindow::Destroy()
{
    if (m_handle != nullptr)
    {
        ::DestroyWindow(m_handle);
    }
}

IGUIWindow* CGUIWindow::GetParent()
{
    // For an owned popup, user32 reports the owner as the parent, so the result is not limited to
    // windows for which IsChild is true.
    return m_handle != nullptr ? FromHandle(::GetParent(m_handle)) : nullptr;
}

IGUIWindow* CGUIWindow::GetOwner()
{
    return m_handle != nullptr ? FromHandle(::GetWindow(m_handle, GW_OWNER)) : nullptr;
}

// Each call makes a new iterator that the window does not keep. FromHandle is passed in to turn
// native children into window objects.
IGUIWindowIterator* CGUIWindow::GetChildren()
{
    return new CGUIChildWindowIterator(this, &CGUIWindow::FromHandle);
}

void CGUIWindow::SetVisible(bool visible)
{
    if (m_visible.exchange(visible) == visible)
    {
        return;
    }
    if (IsCreated())
    {
        GetInvoker()->Post(new CFunctionCommand([this, visible] { ApplyVisible(visible); }), true);
    }
    m_visibilityNotifier.Trigger();
}

// Redraw does nothing for a window that is not shown. It therefore has to run before the window is
// hidden and after it is shown; the other way round the area would not be invalidated.
void CGUIWindow::ApplyVisible(bool visible)
{
    if (m_handle == nullptr)
    {
        return;
    }
    if (!visible)
    {
        Redraw();
        ::ShowWindow(m_handle, SW_HIDE);
    }
    else
    {
        ::ShowWindow(m_handle, SW_SHOWNORMAL);
        Redraw();
    }
}

// Asks for the real visibility, which is also false while an ancestor is hidden. GetVisible may
// differ, as it returns the value last asked for.
bool CGUIWindow::IsShown()
{
    return m_handle != nullptr && ::IsWindowVisible(m_handle) == TRUE;
}

bool CGUIWindow::IsTabStop()
{
    return m_handle != nullptr && (::GetWindowLongA(m_handle, GWL_STYLE) & WS_TABSTOP) != 0;
}

void CGUIWindow::SetTabStop(bool tabStop)
{
    if (m_handle == nullptr)
    {
        return;
    }
    // The style is read, changed in one bit and written back, so that the other style bits
    // survive.
    DWORD style = static_cast<DWORD>(::GetWindowLongA(m_handle, GWL_STYLE));
    style = tabStop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    ::SetWindowLongA(m_handle, GWL_STYLE, static_cast<LONG>(style));
}

void CGUIWindow::SetText(const char* text)
{
    if (m_handle != nullptr && text != nullptr)
    {
        ::SetWindowTextA(m_handle, text);
    }
}

// The result points into m_text, so it belongs to the window and a later call may replace it. A
// missing window, an empty text or a failed read gives an empty literal and leaves m_text as it
// was.
const char* CGUIWindow::GetText()
{
    if (m_handle == nullptr)
    {
        return "";
    }
    int length = ::GetWindowTextLengthA(m_handle);
    std::vector<char> buffer(static_cast<size_t>(length) + 2, '\0');
    // The size passed includes the terminating zero, hence one more than the length.
    int read = ::GetWindowTextA(m_handle, buffer.data(), length + 1);
    if (read <= 0)
    {
        return "";
    }
    m_text.Assign(buffer.data(), true);
    return m_text.GetText();
}

bool CGUIWindow::IsChild()
{
    return m_handle != nullptr && (::GetWindowLongA(m_handle, GWL_STYLE) & WS_CHILD) != 0;
}

// First repaints the window with its transparent children, then climbs the parent chain so that
// transparent siblings overlapping the area are repainted at each level. The climb ends at the
// first window without WS_CHILD, and so does not pass from a popup to its owner.
void CGUIWindow::Invalidate(const SGUIRect& rect)
{
    if (!IsCreated() || !IsShown())
    {
        return;
    }
    InvalidateTree(rect, false);
    SGUIPoint screen = GetScreenPosition();
    IGUIWindow* level = this;
    while (level->IsChild())
    {
        SGUIPoint levelScreen = level->GetScreenPosition();
        // The area is moved into the coordinates of the current level by way of the screen. With
        // this window at (110, 120) and its parent at (100, 100), a rectangle at (5, 5) lies at
        // (15, 25) in the parent.
        SGUIRect inLevel{rect.x + screen.x - levelScreen.x, rect.y + screen.y - levelScreen.y, rect.width,
                         rect.height};
        InvalidateTransparentSiblings(inLevel, level);
        IGUIWindow* parent = GetAttachedWindow(::GetParent(level->GetHandle()));
        if (parent == nullptr)
        {
            break;
        }
        level = parent;
    }
}

// Invalidates the area here and recurses into shown children that overlap it: all of them when
// allChildren is set, otherwise only transparent ones. Native children without a window object are
// skipped. A child's area is clipped at each step, so the recursion ends where nothing overlaps.
void CGUIWindow::InvalidateTree(const SGUIRect& rect, bool allChildren)
{
    if (m_handle == nullptr)
    {
        return;
    }
    ChangeContentVersion();
    RECT native = ToRECT(rect);
    ::InvalidateRect(m_handle, &native, TRUE);
    for (HWND child = ::GetWindow(m_handle, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
    {
        IGUIWindow* window = FromHandle(child);
        if (window == nullptr || !window->IsShown() || !(allChildren || window->IsTransparent()))
        {
            continue;
        }
        SGUIPoint position = window->GetPosition();
        SGUISize size = window->GetSize();
        SGUIRect overlap = IntersectRects(rect, SGUIRect{position.x, position.y, size.width, size.height});
        if (!overlap.IsEmpty())
        {
            // The overlap becomes relative to the child. For an area {10, 10, 50, 50} and a child
            // at (40, 20) sized 100 by 100, the overlap {40, 20, 20, 40} turns into {0, 0, 20,
            // 40}.
            overlap.x -= position.x;
            overlap.y -= position.y;
            window->InvalidateTree(overlap, allChildren);
        }
    }
}

// Without a native window the stored size is what GetSize returns later. With one, GetSize
// replaces it by the actual size, and the comparison spares a SetWindowPos that would change
// nothing.
void CGUIWindow::SetSize(const SGUISize& size)
{
    m_cachedSize = size;
    SGUISize current = GetSize();
    if (IsCreated() && current != size)
    {
        ::SetWindowPos(m_handle, nullptr, 0, 0, size.width, size.height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

SGUISize CGUIWindow::GetClientSize()
{
    if (m_handle == nullptr)
    {
        return m_cachedSize;
    }
    RECT client{};
    ::GetClientRect(m_handle, &client);
    return SGUISize{client.right - client.left, client.bottom - client.top};
}

SGUISize CGUIWindow::GetSize()
{
    if (m_handle != nullptr)
    {
        RECT window{};
        ::GetWindowRect(m_handle, &window);
        m_cachedSize = SGUISize{window.right - window.left, window.bottom - window.top};
    }
    return m_cachedSize;
}

// The client area relative to the window's outer top left corner. A window at (100, 100) whose
// client origin is at screen (104, 123) gives x 4 and y 23; before creation there is no frame and
// both are 0.
SGUIRect CGUIWindow::GetClientArea()
{
    if (m_handle == nullptr)
    {
        return SGUIRect{0, 0, m_cachedSize.width, m_cachedSize.height};
    }
    POINT origin{0, 0};
    ::ClientToScreen(m_handle, &origin);
    SGUIPoint screen = GetScreenPosition();
    SGUISize client = GetClientSize();
    return SGUIRect{origin.x - screen.x, origin.y - screen.y, client.width, client.height};
}

void CGUIWindow::SetPosition(const SGUIPoint& position)
{
    m_cachedPosition = position;
    if (IsCreated() && GetPositionInParentWindow() != position)
    {
        SGUISize size = GetSize();
        ::MoveWindow(m_handle, position.x, position.y, size.width, size.height, TRUE);
    }
}

void CGUIWindow::MoveBy(int32_t dx, int32_t dy)
{
    if (!IsCreated())
    {
        m_cachedPosition.x += dx;
        m_cachedPosition.y += dy;
        return;
    }
    if (dx == 0 && dy == 0)
    {
        return;
    }
    // GetPosition is relative to the parent's client area, which is what MoveWindow expects for a
    // child window.
    SGUIPoint position = GetPosition();
    SGUISize size = GetSize();
    ::MoveWindow(m_handle, position.x + dx, position.y + dy, size.width, size.height, TRUE);
}

SGUIPoint CGUIWindow::GetScreenPosition()
{
    if (m_handle != nullptr)
    {
        RECT window{};
        ::GetWindowRect(m_handle, &window);
        m_cachedPosition = SGUIPoint{window.left, window.top};
    }
    return m_cachedPosition;
}

// Measures between the outer corners, so the parent's frame counts. With the parent at (100, 100),
// its client origin at (104, 123) and this window at (114, 133), the result is (14, 33), where
// GetPosition gives (10, 10).
SGUIPoint CGUIWindow::GetPositionInParentWindow()
{
    SGUIPoint screen = GetScreenPosition();
    IGUIWindow* parent = GetParent();
    if (parent == nullptr)
    {
        return screen;
    }
    SGUIPoint parentScreen = parent->GetScreenPosition();
    return SGUIPoint{screen.x - parentScreen.x, screen.y - parentScreen.y};
}

SGUIPoint CGUIWindow::GetPosition()
{
    if (m_handle == nullptr)
    {
        return GetScreenPosition();
    }
    RECT window{};
    ::GetWindowRect(m_handle, &window);
    POINT topLeft{window.left, window.top};
    HWND parent = ::GetParent(m_handle);
    if (parent != nullptr)
    {
        ::ScreenToClient(parent, &topLeft);
    }
    return SGUIPoint{topLeft.x, topLeft.y};
}

void CGUIWindow::BringToTop()
{
    ::SetWindowPos(m_handle, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

bool CGUIWindow::IsTransparent()
{
    return m_handle != nullptr && (::GetWindowLongA(m_handle, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

IGUIWindow* CGUIWindow::SetCapture()
{
    return FromHandle(::SetCapture(m_handle));
}

void CGUIWindow::ReleaseCapture()
{
    if (HasCapture())
    {
        ::ReleaseCapture();
    }
}

// The system keeps the capture per thread, so this is false when called from a thread other than
// the window's.
bool CGUIWindow::HasCapture()
{
    return m_handle != nullptr && ::GetCapture() == m_handle;
}

bool CGUIWindow::IsMouseOver()
{
    if (m_handle == nullptr)
    {
        return false;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // A child or another window covering the point is found instead of this one, and the mouse
    // then does not count as over it. The drawable has the last word, in client coordinates.
    if (::WindowFromPoint(cursor) != m_handle)
    {
        return false;
    }
    ::ScreenToClient(m_handle, &cursor);
    return GetDrawable()->HitTest(SGUIPoint{cursor.x, cursor.y});
}

void CGUIWindow::SetFocus(bool focus)
{
    if (focus)
    {
        // ::SetFocus(NULL) would take the focus from whichever window holds it.
        if (m_handle != nullptr)
        {
            ::SetFocus(m_handle);
        }
    }
    else if (HasFocus())
    {
        ::SetFocus(nullptr);
    }
}

bool CGUIWindow::HasFocus()
{
    return m_handle != nullptr && ::GetFocus() == m_handle;
}

// Registers the hot key under a global atom, which serves as its id and is returned, or 0 when
// registration fails. Module, counter and object address make the name distinct: module
// 0x10000000, number 3 and object 0x2A0 give "_10000000::3::2A0_".
ATOM CGUIWindow::RegisterHotKey(UINT modifiers, UINT virtualKey)
{
    char name[96];
    int32_t number = ++s_hotKeyCounter;
    std::snprintf(name, sizeof(name), "_%llX::%d::%llX_",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetToolkitModule())), number,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    ATOM atom = GlobalAddAtomA(name);
    BOOL registered = ::RegisterHotKey(m_handle, atom, modifiers, virtualKey);
    // Recorded whether or not registration succeeded, so that the destructor also deletes the atom
    // of a failed attempt.
    m_hotKeys.insert(atom);
    return registered ? atom : 0;
}

void CGUIWindow::UnregisterHotKey(ATOM atom)
{
    GlobalDeleteAtom(atom);
    ::UnregisterHotKey(m_handle, atom);
    // Forgotten here, so that the destructor does not release the atom a second time.
    m_hotKeys.erase(atom);
}

LRESULT CGUIWindow::CallDefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_handle == nullptr)
    {
        return 0;
    }
    // A replaced procedure has to be called through CallWindowProcA, since the system may hand out
    // a special handle instead of a plain function address.
    return ::CallWindowProcA(m_previousProcedure != nullptr ? m_previousProcedure : &::DefWindowProcA,
                             m_handle, message, wParam, lParam);
}

const CGUICursor* CGUIWindow::GetCurrentCursor()
{
    HCURSOR current = ::GetCursor();
    if (current == nullptr)
    {
        return nullptr;
    }
    if (!m_currentCursor)
    {
        // One wrapper is made on first need and reused, so a pointer returned earlier shows the
        // newer cursor after the next call.
        m_currentCursor.reset(new CGUICursor(current));
    }
    m_currentCursor->SetHandle(current);
    return m_currentCursor.get();
}
