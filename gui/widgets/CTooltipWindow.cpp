/*
 * Drives a native tooltip control for one tool window. AttachToWindow makes the control, sends it
 * the look, delays and text stored so far, and then listens to the tool's messages, which
 * OnToolMessage turns into relayed mouse moves and activation changes. The setters store their
 * value first and send it only if a control exists, so they work before attaching and carry over
 * to a later control. Destruction of the tool, deletion of its object and destruction of the
 * control all lead to ReleaseTool.
 */
#include "gui/widgets/CTooltipWindow.h"

#include "gui/window/CGUIMessage.h"
#include "gui/window/CGUIWindow.h"
#include "platform/CommCtrl.h"
#include "platform/WinGdi.h"

namespace
{
/** Wide enough never to wrap a line: only the text's own line breaks make lines. */
constexpr LPARAM kMaxTipWidth = 4096;
} // namespace

CTooltipWindow::CTooltipWindow(int32_t style)
    : m_text(""), m_style(style), m_windowHandler(*this, CGUIMessageWindow::GetWindowHandler())
{
    // This stock font is not sent to the control; only SetFont sets m_customFont.
    m_font.Attach(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

CTooltipWindow::~CTooltipWindow()
{
    ReleaseTool();
}

bool CTooltipWindow::AttachToWindow(IGUIWindow* tool)
{
    // The old tool goes before its control, so the destroy handler finds nothing left to release.
    ReleaseTool();
    if (GetHandle() != nullptr)
    {
        ::DestroyWindow(GetHandle());
    }
    SetVisible(false);
    if (tool == nullptr || tool->GetHandle() == nullptr)
    {
        return false;
    }
    ::InitCommonControls();
    // TTS_ALWAYSTIP shows the tip even while the tool's top-level window is inactive, and
    // TTS_NOPREFIX keeps ampersands in the text.
    const DWORD style =
        TTS_ALWAYSTIP | TTS_NOPREFIX | (m_style == kBalloonStyle ? TTS_BALLOON : static_cast<DWORD>(0));
    if (!CreateControlWindow(style, 0, TOOLTIPS_CLASSA, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, tool))
    {
        return false;
    }
    SendLookAndTiming();
    if (m_customFont)
    {
        ::SendMessageA(GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetHandle()), TRUE);
    }
    // Must be set before the SetText call below, which sends nothing without a tool handle.
    m_toolHandle = tool->GetHandle();
    TOOLINFOA info{};
    info.cbSize = sizeof(TOOLINFOA);
    // TTF_IDISHWND makes uId a window handle, so the whole window is the tool. TTF_TRANSPARENT has
    // mouse messages over the tip forwarded to the parent window.
    info.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
    info.hwnd = m_toolHandle;
    info.uId = reinterpret_cast<UINT_PTR>(m_toolHandle);
    info.lpszText = const_cast<LPSTR>("No text");
    ::SendMessageA(GetHandle(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    // Replaces the placeholder text of the tool just added with the stored one.
    SetText(m_text.GetText());
    ::SendMessageA(GetHandle(), TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);

    m_tool = tool;
    m_relay = new CRelay(*this);
    m_tool->GetMessageListeners().Add(m_relay);
    m_tool->GetDestroyNotifier()->AddListener(&m_toolDestroyedCallback);
    // The delete notifier is reached through CGUIWindow, so another kind of IGUIWindow is followed
    // by its destroy notifier alone.
    m_toolObject = dynamic_cast<CGUIWindow*>(tool);
    if (m_toolObject != nullptr)
    {
        m_toolObject->GetDeleteNotifier()->AddListener(&m_toolDeletedCallback);
    }
    return true;
}

// May be called repeatedly: the paths that destroy the control can come back here through the
// window handler, and a null m_tool ends the second call.
void CTooltipWindow::ReleaseTool()
{
    if (m_tool == nullptr)
    {
        return;
    }
    m_tool->GetMessageListeners().Remove(m_relay, true);
    // The listener set owns the relay, so the pointer is dropped here and not deleted.
    m_relay = nullptr;
    m_tool->GetDestroyNotifier()->RemoveListener(&m_toolDestroyedCallback);
    if (m_toolObject != nullptr)
    {
        m_toolObject->GetDeleteNotifier()->RemoveListener(&m_toolDeletedCallback);
    }
    m_tool = nullptr;
    m_toolObject = nullptr;
}

void CTooltipWindow::OnToolDestroyed()
{
    // The control is owned by the tool's top-level window, not the tool, so it would outlive it.
    if (GetHandle() != nullptr)
    {
        ::DestroyWindow(GetHandle());
    }
    // Still needed when there was no control whose destruction could release the tool.
    ReleaseTool();
}

void CTooltipWindow::OnToolDeleted()
{
    // Comes first, unlike in OnToolDestroyed, so the tool object is no longer referred to when the
    // control is destroyed.
    ReleaseTool();
    if (GetHandle() != nullptr)
    {
        ::DestroyWindow(GetHandle());
    }
}

void CTooltipWindow::CWindowHandler::OnDestroy(CGUIMessage& message)
{
    // Releases before forwarding, so no tool message is relayed while the rest of the destruction
    // is handled.
    m_tooltip.ReleaseTool();
    CGUIWindowHandlerForwarder::OnDestroy(message);
}

void CTooltipWindow::SetText(const char* text)
{
    // Null is stored as an empty text. The copy is kept even without a control, and AttachToWindow
    // sends it later.
    m_text.Assign(text != nullptr ? text : "");
    if (GetHandle() == nullptr || m_toolHandle == nullptr)
    {
        return;
    }
    TOOLINFOA info{};
    info.cbSize = sizeof(TOOLINFOA);
    // The control finds the tool by hwnd and uId together, so both must equal those given when it
    // was added.
    info.hwnd = m_toolHandle;
    info.uId = reinterpret_cast<UINT_PTR>(m_toolHandle);
    info.lpszText = const_cast<LPSTR>(m_text.GetText());
    ::SendMessageA(GetHandle(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

CFont& CTooltipWindow::GetFont()
{
    HFONT current = GetHandle() != nullptr
                        ? reinterpret_cast<HFONT>(::SendMessageA(GetHandle(), WM_GETFONT, 0, 0))
                        : nullptr;
    // Copies the description only if the control shows another font than m_font. m_customFont
    // stays as it is, so merely asking for the font does not send it to later controls.
    if (current != nullptr && current != m_font.GetHandle())
    {
        // The description only: the control's font stays the control's.
        LOGFONTA logFont{};
        if (::GetObjectA(current, sizeof(logFont), &logFont) == sizeof(logFont))
        {
            m_font.SetLogFont(logFont);
        }
    }
    return m_font;
}

void CTooltipWindow::SetFont(const IFont& font)
{
    // WM_SETFONT does not hand over ownership, so the copy lives in a member as long as the
    // control may use it.
    m_font.CopyFrom(font);
    m_customFont = true;
    if (GetHandle() != nullptr)
    {
        ::SendMessageA(GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetHandle()), TRUE);
    }
}

void CTooltipWindow::SetTipColors(COLORREF background, COLORREF text)
{
    m_customColors = true;
    m_backgroundColor = background;
    m_textColor = text;
    if (GetHandle() != nullptr)
    {
        SendLookAndTiming();
    }
}

void CTooltipWindow::SetDelayTime(WPARAM which, int32_t ms)
{
    // Also guards the index: m_delays is used at 1 to 3, and TTDT_AUTOMATIC (0) is refused.
    if (which < TTDT_RESHOW || which > TTDT_INITIAL)
    {
        return;
    }
    // Stored unmasked, so -1 stays recognisable as the default; 70000 is kept whole but sent as
    // 4464.
    m_delays[which] = ms;
    if (GetHandle() != nullptr)
    {
        ::SendMessageA(GetHandle(), TTM_SETDELAYTIME, which, MAKELPARAM(static_cast<WORD>(ms & 0xFFFF), 0));
    }
}

void CTooltipWindow::SendLookAndTiming()
{
    if (m_customColors)
    {
        ::SendMessageA(GetHandle(), TTM_SETTIPBKCOLOR, m_backgroundColor, 0);
        ::SendMessageA(GetHandle(), TTM_SETTIPTEXTCOLOR, m_textColor, 0);
    }
    for (WPARAM which : {TTDT_INITIAL, TTDT_RESHOW, TTDT_AUTOPOP})
    {
        // A new control already has its default delays, so unset ones are skipped.
        if (m_delays[which] != -1)
        {
            ::SendMessageA(GetHandle(), TTM_SETDELAYTIME, which,
                           MAKELPARAM(static_cast<WORD>(m_delays[which] & 0xFFFF), 0));
        }
    }
}

void CTooltipWindow::RelayMouseMove()
{
    // Made up from the window and message alone; the tool is the whole window, so no position is
    // needed to identify it.
    MSG relayed{};
    relayed.hwnd = m_toolHandle;
    relayed.message = WM_MOUSEMOVE;
    ::SendMessageA(GetHandle(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void CTooltipWindow::Activate(bool active)
{
    ::SendMessageA(GetHandle(), TTM_ACTIVATE, active ? TRUE : FALSE, 0);
}

void CTooltipWindow::OnToolMessage(CGUIMessage& message)
{
    if (GetHandle() == nullptr)
    {
        return;
    }
    switch (message.message)
    {
    case WM_MOUSEMOVE:
        RelayMouseMove();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (m_showOnClick)
        {
            // Activation comes first, because an inactive control shows no tip for the relayed
            // move.
            Activate(true);
            RelayMouseMove();
        }
        else
        {
            // Deactivating hides a shown tip and keeps moves during the press from bringing it
            // back.
            Activate(false);
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // Only permits tips again; a following mouse move has to start one.
        Activate(true);
        break;
    case WM_MOUSELEAVE:
        // Switching off hides the tip, and switching on at once leaves the control ready for the
        // pointer's return.
        Activate(false);
        Activate(true);
        break;
    default:
        break;
    }
}
