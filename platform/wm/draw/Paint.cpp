// Update regions and the paint cycle: InvalidateRect adds to a window's
// update region, the queue synthesizes WM_PAINT while the region is not
// empty, and BeginPaint hands out its bounding rectangle and validates it.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/Controls.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>

using namespace wm::detail;

namespace
{

RECT Bounds(const Window* window)
{
    RECT bounds{};
    for (const RECT& rect : window->update)
    {
        UnionRect(&bounds, &bounds, &rect);
    }
    RECT client = ClientRect(window);
    if (!IntersectRect(&bounds, &bounds, &client))
    {
        SetRectEmpty(&bounds);
    }
    return bounds;
}

/** Appends the parts of `from` outside `cut` (at most four bands). */
void Subtract(const RECT& from, const RECT& cut, std::vector<RECT>& out)
{
    RECT overlap;
    if (!IntersectRect(&overlap, &from, &cut))
    {
        out.push_back(from);
        return;
    }
    if (from.top < overlap.top)
    {
        out.push_back(RECT{from.left, from.top, from.right, overlap.top});
    }
    if (overlap.bottom < from.bottom)
    {
        out.push_back(RECT{from.left, overlap.bottom, from.right, from.bottom});
    }
    if (from.left < overlap.left)
    {
        out.push_back(RECT{from.left, overlap.top, overlap.left, overlap.bottom});
    }
    if (overlap.right < from.right)
    {
        out.push_back(RECT{overlap.right, overlap.top, from.right, overlap.bottom});
    }
}

} // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    InvalidateWindow(state, window, rect, erase != FALSE, false);
    WakeQueue(state);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    if (rect == nullptr)
    {
        window->update.clear();
        window->erase = false;
        window->frameDirty = false;
        return TRUE;
    }
    std::vector<RECT> remaining;
    for (const RECT& part : window->update)
    {
        Subtract(part, *rect, remaining);
    }
    window->update.swap(remaining);
    if (window->update.empty())
    {
        window->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    RECT bounds = Bounds(window);
    if (rect != nullptr)
    {
        *rect = bounds;
    }
    return IsRectEmpty(&bounds) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    bool paint = false;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return FALSE;
        }
        paint = (!window->update.empty() || window->frameDirty) && IsShownChain(state, window);
    }
    if (paint)
    {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

namespace
{

/** The root's buffer at the root's current client size, keeping what fits of the old pixels. */
std::shared_ptr<Bitmap> RootBuffer(Window* root)
{
    RECT client = ClientRect(root);
    const int width = client.right;
    const int height = client.bottom;
    std::shared_ptr<Bitmap>& buffer = root->buffer;
    if (buffer != nullptr && buffer->width == width && buffer->height == height)
    {
        return buffer;
    }
    std::shared_ptr<Bitmap> resized = MakeBitmap(width, height, 32, true, false);
    if (resized != nullptr && buffer != nullptr)
    {
        for (int y = 0; y < std::min(height, buffer->height); ++y)
        {
            std::copy_n(buffer->Row(y), static_cast<size_t>(std::min(width, buffer->width)) * 4,
                        resized->Row(y));
        }
    }
    buffer = resized;
    return buffer;
}

/**
 * What a window may draw, in its client coordinates: its client area inside
 * every ancestor's, less the siblings above it (and above each ancestor)
 * that WS_CLIPSIBLINGS asks to leave alone, less its children when it has
 * WS_CLIPCHILDREN. With `wholeWindow` the same for the whole window, in
 * coordinates of its top-left corner.
 */
std::vector<RECT> VisibleRegion(State& state, Window* window, bool wholeWindow = false)
{
    if (!IsShownChain(state, window))
    {
        return {};
    }
    const RECT screen = ScreenRect(state, window);
    std::vector<RECT> region{wholeWindow ? RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top}
                                         : ClientRect(window)};
    const POINT origin = wholeWindow ? POINT{screen.left, screen.top} : ClientOrigin(state, window);
    auto toWindow = [&](Window* other)
    {
        RECT rect = ScreenRect(state, other);
        OffsetRect(&rect, -origin.x, -origin.y);
        return rect;
    };
    if ((window->style & WS_CLIPCHILDREN) != 0)
    {
        for (HWND childHandle : window->children)
        {
            Window* child = Find(state, childHandle);
            if (child != nullptr && (child->style & WS_VISIBLE) != 0)
            {
                region = SubtractRect(region, toWindow(child));
            }
        }
    }
    for (Window* current = window; current != nullptr;)
    {
        Window* parent = Find(state, current->parent);
        if (parent == nullptr)
        {
            break;
        }
        region = IntersectList(region, toWindow(parent));
        if ((current->style & WS_CLIPSIBLINGS) != 0 && !region.empty())
        {
            // The siblings' rectangles are in the parent's client coordinates: one origin for all of them,
            // and only those that meet what is left of the region cut it.
            const POINT parentOrigin = ClientOrigin(state, parent);
            const POINT shift{parentOrigin.x - origin.x, parentOrigin.y - origin.y};
            RECT bounds = region.front();
            for (const RECT& part : region)
            {
                UnionRect(&bounds, &bounds, &part);
            }
            OffsetRect(&bounds, -shift.x, -shift.y);
            ForChildrenMeeting(state, parent, bounds, BucketIndex(BucketsOf(state, parent), current),
                               [&](size_t, RECT rect)
                               {
                                   OffsetRect(&rect, shift.x, shift.y);
                                   region = SubtractRect(region, rect);
                               });
        }
        current = parent;
    }
    return region;
}

/**
 * A DC of the window's client area (with `wholeWindow`, of the whole window)
 * in its root's buffer; the manager's lock is held.
 */
std::shared_ptr<DeviceContext> MakeWindowDC(State& state, Window* window, bool wholeWindow = false)
{
    auto dc = std::make_shared<DeviceContext>();
    dc->window = window->handle;
    dc->root = RootOf(state, window);
    Window* root = Find(state, dc->root);
    dc->windowSurface = RootBuffer(root);
    const RECT screen = ScreenRect(state, window);
    const POINT origin = wholeWindow ? POINT{screen.left, screen.top} : ClientOrigin(state, window);
    const POINT rootOrigin = ClientOrigin(state, root);
    dc->surfaceOffset = POINT{origin.x - rootOrigin.x, origin.y - rootOrigin.y};
    dc->visible = VisibleRegion(state, window, wholeWindow);
    return dc;
}

/** Gives back a window or screen DC and presents what was drawn through it. */
int Release(HDC hdc)
{
    HWND root = nullptr;
    RECT touched{};
    std::shared_ptr<Bitmap> surface;
    {
        GdiLock lock(GdiMutex());
        DeviceContext* dc = FindDC(hdc);
        if (dc == nullptr || dc->memory)
        {
            return 0;
        }
        root = dc->root;
        touched = dc->touched;
        surface = dc->windowSurface;
        RemoveObject(hdc);
    }
    if (root != nullptr && surface != nullptr && !IsRectEmpty(&touched))
    {
        Backend().Present(root, reinterpret_cast<const uint32_t*>(surface->bits), surface->width,
                          surface->height, touched);
    }
    return 1;
}

} // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (paint == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool frame = false;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return nullptr;
        }
        frame = window->frameDirty;
        window->frameDirty = false;
    }
    if (frame)
    {
        SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    }
    RECT paintRect{};
    bool erase = false;
    std::shared_ptr<DeviceContext> dc;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return nullptr;
        }
        erase = window->erase;
        dc = MakeWindowDC(state, window);
        // Painting reaches only the update region.
        std::vector<RECT> update;
        for (const RECT& rect : window->update)
        {
            update = SubtractRect(update, rect);
            update.push_back(rect);
        }
        dc->visible = IntersectLists(dc->visible, update);
        // As on Windows, the paint rectangle is the clip box: the part of the update region that can be
        // drawn. A window that siblings above it hide entirely (WS_CLIPSIBLINGS) gets an empty one, and the
        // window that hides it paints what lies below it.
        paintRect = BoundsOf(dc->visible);
        // The whole update region is validated, as on Windows.
        window->update.clear();
        window->erase = false;
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = CreateDC(std::move(dc));
    paint->rcPaint = paintRect;
    if (erase)
    {
        paint->fErase =
            SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (paint == nullptr)
    {
        return FALSE;
    }
    Release(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    std::shared_ptr<DeviceContext> dc;
    if (hwnd == nullptr)
    {
        dc = std::make_shared<DeviceContext>();
    }
    else
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return nullptr;
        }
        dc = MakeWindowDC(state, window);
    }
    return CreateDC(std::move(dc));
}

int ReleaseDC(HWND, HDC hdc)
{
    return Release(hdc);
}

HDC wm::detail::GetWholeWindowDC(HWND hwnd)
{
    std::shared_ptr<DeviceContext> dc;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return nullptr;
        }
        dc = MakeWindowDC(state, window, true);
    }
    return CreateDC(std::move(dc));
}

namespace
{

bool CopyPixels(const Bitmap& bitmap, int* width, int* height, std::vector<uint32_t>* pixels)
{
    if (!bitmap.HasPixels() || width == nullptr || height == nullptr || pixels == nullptr)
    {
        return false;
    }
    *width = bitmap.width;
    *height = bitmap.height;
    pixels->resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
    {
        for (int x = 0; x < bitmap.width; ++x)
        {
            (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x)] =
                bitmap.Read(x, y);
        }
    }
    return true;
}

} // namespace

namespace wm
{

bool ReadWindowPixels(HWND hwnd, int* width, int* height, std::vector<uint32_t>* pixels)
{
    std::shared_ptr<Bitmap> buffer;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return false;
        }
        buffer = Find(state, RootOf(state, window))->buffer;
    }
    GdiLock lock(GdiMutex());
    return buffer != nullptr && CopyPixels(*buffer, width, height, pixels);
}

bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels)
{
    GdiLock lock(GdiMutex());
    std::shared_ptr<Bitmap> found = FindTyped<Bitmap>(bitmap, OBJ_BITMAP);
    return found != nullptr && CopyPixels(*found, width, height, pixels);
}

} // namespace wm
