/*
 * Turns the window manager's current cursor handle into an X cursor and sets it on the mirrored X
 * windows. Apply is the entry point: it has Make pick a blank cursor, a cursor-font shape or a
 * picture, defines the result on each window and then frees the picture cursor it replaces. Blank
 * and font cursors are cached for as long as the connection lasts, while picture cursors are built
 * anew each time. Cursor ids belong to one connection, so Forget has to run before Apply is given
 * a new one.
 */
#include "platform/x11/detail/CCursors.h"

#include "platform/wm/WindowManager.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <vector>

namespace x11
{
namespace detail
{

namespace
{

/** The X cursor font's shape for each system cursor (IDC_ number). */
struct SystemCursor
{
    int id;
    unsigned shape;
};
constexpr SystemCursor kSystemCursors[] = {
    {32512, XC_left_ptr},
    {32513, XC_xterm},
    {32514, XC_watch},
    {32515, XC_crosshair},
    {32516, XC_sb_up_arrow},
    {32642, XC_bottom_right_corner},
    {32643, XC_bottom_left_corner},
    {32644, XC_sb_h_double_arrow},
    {32645, XC_sb_v_double_arrow},
    {32646, XC_fleur},
    {32648, XC_X_cursor},
    {32649, XC_hand2},
    {32650, XC_watch},
};

/** The RENDER picture format for cursors in full colour; null when the server's RENDER cannot make them. */
XRenderPictFormat* ColourCursorFormat(Display* x)
{
    // Cursors made from pictures came with RENDER 0.5, hence the version test; a null result sends
    // MakePicture to its two-colour path.
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XRenderQueryExtension(x, &eventBase, &errorBase) && XRenderQueryVersion(x, &major, &minor) &&
        (major > 0 || minor >= 5))
    {
        return XRenderFindStandardFormat(x, PictStandardARGB32);
    }
    return nullptr;
}

} // namespace

// Returns 0 when the handle's image cannot be read. Blank and font cursors stay owned by the
// caches; a cursor from MakePicture is the caller's to free.
Cursor CCursors::Make(CXConnection& connection, HCURSOR handle)
{
    Display* x = connection.display();
    if (handle == nullptr)
    {
        if (m_blank == 0)
        {
            // The one mask bit is clear, so the cursor draws nothing. A null handle thus hides the
            // pointer, whereas cursor 0 would show the parent window's.
            char empty = 0;
            Pixmap bitmap = XCreateBitmapFromData(x, connection.root(), &empty, 1, 1);
            XColor black{};
            m_blank = XCreatePixmapCursor(x, bitmap, bitmap, &black, &black, 0, 0);
            XFreePixmap(x, bitmap);
        }
        return m_blank;
    }
    wm::CursorImage image;
    if (!wm::ReadCursorImage(handle, &image))
    {
        return 0;
    }
    if (image.systemId != 0 || image.pixels.empty())
    {
        // An id missing from the table, or an image without pixels, gets the arrow.
        unsigned shape = XC_left_ptr;
        for (const SystemCursor& system : kSystemCursors)
        {
            if (system.id == image.systemId)
            {
                shape = system.shape;
            }
        }
        // Keyed by shape, not by id: 32514 and 32650 share one XC_watch cursor.
        Cursor& cached = m_fontCursors[shape];
        if (cached == 0)
        {
            cached = XCreateFontCursor(x, shape);
        }
        return cached;
    }
    return MakePicture(connection, image);
}

// Needs a width and height of at least 1 and width * height pixels, alpha in the top byte. The hot
// spot is clamped into the image because X refuses one outside it.
Cursor CCursors::MakePicture(CXConnection& connection, wm::CursorImage& image)
{
    Display* x = connection.display();
    const auto width = static_cast<unsigned>(image.width);
    const auto height = static_cast<unsigned>(image.height);
    const unsigned hotX = static_cast<unsigned>(std::clamp<LONG>(image.hotSpot.x, 0, image.width - 1));
    const unsigned hotY = static_cast<unsigned>(std::clamp<LONG>(image.hotSpot.y, 0, image.height - 1));
    if (XRenderPictFormat* format = ColourCursorFormat(x))
    {
        Pixmap pixmap = XCreatePixmap(x, connection.root(), width, height, 32);
        XImage* picture =
            XCreateImage(x, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(image.pixels.data()), width,
                         height, 32, image.width * 4);
        picture->byte_order = NativeByteOrder();
        GC gc = XCreateGC(x, pixmap, 0, nullptr);
        XPutImage(x, pixmap, gc, picture, 0, 0, 0, 0, width, height);
        XFreeGC(x, gc);
        // XDestroyImage would free the data, which the image's vector owns.
        picture->data = nullptr;
        XDestroyImage(picture);
        Picture source = XRenderCreatePicture(x, pixmap, format, 0, nullptr);
        Cursor made = XRenderCreateCursor(x, source, hotX, hotY);
        XRenderFreePicture(x, source);
        XFreePixmap(x, pixmap);
        return made;
    }
    // Bitmap rows are padded to whole bytes, lowest bit leftmost: 17 columns take 3 bytes, and
    // column 10 is bit 2 of byte 1.
    const unsigned rowBytes = (width + 7) / 8;
    std::vector<char> shape(static_cast<size_t>(rowBytes) * height);
    std::vector<char> mask(shape.size());
    for (unsigned row = 0; row < height; ++row)
    {
        for (unsigned column = 0; column < width; ++column)
        {
            const uint32_t pixel = image.pixels[static_cast<size_t>(row) * width + column];
            const unsigned alpha = pixel >> 24;
            const unsigned light = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            const size_t at = static_cast<size_t>(row) * rowBytes + column / 8;
            const char bit = static_cast<char>(1 << (column % 8));
            // No partial transparency here: alpha 128 and up is opaque, anything less is left out
            // of the mask.
            if (alpha >= 128)
            {
                mask[at] = static_cast<char>(mask[at] | bit);
                // Set bits show the foreground (black), clear ones the background (white).
                if (light < 3 * 128 * alpha / 255)
                {
                    shape[at] = static_cast<char>(shape[at] | bit);
                }
            }
        }
    }
    Pixmap source = XCreateBitmapFromData(x, connection.root(), shape.data(), width, height);
    Pixmap maskBitmap = XCreateBitmapFromData(x, connection.root(), mask.data(), width, height);
    XColor black{};
    XColor white{};
    white.red = white.green = white.blue = 0xFFFF;
    Cursor made = XCreatePixmapCursor(x, source, maskBitmap, &black, &white, hotX, hotY);
    XFreePixmap(x, source);
    XFreePixmap(x, maskBitmap);
    return made;
}

void CCursors::Apply(CXConnection* connection, CWindowMirrors& mirrors)
{
    if (connection == nullptr)
    {
        return;
    }
    Display* x = connection->display();
    const Cursor previousCustom = m_custom;
    Cursor made = Make(*connection, m_cursor);
    // Only a picture cursor may be freed at the next change; freeing a cached one would leave a
    // dead id in the cache.
    const bool custom = made != 0 && made != m_blank &&
                        std::none_of(m_fontCursors.begin(), m_fontCursors.end(),
                                     [made](const auto& entry) { return entry.second == made; });
    m_shown = made;
    m_custom = custom ? made : 0;
    for (const auto& entry : mirrors.entries())
    {
        if (entry.second.xwindow != 0)
        {
            XDefineCursor(x, entry.second.xwindow, made);
        }
    }
    if (previousCustom != 0 && previousCustom != m_custom)
    {
        XFreeCursor(x, previousCustom);
    }
    XFlush(x);
}

// Frees nothing on the server, which drops a client's cursors when its connection closes. m_cursor
// stays, so the next Apply can build it again.
void CCursors::Forget()
{
    m_fontCursors.clear();
    m_custom = 0;
    m_blank = 0;
    m_shown = 0;
}

} // namespace detail
} // namespace x11
