#include "gui/window/CGUINativeWindowDrawable.h"

#include "core/TMemberCallback.h"
#include "gui/window/CWindowOpacity.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUser.h"

CGUINativeWindowDrawable::CGUINativeWindowDrawable(IGUIWindow* window, CWindowOpacity* opacity)
    : m_window(window), m_opacity(opacity)
{
    m_opacityListener =
        BindMemberCallback(this, m_opacity->GetChangeNotifier(), &CGUINativeWindowDrawable::OnOpacityChanged);
}

CGUINativeWindowDrawable::~CGUINativeWindowDrawable()
{
    m_opacity->GetChangeNotifier()->RemoveListener(m_opacityListener, true);
    FreeCapture();
}

void CGUINativeWindowDrawable::OnOpacityChanged()
{
    if (m_opacity->GetOpacity() == 1.0f)
    {
        FreeCapture();
    }
}

void CGUINativeWindowDrawable::FreeCapture()
{
    if (m_capture != nullptr)
    {
        ::DeleteObject(m_capture);
        m_capture = nullptr;
    }
}

void CGUINativeWindowDrawable::Draw(HDC context, const SGUIRect* rect)
{
    if (!m_window->IsShown())
    {
        return;
    }
    SGUISize size = m_window->GetSize();
    SGUIRect area = rect != nullptr ? *rect : SGUIRect{0, 0, size.width, size.height};
    int saved = ::SaveDC(context);
    ::IntersectClipRect(context, area.x, area.y, area.x + area.width, area.y + area.height);
    int alpha = static_cast<int>(m_opacity->GetOpacity() * 255.0f + 0.5f);
    HWND handle = m_window->GetHandle();
    LPARAM flags = PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND;
    if (alpha >= 255)
    {
        ::SendMessageA(handle, WM_PRINT, reinterpret_cast<WPARAM>(context), flags);
    }
    else if (size.width > 0 && size.height > 0)
    {
        if (m_capture != nullptr && m_captureSize != size)
        {
            FreeCapture();
        }
        if (m_capture == nullptr)
        {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = size.width;
            info.bmiHeader.biHeight = -size.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            m_capture = ::CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            m_captureSize = size;
        }
        if (m_capture != nullptr)
        {
            HDC captureDC = ::CreateCompatibleDC(context);
            HGDIOBJ previous = ::SelectObject(captureDC, m_capture);
            RECT whole{0, 0, size.width, size.height};
            ::FillRect(captureDC, &whole, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::SendMessageA(handle, WM_PRINT, reinterpret_cast<WPARAM>(captureDC), flags);
            BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha < 0 ? 0 : alpha), 0};
            ::AlphaBlend(context, 0, 0, size.width, size.height, captureDC, 0, 0, size.width, size.height,
                         blend);
            ::SelectObject(captureDC, previous);
            ::DeleteDC(captureDC);
        }
    }
    ::RestoreDC(context, saved);
}

bool CGUINativeWindowDrawable::HitTest(const SGUIPoint& point)
{
    HWND handle = m_window->GetHandle();
    if (handle == nullptr)
    {
        return false;
    }
    POINT screen{point.x, point.y};
    ::ClientToScreen(handle, &screen);
    LRESULT hit = ::SendMessageA(handle, WM_NCHITTEST, 0,
                                 MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    return hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR;
}
