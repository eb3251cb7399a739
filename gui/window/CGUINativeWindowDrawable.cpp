/*
 * Prints a native window into a drawing context, directly when it is opaque and through a capture
 * bitmap when it is not. The opacity object is shared with the window: Draw reads it at each
 * paint, and its change notifier decides when the capture is freed. Hit tests are answered by the
 * native window itself.
 */
#include "gui/window/CGUINativeWindowDrawable.h"

#include "core/TMemberCallback.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/window/CWindowOpacity.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUser.h"

namespace
{
// PRF_CHILDREN is left out, so child windows are not printed along with their parent.
constexpr LPARAM kPrintFlags = PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND;
} // namespace

CGUINativeWindowDrawable::CGUINativeWindowDrawable(IGUIWindow* window, CWindowOpacity* opacity)
    : m_window(window), m_opacity(opacity)
{
    m_opacityListener =
        BindMemberCallback(this, m_opacity->GetChangeNotifier(), &CGUINativeWindowDrawable::OnOpacityChanged);
}

CGUINativeWindowDrawable::~CGUINativeWindowDrawable()
{
    // The notifier would otherwise call into a destroyed object; the opacity object must therefore
    // outlive this one.
    m_opacity->GetChangeNotifier()->RemoveListener(m_opacityListener, true);
}

void CGUINativeWindowDrawable::OnOpacityChanged()
{
    if (m_opacity->GetOpacity() == 1.0f)
    {
        m_capture.reset();
    }
}

void CGUINativeWindowDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    if (!m_window->IsShown())
    {
        return;
    }
    const SGUISize size = m_window->GetSize();
    const SGUIRect area = rect != nullptr ? *rect : SGUIRect{0, 0, size.width, size.height};
    int32_t saved = 0;
    context.SaveState(saved);
    context.IntersectClipRect(area);
    // Rounds to the nearest step: 0.5 gives 128. An opacity of 0.999 gives 255 and prints
    // directly, though the capture is kept because it is not exactly 1.
    const int alpha = static_cast<int>(m_opacity->GetOpacity() * 255.0f + 0.5f);
    if (alpha >= 255)
    {
        ::SendMessageA(m_window->GetHandle(), WM_PRINT, reinterpret_cast<WPARAM>(context.GetHDC()),
                       kPrintFlags);
    }
    else if (size.width > 0 && size.height > 0)
    {
        DrawBlended(context, size, static_cast<uint8_t>(alpha < 0 ? 0 : alpha));
    }
    context.RestoreState(saved);
}

void CGUINativeWindowDrawable::DrawBlended(IGUIDrawContext& context, const SGUISize& size, uint8_t alpha)
{
    // The capture must match the window pixel for pixel, so a resize discards it.
    if (m_capture != nullptr && m_capture->GetSize() != size)
    {
        m_capture.reset();
    }
    if (m_capture == nullptr)
    {
        m_capture = std::make_unique<CGUIDIBSection>(size, 32);
    }
    // Without memory for the bitmap the window is left out of this paint.
    if (m_capture->GetBits() == nullptr)
    {
        return;
    }
    std::unique_ptr<IGUIDrawContext> capture(m_capture->CreateDrawContext(&context));
    // What lies below, as painted so far: the parts the window does not cover come back unchanged.
    capture->BlitFrom(context, SGUIPoint{0, 0}, SGUIPoint{0, 0}, size);
    ::SendMessageA(m_window->GetHandle(), WM_PRINT, reinterpret_cast<WPARAM>(capture->GetHDC()), kPrintFlags);
    // Drawing leaves the alpha bytes undefined; the capture is opaque, so that the blend weighs every pixel
    // by the opacity alone.
    auto* pixels = static_cast<uint32_t*>(m_capture->GetBits());
    // Rows of 32-bit pixels have no padding, so one run covers the bitmap.
    const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    for (size_t i = 0; i < count; ++i)
    {
        pixels[i] |= 0xFF000000u;
    }
    context.AlphaBlendFrom(*capture, SGUIPoint{0, 0}, SGUIPoint{0, 0}, size, alpha);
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
    // WM_NCHITTEST takes screen coordinates packed as 16-bit words; the casts keep the low bits of
    // negative ones.
    LRESULT hit = ::SendMessageA(handle, WM_NCHITTEST, 0,
                                 MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    return hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR;
}
