/*
 * Carries painted pixels from memory to X windows in two steps. Keep copies a paint into the
 * mirror's backing and widens the mirror's unput rectangle; PutPending later sends each such
 * rectangle and flushes once. Put does the sending for both PutPending and OnExpose, trying shared
 * memory first, then a plain XImage, then PutConverted for other pixel layouts. The backing holds
 * the full client picture, so an exposure can be answered without a new paint.
 */
#include "platform/x11/detail/CPixelPresenter.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace x11
{
namespace detail
{

void CPixelPresenter::Keep(CXConnection* connection, SMirror& mirror, const uint32_t* pixels, int width,
                           int height, const RECT& dirty)
{
    CMirrorPixels& backing = mirror.backing;
    RECT changed{};
    // The second condition rebuilds the backing once a connection exists and sharing has not been
    // tried, even at an unchanged size.
    if (backing.width() != width || backing.height() != height ||
        (connection != nullptr && !backing.shareTried()))
    {
        backing.Resize(connection, width, height);
        // After Resize the whole picture is copied, whatever `dirty` says, so `pixels` must hold
        // every row in full and not just the dirty part.
        std::copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), backing.data());
        changed = RECT{0, 0, width, height};
    }
    else
    {
        changed = RECT{std::clamp<LONG>(dirty.left, 0, width), std::clamp<LONG>(dirty.top, 0, height),
                       std::clamp<LONG>(dirty.right, 0, width), std::clamp<LONG>(dirty.bottom, 0, height)};
        if (IsRectEmpty(&changed))
        {
            return;
        }
        if (connection != nullptr)
        {
            // The server may read this memory when it is shared, so the wait has to come before
            // the first word is overwritten.
            backing.WaitForServer(*connection);
        }
        uint32_t* words = backing.data();
        for (LONG y = changed.top; y < changed.bottom; ++y)
        {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
            std::copy(pixels + row + changed.left, pixels + row + changed.right, words + row + changed.left);
        }
    }
    if (IsRectEmpty(&changed))
    {
        return;
    }
    m_kept = true;
    if (IsRectEmpty(&mirror.unput))
    {
        mirror.unput = changed;
    }
    else
    {
        // The union is a bounding box: 0,0 to 10,10 joined with 50,50 to 60,60 becomes 0,0 to
        // 60,60. Pixels in between are sent again, unchanged, from the backing.
        UnionRect(&mirror.unput, &mirror.unput, &changed);
    }
}

void CPixelPresenter::PutPending(CXConnection* connection, CWindowMirrors& mirrors)
{
    // Without a connection m_kept stays set, so the pending rectangles survive until there is one.
    if (connection == nullptr || !m_kept)
    {
        return;
    }
    m_kept = false;
    bool put = false;
    for (auto& entry : mirrors.entries())
    {
        SMirror& mirror = entry.second;
        if (IsRectEmpty(&mirror.unput))
        {
            continue;
        }
        const RECT area = mirror.unput;
        // The rectangle is dropped even if Put skips an unmapped window; the exposure that follows
        // mapping draws it from the backing.
        mirror.unput = RECT{};
        Put(*connection, mirror, area);
        put = true;
    }
    if (put)
    {
        XFlush(connection->display());
    }
}

void CPixelPresenter::Put(CXConnection& connection, SMirror& mirror, RECT area)
{
    if (mirror.xwindow == 0 || !mirror.mapped)
    {
        return;
    }
    Display* x = connection.display();
    if (mirror.backing.empty())
    {
        // Nothing drawn yet: black, as an empty buffer is, rather than what lay there before.
        GC gc = DefaultGC(x, connection.screen());
        XSetForeground(x, gc, BlackPixel(x, connection.screen()));
        XFillRectangle(x, mirror.xwindow, gc, area.left, area.top,
                       static_cast<unsigned>(area.right - area.left),
                       static_cast<unsigned>(area.bottom - area.top));
        return;
    }
    // An exposure, or a rectangle kept before the backing shrank, can reach beyond the current
    // picture, so the area is cut to it.
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    const int width = mirror.backing.width();
    const int height = mirror.backing.height();
    area.right = std::min<LONG>(area.right, width);
    area.bottom = std::min<LONG>(area.bottom, height);
    if (area.left >= area.right || area.top >= area.bottom)
    {
        return;
    }
    if (mirror.backing.PutShared(connection, mirror.xwindow, area))
    {
        return;
    }
    // The image borrows the backing without copying it. It spans the full width, so source and
    // destination use the same coordinates.
    XImage* image = XCreateImage(x, connection.visual(), static_cast<unsigned>(connection.depth()), ZPixmap,
                                 0, reinterpret_cast<char*>(mirror.backing.data()),
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr)
    {
        return;
    }
    // The words are in this machine's order; Xlib converts for a server of the other one.
    image->byte_order = NativeByteOrder();
    const bool direct = connection.directPixels() && image->bits_per_pixel == 32;
    if (direct)
    {
        XPutImage(x, mirror.xwindow, DefaultGC(x, connection.screen()), image, area.left, area.top, area.left,
                  area.top, static_cast<unsigned>(area.right - area.left),
                  static_cast<unsigned>(area.bottom - area.top));
    }
    // XDestroyImage would free the data too, but the backing owns it.
    image->data = nullptr;
    XDestroyImage(image);
    if (!direct)
    {
        PutConverted(connection, mirror, area);
    }
}

void CPixelPresenter::OnExpose(CXConnection& connection, CWindowMirrors& mirrors, const XExposeEvent& event)
{
    if (SMirror* mirror = mirrors.FindByXWindow(event.window))
    {
        Put(connection, *mirror, RECT{event.x, event.y, event.x + event.width, event.y + event.height});
    }
}

void CPixelPresenter::PutConverted(CXConnection& connection, SMirror& mirror, const RECT& area)
{
    Display* x = connection.display();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    XImage* image =
        XCreateImage(x, connection.visual(), static_cast<unsigned>(connection.depth()), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr)
    {
        return;
    }
    // XCreateImage was given 0 bytes per line and works out the row length itself, padding
    // included, so the buffer is sized from its result.
    std::vector<char> data(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height));
    image->data = data.data();
    const Visual* visual = connection.visual();
    auto scale = [](uint32_t value, unsigned long mask) -> unsigned long
    {
        // A mask of 0 has no set bit for the loop below to stop at.
        if (mask == 0)
        {
            return 0;
        }
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
        {
            ++shift;
        }
        const unsigned long top = mask >> shift;
        // Scales 0 to 255 onto the mask's range, with 127 added to round to nearest. For mask
        // 0xF800 the shift is 11 and the top is 31, so 128 gives 4095 / 255 = 16, placed as
        // 0x8000.
        return ((value * top + 127) / 255) << shift;
    };
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const uint32_t pixel =
                mirror.backing.data()[static_cast<size_t>(area.top + row) * mirror.backing.width() +
                                      static_cast<size_t>(area.left + column)];
            XPutPixel(image, column, row,
                      scale((pixel >> 16) & 0xFF, visual->red_mask) |
                          scale((pixel >> 8) & 0xFF, visual->green_mask) |
                          scale(pixel & 0xFF, visual->blue_mask));
        }
    }
    XPutImage(x, mirror.xwindow, DefaultGC(x, connection.screen()), image, 0, 0, area.left, area.top,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The vector owns the pixels, so they are detached before XDestroyImage can free them.
    image->data = nullptr;
    XDestroyImage(image);
}

} // namespace detail
} // namespace x11
