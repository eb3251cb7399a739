/*
 * Computes window rectangles and positions, and finds the toolkit object or top-level window
 * behind a native handle. The functions keep no state: window positions, styles and sibling order
 * are read at each call. GetAttachedWindow is the step from handle to object that
 * InvalidateTransparentSiblings relies on.
 */
#include "gui/window/GUIWindowHelpers.h"

#include "gui/window/IGUIWindow.h"
#include "platform/WinUser.h"

#include <algorithm>

SGUIRect IntersectRects(const SGUIRect& a, const SGUIRect& b)
{
    SGUIRect result;
    result.x = std::max(a.x, b.x);
    result.y = std::max(a.y, b.y);
    // The clamp handles disjoint input: spans 0 to 10 and 20 to 25 give x = 20 and 10 - 20 = -10,
    // which becomes width 0.
    result.width = std::max(0, std::min(a.x + a.width, b.x + b.width) - result.x);
    result.height = std::max(0, std::min(a.y + a.height, b.y + b.height) - result.y);
    return result;
}

void ScreenToClientPoint(IGUIWindow* window, SGUIPoint& point)
{
    POINT native{point.x, point.y};
    ::ScreenToClient(window->GetHandle(), &native);
    point = SGUIPoint{native.x, native.y};
}

void CenterWindow(IGUIWindow* window)
{
    SGUISize size = window->GetSize();
    IGUIWindow* owner = window->GetOwner();
    int32_t x = 0;
    int32_t y = 0;
    if (owner != nullptr)
    {
        SGUIPoint ownerPosition = owner->GetScreenPosition();
        SGUISize ownerSize = owner->GetSize();
        x = ownerPosition.x + (ownerSize.width - size.width) / 2;
        y = ownerPosition.y + (ownerSize.height - size.height) / 2;
    }
    else
    {
        x = (::GetSystemMetrics(SM_CXSCREEN) - size.width) / 2;
        y = (::GetSystemMetrics(SM_CYSCREEN) - size.height) / 2;
    }
    // A window larger than its owner can land left of or above the screen origin: owner x 50 and
    // width 100 with window width 300 give 50 - 100 = -50, moved to 0.
    window->SetPosition(SGUIPoint{std::max(0, x), std::max(0, y)});
}

HWND GetTopLevelHandle(IGUIWindow* window)
{
    HWND handle = window != nullptr ? window->GetHandle() : nullptr;
    // The style is tested before each step up because GetParent returns the owner for a popup
    // window; without the test the walk would go past the top-level window.
    while (handle != nullptr && (::GetWindowLongA(handle, GWL_STYLE) & WS_CHILD) != 0)
    {
        handle = ::GetParent(handle);
    }
    return handle;
}

IGUIWindow* GetAttachedWindow(HWND handle)
{
    if (handle == nullptr || !::IsWindow(handle))
    {
        return nullptr;
    }
    return static_cast<IGUIWindow*>(::GetPropA(handle, kGUIWindowPropertyName));
}

void InvalidateTransparentSiblings(const SGUIRect& rect, IGUIWindow* window)
{
    HWND handle = window->GetHandle();
    if (handle == nullptr)
    {
        return;
    }
    SGUIPoint screen = window->GetScreenPosition();
    RECT screenRect{rect.x + screen.x, rect.y + screen.y, rect.x + screen.x + rect.width,
                    rect.y + screen.y + rect.height};
    // GW_HWNDPREV steps towards the top of the z-order, so only siblings above the window are
    // visited.
    for (HWND sibling = ::GetWindow(handle, GW_HWNDPREV); sibling != nullptr;
         sibling = ::GetWindow(sibling, GW_HWNDPREV))
    {
        if (!::IsWindowVisible(sibling) || !::IsWindow(sibling))
        {
            continue;
        }
        IGUIWindow* object = GetAttachedWindow(sibling);
        if (object == nullptr)
        {
            continue;
        }
        RECT siblingRect{};
        ::GetWindowRect(sibling, &siblingRect);
        RECT overlap{};
        if (!::IntersectRect(&overlap, &siblingRect, &screenRect) || !object->IsTransparent())
        {
            continue;
        }
        // The overlap is in screen coordinates and has to be made relative to the sibling: left
        // 150 with an origin of 120 becomes 30.
        SGUIPoint origin = object->GetScreenPosition();
        object->InvalidateTree(SGUIRect{overlap.left - origin.x, overlap.top - origin.y,
                                        overlap.right - overlap.left, overlap.bottom - overlap.top},
                               false);
    }
}
