/*
 * Binds native Win32 windows to toolkit objects, routes their messages through one dispatcher and
 * paints them, with optional buffering and see-through children. A window of a toolkit class is
 * bound while WM_CREATE runs in InitialProcedure; a control of a foreign class is bound by Attach
 * straight after creation. From then on SubclassProcedure finds the object through a window
 * property and calls OnMessage, which dispatches a record and then notifies the listeners. Paint
 * leads to PaintWindow, which for a transparent child first draws what lies beneath it or copies a
 * kept picture of that. Detach undoes the binding, and a null m_handle tells the other methods
 * that the window is gone.
 */
#include "gui/window/CGUIMessageWindow.h"

#include "core/GUIThreadCheck.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "gui/window/CGUIWindowClassRegistry.h"
#include "gui/window/GUIWindowHelpers.h"
#include "gui/window/detail/ModuleHandle.h"
#include "platform/WinGdi.h"

#include <cstdio>

namespace
{

// These are suffixes only: GetClassName puts the module handle in front, so two modules that each
// contain the toolkit use different class names in one process.
constexpr const char* kChildClass = "::_GUIChildWindowClass_";
constexpr const char* kDoubleClickChildClass = "::_GUIDoubleClickChildWindowClass_";
constexpr const char* kFrameClass = "::_GUIFrameWindowClass_";
constexpr const char* kDialogClass = "::_GUIDialogWindowClass_";
// Used with HWND_TOP right after creation. Only the z-order changes: the zero position and size
// passed along are ignored because of SWP_NOMOVE and SWP_NOSIZE.
constexpr UINT kChildTopFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS |
                                SWP_NOOWNERZORDER | SWP_DEFERERASE | SWP_ASYNCWINDOWPOS;

// Turns edges into position and extent: left 10, top 20, right 110, bottom 70 becomes x 10, y 20,
// width 100, height 50.
SGUIRect FromRECT(const RECT& rect)
{
    return SGUIRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

SGUIRect WindowRectInParent(IGUIWindow* window)
{
    SGUIPoint position = window->GetPosition();
    SGUISize size = window->GetSize();
    return SGUIRect{position.x, position.y, size.width, size.height};
}

} // namespace

// For the focus messages wParam holds the handle of the window on the other side of the change,
// and it is null when there is none.
IGUIWindow* CGUIFocusEvent::GetOtherWindow() const
{
    return CGUIWindow::FromHandle(reinterpret_cast<HWND>(m_message.wParam));
}

// Asks the default procedure which keys the window handles itself. Without a procedure the code is
// 0, and then only a non-character event for the space key is wanted.
bool CGUIDefaultKeyboardHandler::WantsKey(CGUIKeyEvent& event)
{
    CGUIMessage& message = event.GetMessage();
    LRESULT code =
        message.procedure != nullptr ? message.procedure->CallDefaultWindowProc(WM_GETDLGCODE, 0, 0) : 0;
    if ((code & DLGC_WANTALLKEYS) != 0)
    {
        return true;
    }
    // Characters are settled before the switch because character codes and virtual key codes
    // overlap: '%' is 0x25, the same number as VK_LEFT.
    if (event.IsCharacter())
    {
        return (code & DLGC_WANTCHARS) != 0;
    }
    switch (event.GetKey())
    {
    case VK_RETURN:
        return (code & DLGC_DEFPUSHBUTTON) != 0;
    case VK_SPACE:
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return (code & DLGC_WANTARROWS) != 0;
    default:
        return false;
    }
}

CGUIMessageWindow::CGUIMessageWindow() : m_cursor(CGUICursor::LoadSystem(IDC_ARROW)) {}

CGUIMessageWindow::~CGUIMessageWindow()
{
    // Listeners run first, while the handle and the members are still there to be used.
    m_deleteNotifier.Trigger();
    m_buffer.reset();
    HWND handle = m_handle;
    if (handle != nullptr)
    {
        // Detaching before DestroyWindow sends WM_DESTROY and what follows to the restored
        // procedure instead of to an object that is half gone. Detach clears m_handle, hence the
        // local copy.
        Detach();
        ::DestroyWindow(handle);
    }
    m_cursor.reset();
    m_invoker.SetOwnerWindow(nullptr);
}

// Joins the module handle in decimal and the suffix: a module at 0x400000 gives
// "4194304::_GUIChildWindowClass_". Registration and creation both build the name here, so they
// agree.
CTextString CGUIMessageWindow::GetClassName(const char* suffix)
{
    CTextString name;
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), "%lld%s",
                  static_cast<long long>(reinterpret_cast<intptr_t>(GetToolkitModule())), suffix);
    name.Assign(buffer, true);
    return name;
}

// The create methods ignore the result, since a class that is really missing shows up as a null
// handle from CreateWindowExA. The local name must live until Register returns because
// lpszClassName points into it.
bool CGUIMessageWindow::RegisterToolkitClass(const char* suffix, UINT style, HBRUSH background)
{
    CTextString name = GetClassName(suffix);
    // No class cursor is set, so Windows does not put one back on each mouse move and UpdateCursor
    // decides what is shown.
    WNDCLASSA wndClass{};
    wndClass.style = style;
    wndClass.lpfnWndProc = &CGUIMessageWindow::InitialProcedure;
    wndClass.hInstance = GetToolkitModule();
    wndClass.hbrBackground = background;
    wndClass.lpszClassName = name.GetText();
    // Only the first registration in the process succeeds; later ones fail because the class exists.
    return CGUIWindowClassRegistry::Instance().Register(&wndClass);
}

bool CGUIMessageWindow::CreateChildWindow(HWND parent, bool clipChildren, bool doubleClicks)
{
    GUI_THREAD_ONLY();
    // A second creation replaces the first window. The old one is destroyed while still attached,
    // so its closing messages still reach OnMessage.
    if (m_handle != nullptr)
    {
        ::DestroyWindow(m_handle);
    }
    // Windows sends double-click messages only to classes with CS_DBLCLKS. That is a property of
    // the class and not of a window, so two classes are needed.
    const char* suffix = doubleClicks ? kDoubleClickChildClass : kChildClass;
    RegisterToolkitClass(suffix, doubleClicks ? CS_DBLCLKS : 0, nullptr);
    // Visibility and the disabled state come from the object, so what was set before the window
    // existed holds from its first moment.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    style |= clipChildren ? WS_CLIPCHILDREN : 0;
    style |= GetVisible() ? WS_VISIBLE : 0;
    style |= CreatesDisabled() ? WS_DISABLED : 0;
    SGUIPoint position = m_cachedPosition;
    SGUISize size = m_cachedSize;
    CTextString name = GetClassName(suffix);
    // The last argument reaches InitialProcedure as an untyped pointer and is cast back to
    // CGUIWindow*, so it must be passed as exactly that type. Attach stores the handle during this
    // call; here the returned one is only tested.
    HWND handle =
        ::CreateWindowExA(0, name.GetText(), nullptr, style, position.x, position.y, size.width, size.height,
                          parent, nullptr, GetToolkitModule(), static_cast<CGUIWindow*>(this));
    return handle != nullptr;
}

bool CGUIMessageWindow::CreateFrameWindow(IGUIWindow* owner, DWORD style, DWORD exStyle)
{
    GUI_THREAD_ONLY();
    if (m_handle != nullptr)
    {
        ::DestroyWindow(m_handle);
    }
    RegisterToolkitClass(kFrameClass, 0, ::GetSysColorBrush(COLOR_WINDOW));
    // The caller's bits are added to the overlapped set, so a style of 0 still gives a caption, a
    // sizing border and the system buttons.
    DWORD fullStyle = style | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | (GetVisible() ? WS_VISIBLE : 0);
    CTextString name = GetClassName(kFrameClass);
    HWND handle = ::CreateWindowExA(exStyle, name.GetText(), nullptr, fullStyle, 0, 0, CW_USEDEFAULT,
                                    CW_USEDEFAULT, owner != nullptr ? owner->GetHandle() : nullptr, nullptr,
                                    GetToolkitModule(), static_cast<CGUIWindow*>(this));
    return handle != nullptr;
}

// Works as CreateFrameWindow does, but with the button-face background and no extended style. The
// owner given here is the window that RunModalLoop can disable.
bool CGUIMessageWindow::CreateDialogWindow(IGUIWindow* owner, DWORD style)
{
    GUI_THREAD_ONLY();
    if (m_handle != nullptr)
    {
        ::DestroyWindow(m_handle);
    }
    RegisterToolkitClass(kDialogClass, 0, ::GetSysColorBrush(COLOR_BTNFACE));
    DWORD fullStyle = style | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | (GetVisible() ? WS_VISIBLE : 0);
    CTextString name = GetClassName(kDialogClass);
    HWND handle = ::CreateWindowExA(0, name.GetText(), nullptr, fullStyle, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                    owner != nullptr ? owner->GetHandle() : nullptr, nullptr,
                                    GetToolkitModule(), static_cast<CGUIWindow*>(this));
    return handle != nullptr;
}

// Wraps a window of a class the toolkit did not register. Its creation messages go to that class's
// own procedure, as no object is passed along and binding happens only afterwards; the object
// therefore sees no WM_CREATE.
bool CGUIMessageWindow::CreateControlWindow(DWORD style, DWORD exStyle, const char* className,
                                            const char* text, int width, int height, IGUIWindow* parent)
{
    GUI_THREAD_ONLY();
    if (m_handle != nullptr)
    {
        ::DestroyWindow(m_handle);
    }
    HWND handle = ::CreateWindowExA(exStyle, className, text, style | (GetVisible() ? WS_VISIBLE : 0), 0, 0,
                                    width, height, parent != nullptr ? parent->GetHandle() : nullptr, nullptr,
                                    nullptr, nullptr);
    if (handle == nullptr)
    {
        return false;
    }
    Attach(handle);
    // Toolkit children get the same raise in InitialProcedure; a control never passes through
    // there, so it is done here.
    if ((style & WS_CHILD) != 0)
    {
        ::SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, kChildTopFlags);
    }
    return true;
}

bool CGUIChildWindow::Create(IGUIWindow* parent)
{
    return parent != nullptr && CreateChildWindow(parent->GetHandle(), true, m_doubleClicks);
}

// Redirects the window's messages to SubclassProcedure and ties the handle to this object. It
// serves both fresh toolkit windows and finished controls.
void CGUIMessageWindow::Attach(HWND handle)
{
    WNDPROC replaced = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CGUIMessageWindow::SubclassProcedure)));
    SetHandleObject(handle, this);
    // Only a foreign procedure is remembered. For a toolkit class m_previousProcedure stays null,
    // and Detach then installs DefWindowProcA.
    if (replaced != &CGUIMessageWindow::SubclassProcedure && replaced != &CGUIMessageWindow::InitialProcedure)
    {
        m_previousProcedure = replaced;
    }
    // Paired with LeaveWindow in Detach. The test keeps the count right when an object that
    // already has a window is attached again.
    if (m_handle == nullptr)
    {
        GUIThreadCheck::EnterWindow();
    }
    m_handle = handle;
    // The invoker gets its window at once, so that SetVisible and SetEnabled from other threads only post.
    m_invokerUsed = true;
    m_invoker.SetOwnerWindow(m_handle);
}

// Gives the window back its earlier procedure and forgets it, without destroying it. A second call
// returns early, so LeaveWindow runs once for each EnterWindow.
void CGUIMessageWindow::Detach()
{
    GUI_THREAD_ONLY();
    if (m_handle == nullptr)
    {
        return;
    }
    ::SetWindowLongPtrA(
        m_handle, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(m_previousProcedure != nullptr ? m_previousProcedure : &::DefWindowProcA));
    // Must come before m_handle is cleared, since the property is removed through the handle.
    SetHandleObject(m_handle, nullptr);
    m_handle = nullptr;
    GUIThreadCheck::LeaveWindow();
    m_previousProcedure = nullptr;
    m_invoker.SetOwnerWindow(nullptr);
    // The buffer holds what the window that went showed: one created again (with another skin, say) of the
    // same size would otherwise show those pixels wherever its first paints leave the buffer alone.
    m_buffer.reset();
    m_bufferDirty = true;
}

// The property is an untyped pointer, so the object is converted to IGUIWindow* before it is
// stored. With several base classes a CGUIWindow* can be a different address, and reading it back
// as the interface would then go wrong.
void CGUIMessageWindow::SetHandleObject(HWND handle, CGUIWindow* object)
{
    if (object != nullptr)
    {
        ::SetPropA(handle, kPropertyName, static_cast<IGUIWindow*>(object));
    }
    else
    {
        ::RemovePropA(handle, kPropertyName);
    }
}

IGUIWindow* CGUIMessageWindow::GetHandleObject(HWND handle)
{
    return GetAttachedWindow(handle);
}

// Serves toolkit classes until the object is bound. Messages that come before WM_CREATE, such as
// WM_NCCREATE, get system processing; once Attach has run, later messages go to SubclassProcedure.
LRESULT CALLBACK CGUIMessageWindow::InitialProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        CGUIWindow* object = create != nullptr ? static_cast<CGUIWindow*>(create->lpCreateParams) : nullptr;
        CGUIMessageWindow* window = dynamic_cast<CGUIMessageWindow*>(object);
        if (window != nullptr)
        {
            // Attaching before OnMessage means that the WM_CREATE handlers already find a valid
            // m_handle.
            window->Attach(hwnd);
            LRESULT result = window->OnMessage(message, wParam, lParam);
            // A result of -1 makes Windows destroy the window and CreateWindowExA return null, so
            // the raise is left out.
            if (result != -1 && (::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0)
            {
                ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, kChildTopFlags);
            }
            return result;
        }
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CGUIMessageWindow::SubclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The property holds the object's IGUIWindow; the dispatcher is the core's.
    auto* object = dynamic_cast<CGUIWindow*>(static_cast<IGUIWindow*>(::GetPropA(hwnd, kPropertyName)));
    // The property is missing once Detach has run; messages that still arrive then get system
    // processing.
    if (object == nullptr)
    {
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return object->OnMessage(message, wParam, lParam);
}

// Brings the invoker's window back in line with m_handle when either is null. Before creation and
// after Detach the invoker is thus handed out without a window.
IInvoker* CGUIMessageWindow::GetInvoker()
{
    if (m_invoker.GetWindow() == nullptr || m_handle == nullptr)
    {
        m_invoker.SetOwnerWindow(m_handle);
    }
    m_invokerUsed = true;
    return &m_invoker;
}

// Keeps a clone, so the caller still owns the cursor it passed. The pointer on screen changes at
// the next UpdateCursor, not here.
void CGUIMessageWindow::SetCursor(const CGUICursor* cursor)
{
    GUI_THREAD_ONLY();
    m_cursor.reset(cursor != nullptr ? cursor->Clone() : nullptr);
}

// Type 0 draws straight to the window, 1 uses a compatible bitmap and 2 a DIB section. Only the
// release happens at once; a buffer is made or swapped for the other kind by PrepareBuffer in the
// next paint.
void CGUIMessageWindow::SetOffscreenBuffer(int type)
{
    GUI_THREAD_ONLY();
    m_offscreenType = type;
    if (type == 0)
    {
        m_buffer.reset();
    }
}

void CGUIMessageWindow::InvalidateTree(const SGUIRect& rect, bool allChildren)
{
    GUI_THREAD_ONLY();
    CGUIWindow::InvalidateTree(rect, allChildren);
    // A stale buffer makes Paint draw again. When another window merely moves away nothing comes
    // through here, the flag stays false and Paint just copies the buffer.
    if (!rect.IsEmpty())
    {
        m_bufferDirty = true;
    }
}

void CGUIMessageWindow::SetSize(const SGUISize& size)
{
    GUI_THREAD_ONLY();
    IGUIDrawableElement* background = GetBackgroundDrawable();
    // Without a window no WM_SIZE will arrive, so the background gets its size here. With one,
    // OnMoveOrSize passes on the client size that Windows reports.
    if (m_handle == nullptr && background != nullptr)
    {
        background->SetSize(size);
    }
    CGUIWindow::SetSize(size);
}

// For a child this decides whether PaintWindow draws what lies beneath first: an opacity below 1
// or a see-through background is enough. Top-level windows leave the answer to the base class.
bool CGUIMessageWindow::IsTransparent()
{
    if (!IsChild())
    {
        return CGUIWindow::IsTransparent();
    }
    if (GetOpacity()->GetOpacity() < 1.0f)
    {
        return true;
    }
    IGUIDrawableElement* background = GetBackgroundDrawable();
    return background != nullptr && background->IsTransparent();
}

// Tests against the background's shape, so the pointer can be inside the rectangle and still miss
// the window. With no background, or while the mouse is captured, every point counts as a hit.
bool CGUIMessageWindow::HitsWindow(const SGUIPoint& point)
{
    IGUIDrawableElement* background = GetBackgroundDrawable();
    if (background == nullptr || HasCapture())
    {
        return true;
    }
    return background->HitTest(point);
}

void CGUIMessageWindow::UpdateCursor()
{
    if (m_mouseOver || HasCapture())
    {
        const CGUICursor* cursor = GetCursor();
        HCURSOR shown = cursor != nullptr ? cursor->GetHandle() : nullptr;
        // Setting the cursor is skipped when it is already the one shown, unless the update mode
        // asks for it each time. A null handle is always passed on, which hides the pointer.
        if (m_cursorUpdate == ECursorUpdate::EveryUpdate || shown == nullptr || shown != ::GetCursor())
        {
            ::SetCursor(shown);
        }
    }
    else if (m_savedCursor != nullptr)
    {
        ::SetCursor(m_savedCursor->GetHandle());
    }
}

// The base class sees the message first, but its return value is dropped: the answer to Windows is
// what dispatching leaves in the record. Listeners run after Dispatch and so find the result
// filled in.
LRESULT CGUIMessageWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CGUIWindow::OnMessage(message, wParam, lParam);
    CGUIMessage record;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.procedure = this;
    Dispatch(record);
    m_messageListeners.Notify(record);
    return record.result;
}

// Derives enter and leave from plain moves, because a window with a shaped background can be
// entered or left without the pointer crossing its rectangle.
void CGUIMessageWindow::TrackMouseMove(CGUIMessage& record)
{
    bool hadCapture = HasCapture();
    CGUIPositionEvent event(record);
    if (HitsWindow(event.GetPosition()))
    {
        if (m_autoFocus)
        {
            // A top-level window takes the focus on hover directly. A child does so only if its
            // top-level window is active, so that passing over it does not pull activation away
            // from another window.
            if (!IsChild())
            {
                SetFocus(true);
            }
            else if (GetTopLevelHandle(this) == ::GetActiveWindow())
            {
                SetFocus(true);
            }
        }
        if (!m_mouseOver)
        {
            // The flag changes before the handler runs, so a mouse message handled inside
            // OnMouseEnter does not report a second enter.
            m_mouseOver = true;
            GetMouseHandler()->OnMouseEnter(event);
            m_mouseOverNotifier.Trigger();
        }
        GetMouseHandler()->OnMouseMove(event);
    }
    else
    {
        bool wasOver = m_mouseOver;
        m_mouseOver = false;
        if (hadCapture)
        {
            GetMouseHandler()->OnMouseMove(event);
        }
        if (wasOver)
        {
            GetMouseHandler()->OnMouseLeave(event);
            m_mouseOverNotifier.Trigger();
        }
    }
    // The handlers above may have closed the window; without a handle there is nothing left to
    // track.
    if (m_handle == nullptr)
    {
        return;
    }
    UpdateCursor();
    // Windows ends a tracking request once its message has been posted, so each move asks again.
    // Without this neither WM_MOUSELEAVE nor WM_MOUSEHOVER would arrive.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(TRACKMOUSEEVENT);
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_handle;
    track.dwHoverTime = m_hoverTime;
    ::TrackMouseEvent(&track);
}

void CGUIMessageWindow::OnMouseLeaveMessage(CGUIMessage& record)
{
    // TrackMouseMove may already have reported the leave when the pointer left the background's
    // shape; the flag prevents a second report.
    if (m_mouseOver)
    {
        m_mouseOver = false;
        CGUIEvent event(record);
        GetMouseHandler()->OnMouseLeave(event);
        m_mouseOverNotifier.Trigger();
    }
    // Without capture the button may be released over another window and never reported here, so
    // pending presses are dropped.
    if (!HasCapture())
    {
        m_leftPressed = false;
        m_rightPressed = false;
    }
    UpdateCursor();
    record.result = 0;
}

// Remembers the place for the next WM_MOVE or WM_SIZE. Those arrive after the change, when Windows
// can no longer tell where the window was.
void CGUIMessageWindow::RecordGeometry()
{
    if (m_handle == nullptr)
    {
        return;
    }
    RECT window{};
    ::GetWindowRect(m_handle, &window);
    m_recordedScreenPosition = SGUIPoint{window.left, window.top};
    m_recordedClientSize = GetClientSize();
}

// Repaints both the place a child left and the one it now has, then reports the change to the
// handler.
void CGUIMessageWindow::OnMoveOrSize(CGUIMessage& record)
{
    bool size = record.message == WM_SIZE;
    IGUIDrawableElement* background = GetBackgroundDrawable();
    if (size && background != nullptr)
    {
        background->SetSize(SGUISize{static_cast<int16_t>(LOWORD(record.lParam)),
                                     static_cast<int16_t>(HIWORD(record.lParam))});
    }
    if (IsChild() && IsShown())
    {
        // The old place, seen from the parent and from the transparent windows over it, and the new one.
        SGUIPoint screen = GetScreenPosition();
        // The old place in the window's present coordinates: recorded at screen x 100 and now at
        // 130, it starts at x -30. The siblings are invalidated with this rectangle, while the
        // parent gets the same area in its own coordinates.
        SGUIRect old{m_recordedScreenPosition.x - screen.x, m_recordedScreenPosition.y - screen.y,
                     m_recordedClientSize.width, m_recordedClientSize.height};
        IGUIWindow* parent = GetAttachedWindow(::GetParent(m_handle));
        if (parent != nullptr && !old.IsEmpty())
        {
            SGUIPoint parentScreen = parent->GetScreenPosition();
            parent->InvalidateTree(SGUIRect{m_recordedScreenPosition.x - parentScreen.x,
                                            m_recordedScreenPosition.y - parentScreen.y, old.width,
                                            old.height},
                                   false);
        }
        if (!old.IsEmpty())
        {
            InvalidateTransparentSiblings(old, this);
        }
        SGUISize client = GetClientSize();
        Invalidate(SGUIRect{0, 0, client.width, client.height});
    }
    // Runs after the old place has been used and before the handlers, so a handler that moves the
    // window again starts from the right record.
    RecordGeometry();
    if (size)
    {
        CGUISizeEvent event(record);
        GetWindowHandler()->OnSize(event);
        m_sizeNotifier.Trigger();
    }
    else
    {
        CGUIPositionEvent event(record);
        GetWindowHandler()->OnMove(event);
    }
    record.result = 0;
}

// Draws the background into the device context that the sender passes in wParam, without
// BeginPaint or the offscreen buffer.
void CGUIMessageWindow::PrintClient(CGUIMessage& record)
{
    IGUIDrawableElement* background = GetBackgroundDrawable();
    if (background == nullptr)
    {
        record.DefaultProcessing();
        return;
    }
    CGUIWindowDC context(reinterpret_cast<HDC>(record.wParam));
    context.SetIntegerPens(m_integerPens);
    SGUIRect area = context.GetClipRect();
    // An empty clip rectangle is taken as no limit, and the whole client area is drawn.
    if (area.IsEmpty())
    {
        const SGUISize client = GetClientSize();
        area = SGUIRect{0, 0, client.width, client.height};
    }
    background->Draw(context, &area);
    record.result = 0;
}

// Leaves m_buffer matching the client size and the chosen type, or null. A null buffer is a normal
// outcome, and Paint then draws directly to the window.
void CGUIMessageWindow::PrepareBuffer(const SGUISize& clientSize, const IGUIDrawContext& reference)
{
    if (m_buffer != nullptr &&
        (m_buffer->GetSize() != clientSize || (m_offscreenType == 1 && m_bufferIsSection) ||
         (m_offscreenType == 2 && !m_bufferIsSection)))
    {
        m_buffer.reset();
    }
    // Either the existing buffer still fits, or the client area is empty, as in a minimized
    // window, and no bitmap can be made for it.
    if (m_buffer != nullptr || clientSize.width <= 0 || clientSize.height <= 0)
    {
        return;
    }
    if (m_offscreenType == 1)
    {
        m_buffer = std::make_unique<CGUICompatibleBitmap>(&reference, clientSize);
        m_bufferIsSection = false;
    }
    else
    {
        // The drawing core's DIB section: its rows run bottom-up, as the direct pixel paths expect.
        m_buffer = std::make_unique<CGUIDIBSection>(clientSize, 32);
        m_bufferIsSection = true;
    }
    if (m_buffer->GetHandle() == nullptr)
    {
        m_buffer.reset();
    }
    // A new bitmap holds no picture yet, so the next paint must draw into it before copying.
    m_bufferDirty = true;
}

void CGUIMessageWindow::Paint(CGUIMessage& record)
{
    // Default processing serves windows without a background drawable. A transparent child is the
    // exception: it still has to show what lies beneath it.
    if (GetBackgroundDrawable() == nullptr && !(IsChild() && IsTransparent()))
    {
        record.DefaultProcessing();
        return;
    }
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint run even when nothing is drawn, because they validate the update
    // region; otherwise Windows would keep sending WM_PAINT.
    HDC hdc = ::BeginPaint(m_handle, &paint);
    const SGUIRect paintRect = FromRECT(paint.rcPaint);
    if (hdc != nullptr && !paintRect.IsEmpty())
    {
        CGUIWindowDC paintContext(hdc, m_handle);
        paintContext.SetIntegerPens(m_integerPens);
        RECT clientRect{};
        ::GetClientRect(m_handle, &clientRect);
        const SGUISize client{clientRect.right, clientRect.bottom};
        IGUIDrawContext* target = &paintContext;
        std::unique_ptr<IGUIDrawContext> bufferContext;
        if (m_offscreenType != 0)
        {
            PrepareBuffer(client, paintContext);
            if (m_buffer != nullptr)
            {
                bufferContext.reset(m_buffer->CreateDrawContext(&paintContext));
                target = bufferContext.get();
            }
        }
        // With a clean buffer drawing is skipped and the paint is only the copy below.
        if (bufferContext == nullptr || m_bufferDirty)
        {
            PaintWindow(this, *target, paintRect);
            // Only a paint that covers the whole client area makes the buffer clean. In a 200 by
            // 100 client, a paint of the upper 200 by 50 leaves the flag set, since the lower half
            // may still hold old pixels.
            if (paintRect.x <= 0 && paintRect.y <= 0 && paintRect.x + paintRect.width >= client.width &&
                paintRect.y + paintRect.height >= client.height)
            {
                m_bufferDirty = false;
            }
        }
        if (bufferContext != nullptr)
        {
            const SGUIPoint corner{paintRect.x, paintRect.y};
            paintContext.BlitFrom(*bufferContext, corner, corner,
                                  SGUISize{paintRect.width, paintRect.height});
        }
    }
    ::EndPaint(m_handle, &paint);
    record.result = 0;
}

namespace
{
/** Calls `visit(child, childRect, overlap)` for the shown children of `parent` that meet `rect` (parent
 * coordinates, as are both rectangles), from the bottom of the z-order up to, but not including, `stop`
 * (null: all of them). */
template <typename Visit>
void ForChildrenFromBottom(IGUIWindow* parent, const SGUIRect& rect, HWND stop, Visit visit)
{
    HWND first = ::GetWindow(parent->GetHandle(), GW_CHILD);
    // GW_HWNDLAST is the lowest sibling and GW_HWNDPREV steps upward, so higher windows are
    // visited later and drawn over lower ones.
    for (HWND child = first != nullptr ? ::GetWindow(first, GW_HWNDLAST) : nullptr;
         child != nullptr && child != stop; child = ::GetWindow(child, GW_HWNDPREV))
    {
        IGUIWindow* below = CGUIWindow::FromHandle(child);
        // Skips hidden children and native ones that have no toolkit object, as there is nothing
        // to draw them with.
        if (below == nullptr || !below->IsShown())
        {
            continue;
        }
        const SGUIRect childRect = WindowRectInParent(below);
        const SGUIRect overlap = IntersectRects(rect, childRect);
        if (!overlap.IsEmpty())
        {
            // The overlap is passed in the child's own coordinates: with a child at (50, 20) of
            // 100 by 100 and a rect at (60, 30) of 200 by 200, it is (10, 10) with 90 by 90.
            visit(below, childRect,
                  SGUIRect{overlap.x - childRect.x, overlap.y - childRect.y, overlap.width, overlap.height});
        }
    }
}

/** Paints the shown children of `parent` that meet `rect` (parent coordinates), bottom up to `stop`. */
void PaintChildren(IGUIWindow* parent, IGUIDrawContext& context, const SGUIRect& rect, HWND stop)
{
    ForChildrenFromBottom(parent, rect, stop,
                          [&context](IGUIWindow* below, const SGUIRect& childRect, const SGUIRect& inChild)
                          {
                              // Moves the origin so that the child draws from its own (0, 0); the
                              // opposite offset afterwards returns it for the next sibling.
                              context.OffsetOrigin(SGUIPoint{childRect.x, childRect.y});
                              PaintTree(below, context, inChild);
                              context.OffsetOrigin(SGUIPoint{-childRect.x, -childRect.y});
                          });
}

/** Paints the parent of a transparent child and the siblings below it in `rect` (child coordinates). */
void PaintBeneath(IGUIWindow* window, IGUIWindow* parent, IGUIDrawContext& context, const SGUIRect& rect)
{
    const SGUIPoint position = window->GetPosition();
    int32_t saved = 0;
    context.SaveState(saved);
    // Shifts the parent's coordinates onto the child's: for a child at (30, 10), the parent's
    // point (30, 10) lands on the child's (0, 0).
    context.OffsetOrigin(SGUIPoint{-position.x, -position.y});
    const SGUIRect inParent{rect.x + position.x, rect.y + position.y, rect.width, rect.height};
    // If the parent is a transparent child too, PaintWindow goes on to its parent, so a stack of
    // see-through windows is drawn from the bottom.
    PaintWindow(parent, context, inParent);
    PaintChildren(parent, context, inParent, window->GetHandle());
    context.RestoreState(saved);
}

using SBeneathEntry = CGUIMessageWindow::SBeneathEntry;

// Records what can change a window's painted look: content version, place and opacity. The version
// is a parameter because ListBeneath passes 0 for the transparent window itself.
SBeneathEntry MakeEntry(IGUIWindow* window, uint64_t version)
{
    SBeneathEntry entry;
    entry.window = window;
    entry.version = version;
    entry.place = WindowRectInParent(window);
    entry.opacity = window->GetOpacity()->GetOpacity();
    return entry;
}

// These walk the windows exactly as PaintWindow, PaintChildren and PaintTree paint them, listing each
// window that a paint draws in the order it draws them.
void ListPainted(IGUIWindow* window, const SGUIRect& rect, std::vector<SBeneathEntry>& list);

void ListChildren(IGUIWindow* parent, const SGUIRect& rect, HWND stop, std::vector<SBeneathEntry>& list)
{
    ForChildrenFromBottom(parent, rect, stop,
                          [&list](IGUIWindow* below, const SGUIRect&, const SGUIRect& inChild)
                          {
                              // Each child is listed before its own children, the order in which
                              // PaintTree draws them.
                              list.push_back(MakeEntry(below, below->GetContentVersion()));
                              ListChildren(below, inChild, nullptr, list);
                          });
}

/** What PaintBeneath paints for `window` in `rect`, after the window's own place. */
void ListBeneath(IGUIWindow* window, IGUIWindow* parent, const SGUIRect& rect,
                 std::vector<SBeneathEntry>& list)
{
    // With a fixed version of 0, new content in the window itself leaves the kept picture valid,
    // while moving or resizing it alters the entry and discards the picture.
    list.push_back(MakeEntry(window, 0));
    const SGUIPoint position = window->GetPosition();
    const SGUIRect inParent{rect.x + position.x, rect.y + position.y, rect.width, rect.height};
    ListPainted(parent, inParent, list);
    ListChildren(parent, inParent, window->GetHandle(), list);
}

// Mirrors PaintWindow. The recursion through ListBeneath climbs until it meets a window that is
// opaque or has no parent.
void ListPainted(IGUIWindow* window, const SGUIRect& rect, std::vector<SBeneathEntry>& list)
{
    IGUIWindow* parent = window->IsChild() ? window->GetParent() : nullptr;
    if (window->IsTransparent() && parent != nullptr)
    {
        ListBeneath(window, parent, rect, list);
    }
    list.push_back(MakeEntry(window, window->GetContentVersion()));
}
} // namespace

// Draws what lies beneath from a kept picture and returns true, or returns false and leaves the
// drawing to PaintBeneath in the caller. With nothing changing, the first paint stores the list
// and returns false, the second paints the picture and copies it, and the third only copies.
bool CGUIMessageWindow::DrawKeptBeneath(IGUIDrawContext& context, const SGUIRect& rect)
{
    IGUIWindow* parent = IsChild() ? GetParent() : nullptr;
    const SGUISize client = GetClientSize();
    // The picture covers exactly the client area, so a rect that reaches outside could not be
    // filled from it.
    if (parent == nullptr || client.width <= 0 || client.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > client.width || rect.y + rect.height > client.height)
    {
        return false;
    }
    const SGUIRect whole{0, 0, client.width, client.height};
    m_beneathScratch.clear();
    // Lists the whole client area even for a small rect, because the picture is reused later for
    // other parts of it.
    ListBeneath(this, parent, whole, m_beneathScratch);
    const auto* drawContext = dynamic_cast<const CGUIDrawContext*>(&context);
    // The pen mode affects the drawn pixels, so a picture made in one mode is not used for
    // another. A context of a different type counts as OnePixel.
    const EIntegerPens pens = drawContext != nullptr ? drawContext->GetIntegerPens() : EIntegerPens::OnePixel;
    if (m_beneathScratch != m_beneathWindows || pens != m_beneathPens)
    {
        // Something beneath changed since the last paint. A window over others that change every frame
        // (curves stacked on one graph) would paint a picture each time and copy it as well: a picture is
        // only painted once what lies beneath held still from one paint to the next.
        m_beneathWindows.swap(m_beneathScratch);
        m_beneathPens = pens;
        m_beneath.reset();
        return false;
    }
    if (m_beneath == nullptr || m_beneath->GetSize() != client)
    {
        m_beneath = std::make_unique<CGUIDIBSection>(client, 32);
        // If the bitmap cannot be made, the caller paints directly and the next paint tries again.
        if (m_beneath->GetHandle() == nullptr)
        {
            m_beneath.reset();
            return false;
        }
        std::unique_ptr<IGUIDrawContext> picture(m_beneath->CreateDrawContext(&context));
        PaintBeneath(this, parent, *picture, whole);
        ++m_beneathPaints;
    }
    std::unique_ptr<IGUIDrawContext> picture(m_beneath->CreateDrawContext(&context));
    const SGUIPoint corner{rect.x, rect.y};
    context.BlitFrom(*picture, corner, corner, SGUISize{rect.width, rect.height});
    return true;
}

// Paints one window without its children, but with what shows through it. Paint uses it for the
// window itself and PaintBeneath for the parent.
void PaintWindow(IGUIWindow* window, IGUIDrawContext& context, const SGUIRect& rect)
{
    IGUIWindow* parent = window->IsChild() ? window->GetParent() : nullptr;
    if (window->IsTransparent() && parent != nullptr)
    {
        // Only a CGUIMessageWindow can keep a picture; other window objects have what lies beneath
        // painted each time.
        auto* own = dynamic_cast<CGUIMessageWindow*>(window);
        if (own == nullptr || !own->DrawKeptBeneath(context, rect))
        {
            PaintBeneath(window, parent, context, rect);
        }
    }
    window->GetDrawable()->Draw(context, &rect);
}

// Paints a window and its shown descendants. Unlike PaintWindow it does not draw what lies
// beneath, since the walk from the bottom up has already put that into the same context.
void PaintTree(IGUIWindow* window, IGUIDrawContext& context, const SGUIRect& rect)
{
    window->GetDrawable()->Draw(context, &rect);
    PaintChildren(window, context, rect, nullptr);
}

// Handles the thread's messages until this window is detached, and returns false if waiting
// failed. The owner is read at the start because it cannot be asked for once the handle is gone.
bool CGUIMessageWindow::RunModalLoop(bool disableOwner)
{
    GUI_THREAD_ONLY();
    HWND owner = m_handle != nullptr ? ::GetWindow(m_handle, GW_OWNER) : nullptr;
    bool disabled = false;
    bool ownerWasEnabled = false;
    if (disableOwner && owner != nullptr)
    {
        // Remembers the earlier state so that an owner that was already disabled, by an outer
        // modal loop for example, stays disabled afterwards.
        ownerWasEnabled = ::IsWindowEnabled(owner) == TRUE;
        ::EnableWindow(owner, FALSE);
        disabled = true;
    }
    bool waited = true;
    while (m_handle != nullptr)
    {
        MSG msg{};
        // m_handle is tested before every message, since the one just dispatched may have closed
        // the window; the rest of the queue is then left to the outer loop.
        while (m_handle != nullptr && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (::TranslateAcceleratorA(m_handle, nullptr, &msg) == 0)
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        // Without this check WaitMessage would block until some further message arrived, although
        // the window is already gone.
        if (m_handle == nullptr)
        {
            break;
        }
        // A failed wait (nothing will ever arrive) ends the loop rather than spinning on it.
        if (!::WaitMessage())
        {
            waited = false;
            break;
        }
    }
    // The owner may have been destroyed while the loop ran. It is enabled before SetFocus because
    // a disabled window cannot take the focus.
    if (disabled && ::IsWindow(owner))
    {
        ::EnableWindow(owner, ownerWasEnabled ? TRUE : FALSE);
        ::SetFocus(owner);
    }
    return waited;
}
