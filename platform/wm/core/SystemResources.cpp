// System colours and their brushes, and the cursors: the system ones by
// their IDC_ numbers and the process's current cursor.

#include "platform/WinUser.h"
#include "platform/wm/Immortal.h"
#include "platform/wm/detail/GdiState.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <atomic>
#include <iterator>

using namespace wm::detail;

namespace
{

/** The colours of a plain light Windows theme. */
constexpr COLORREF kSystemColours[] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0),       // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 120, 215),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // unused
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};
// Bounds the index checks below. The table is indexed directly by COLOR_ number, so the order of
// its entries matters and the unused one has to keep its place.
constexpr int kColourCount = static_cast<int>(std::size(kSystemColours));

// The resource numbers LoadCursorA accepts. A number's position here is also the position of its
// handle in the cursor array.
constexpr int kCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                              32644, 32645, 32646, 32648, 32649, 32650};
constexpr int kCursorCount = static_cast<int>(std::size(kCursorIds));

// Changed by SetCursor under the state lock, but read by GetCursor without it, hence atomic.
std::atomic<HCURSOR> s_cursor{nullptr};
// Counts every SetCursor call, including those that set the cursor already in place. Relaxed order
// is enough because no other data depends on it.
std::atomic<int> s_setCursorCalls{0};

} // namespace

// An index outside the table gives 0, which is also the value of black, so a caller cannot tell
// the two apart.
DWORD GetSysColor(int index)
{
    return index >= 0 && index < kColourCount ? kSystemColours[index] : 0;
}

// The first call creates a brush for each system colour, and later calls hand out the same
// handles. The static initialiser runs once even when several threads arrive together.
HBRUSH GetSysColorBrush(int index)
{
    static HBRUSH* brushes = []
    {
        auto* handles = new HBRUSH[kColourCount];
        for (int i = 0; i < kColourCount; ++i)
        {
            auto brush = std::make_shared<Brush>();
            brush->description = LOGBRUSH{BS_SOLID, kSystemColours[i], 0};
            brush->stock = true;
            handles[i] = static_cast<HBRUSH>(AddObject(std::move(brush)));
        }
        return wm::Immortal(handles);
    }();
    return index >= 0 && index < kColourCount ? brushes[index] : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    static HCURSOR* cursors = []
    {
        auto* handles = new HCURSOR[kCursorCount];
        for (int i = 0; i < kCursorCount; ++i)
        {
            auto cursor = std::make_shared<Cursor>();
            cursor->systemId = kCursorIds[i];
            cursor->stock = true;
            handles[i] = static_cast<HCURSOR>(AddObject(std::move(cursor)));
        }
        return wm::Immortal(handles);
    }();
    const auto value = reinterpret_cast<ULONG_PTR>(name);
    // Only predefined cursors can be loaded: no instance, and a name that is a small integer
    // instead of a string. IS_INTRESOURCE accepts values that fit in 16 bits, which includes null,
    // so null is tested separately.
    if (instance != nullptr || name == nullptr || !IS_INTRESOURCE(value))
    {
        return nullptr;
    }
    for (int i = 0; i < kCursorCount; ++i)
    {
        if (kCursorIds[i] == static_cast<int>(value))
        {
            return cursors[i];
        }
    }
    return nullptr;
}

// The state lock is held over both the exchange and the backend call, so the backend hears of
// changes in the order they happened.
HCURSOR SetCursor(HCURSOR cursor)
{
    State& state = GetState();
    Lock lock(state.mutex);
    s_setCursorCalls.fetch_add(1, std::memory_order_relaxed);
    HCURSOR previous = s_cursor.exchange(cursor);
    if (previous != cursor)
    {
        Backend().OnCursorChanged(cursor);
    }
    return previous;
}

HCURSOR GetCursor()
{
    return s_cursor.load();
}

namespace wm
{

int SetCursorCallCount()
{
    return s_setCursorCalls.load(std::memory_order_relaxed);
}

// Copies the cursor out under the GDI lock, so the caller can use the result without holding it.
// On a null image or a handle that is not a cursor it returns false and writes nothing.
bool ReadCursorImage(HCURSOR cursor, CursorImage* image)
{
    if (image == nullptr)
    {
        return false;
    }
    GdiLock lock(GdiMutex());
    std::shared_ptr<Cursor> found = FindTyped<Cursor>(cursor, kCursorType);
    if (found == nullptr)
    {
        return false;
    }
    *image = CursorImage{};
    image->systemId = found->systemId;
    image->hotSpot = found->hotSpot;
    // A cursor without pixels still succeeds, with its system number and hot spot filled in.
    if (found->image != nullptr && found->image->HasPixels())
    {
        const Bitmap& bitmap = *found->image;
        image->width = bitmap.width;
        image->height = bitmap.height;
        image->pixels.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
        for (int y = 0; y < bitmap.height; ++y)
        {
            for (int x = 0; x < bitmap.width; ++x)
            {
                // Rows follow each other without padding: in a bitmap 32 wide, pixel (3, 2) goes
                // to index 2 * 32 + 3 = 67.
                image->pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + x] =
                    bitmap.Read(x, y);
            }
        }
    }
    return true;
}

} // namespace wm
