#pragma once

// The manager's pixels on our X windows. Present keeps what a paint drew in
// the window's mirror at once; the X server gets it in PutPending, one
// rectangle per window for all the paints of a pump, rather than one
// request per painted window (most of them drawn over their parent's area).
// Exposures are answered from what the mirror holds. GUI thread.

#include "platform/x11/detail/CWindowMirrors.h"
#include "platform/x11/detail/CXConnection.h"

namespace x11
{
namespace detail
{

class CPixelPresenter
{
public:
    /**
     * Keeps the `dirty` part of `pixels` (width by height words, top row
     * first) in the mirror, in memory shared with the server of `connection`
     * (null: none yet) where it can be.
     */
    void Keep(CXConnection* connection, SMirror& mirror, const uint32_t* pixels, int width, int height,
              const RECT& dirty);
    /** Puts what was kept since the last time on every mapped window; nothing without a connection. */
    void PutPending(CXConnection* connection, CWindowMirrors& mirrors);
    /** Puts `area` (client coordinates) of what the mirror holds; black where it holds nothing yet. */
    static void Put(CXConnection& connection, SMirror& mirror, RECT area);
    static void OnExpose(CXConnection& connection, CWindowMirrors& mirrors, const XExposeEvent& event);

private:
    /** The slow way, for a visual that is not 8 bits per colour in 32-bit words. */
    static void PutConverted(CXConnection& connection, SMirror& mirror, const RECT& area);

    /** Pixels were kept since PutPending last put them: an idle pump looks at no mirror. */
    bool m_kept = false;
};

} // namespace detail
} // namespace x11
