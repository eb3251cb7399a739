#pragma once

// The pixels a mirror last presented, which exposures are answered from.
// On a display that can read our memory (MIT-SHM, a local server) they live
// in a segment shared with the server, which takes a put from there instead
// of from the socket; the segment is marked for removal as soon as the
// server has attached it, so it goes with the process however that ends.
// Otherwise, or once the server refused a segment, they are our own memory
// and go through the socket. GUI thread.

#include "platform/WinUser.h"
#include "platform/x11/detail/CXConnection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

namespace x11
{
namespace detail
{

class CMirrorPixels
{
public:
    CMirrorPixels();
    CMirrorPixels(const CMirrorPixels&) = delete;
    CMirrorPixels& operator=(const CMirrorPixels&) = delete;
    /** Detaches the segment; the server lets go of it with the request, or as the connection closes. */
    ~CMirrorPixels();

    bool empty() const { return m_width == 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    uint32_t* data() { return m_words; }
    const uint32_t* data() const { return m_words; }
    /** Resize was told of a connection since the last one went: sharing was tried on the one there is. */
    bool shareTried() const { return m_shareTried; }
    /** The shared segment's id; -1 when the pixels are not shared. */
    int segment() const { return m_image != nullptr ? m_info.shmid : -1; }

    /**
     * Room for `width` by `height` words (top row first), whose contents are
     * not kept; shared with the server of `connection` (null: none) when
     * it can be.
     */
    void Resize(CXConnection* connection, int width, int height);
    /**
     * Before the words are written again: waits until the server has read
     * what the last shared put asked of it (at once when its completion has
     * already been read).
     */
    void WaitForServer(CXConnection& connection);
    /** Puts `area` (inside the pixels) on `window` from the segment; false when they are not shared. */
    bool PutShared(CXConnection& connection, ::Window window, const RECT& area);
    /** The connection goes: the words move to our own memory, and the server frees its side as it closes. */
    void Unshare();

private:
    /** Makes the segment; false (and nothing made) when the server cannot have one. */
    bool Share(CXConnection& connection, int width, int height);
    /** Detaches from the segment (and tells the server so when `display` is not null). */
    void Drop(Display* display);

    std::vector<uint32_t> m_own;
    XShmSegmentInfo m_info{};
    /** The image over the segment; null when the pixels are our own. */
    XImage* m_image = nullptr;
    Display* m_display = nullptr;
    /** The request number of the last put from the segment; the server has read it once it answered it. */
    unsigned long m_putRequest = 0;
    uint32_t* m_words = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_shareTried = false;
};

} // namespace detail
} // namespace x11
