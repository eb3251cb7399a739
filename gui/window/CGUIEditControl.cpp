#include "gui/window/CGUIEditControl.h"

#include "core/CStringProperty.h"
#include "gui/window/CGUIEvents.h"
#include "platform/CommCtrl.h"
#include "platform/WinGdi.h"

#include <memory>
#include <string>

CGUIEditControl::CGUIEditControl(IStringValue& value, IStringValueSetter& setter)
    : m_value(value), m_setter(setter)
{
    std::unique_ptr<CGUICursor> beam(CGUICursor::LoadSystem(IDC_IBEAM));
    SetCursor(beam.get());
    m_value.GetChangeNotifier()->AddListener(&m_valueCallback);
}

CGUIEditControl::CGUIEditControl(CStringProperty& value) : CGUIEditControl(value, value) {}

CGUIEditControl::~CGUIEditControl()
{
    m_value.GetChangeNotifier()->RemoveListener(&m_valueCallback);
}

bool CGUIEditControl::Create(IGUIWindow* parent)
{
    ::InitCommonControls();
    if (!CreateControlWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, "Edit",
                             "", 75, 23, parent))
    {
        return false;
    }
    ::SendMessageA(GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    SetTabStop(true);
    // The control is made empty; it shows the value at once rather than after the value's next change.
    Redraw();
    return true;
}

const char* CGUIEditControl::GetText()
{
    HWND handle = GetHandle();
    if (handle == nullptr)
    {
        return m_buffer.empty() ? "" : m_buffer.data();
    }
    const int32_t length = static_cast<int32_t>(::SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
    if (length != m_length || m_buffer.empty())
    {
        m_buffer.assign(static_cast<size_t>(length) + 1, '\0');
        m_length = length;
    }
    ::SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                   reinterpret_cast<LPARAM>(m_buffer.data()));
    return m_buffer.data();
}

void CGUIEditControl::Redraw()
{
    CGUIMessageWindow::Redraw();
    if (m_updating || GetHandle() == nullptr)
    {
        return;
    }
    m_updating = true;
    ::SendMessageA(GetHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_value.GetValue()));
    m_updating = false;
}

void CGUIEditControl::Commit()
{
    // Copied: writing the value may put another text into the control, and so into the buffer.
    const std::string text = GetText();
    // An untouched text is not written back: a value shown rounded would otherwise be rounded by a mere
    // visit, and the commit on leaving after Enter would repeat the one Enter made.
    const char* current = m_value.GetValue();
    if (text == (current != nullptr ? current : ""))
    {
        return;
    }
    m_setter.SetValue(text.c_str());
}

LRESULT CGUIEditControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_KILLFOCUS:
        Commit();
        break;
    case WM_CHAR:
        if (wParam == VK_RETURN)
        {
            Commit();
            m_enterNotifier.Trigger();
            return 0;
        }
        if (wParam == VK_TAB)
        {
            return 0;
        }
        break;
    default:
        break;
    }
    return CGUIMessageWindow::OnMessage(message, wParam, lParam);
}

bool CGUIEditControl::CKeyboardHandler::WantsKey(CGUIKeyEvent& event)
{
    if (!event.IsCharacter())
    {
        switch (event.GetKey())
        {
        case VK_DELETE:
        case VK_HOME:
        case VK_END:
            return true;
        default:
            break;
        }
    }
    return CGUIDefaultKeyboardHandler::WantsKey(event);
}
