#pragma once

// The pointer's shape on our X windows: the manager's cursor as an X cursor,
// a system cursor from the X cursor font (made once per shape), a cursor
// picture in full colour through RENDER (else in black and white), none as a
// blank cursor. GUI thread.

#include "platform/x11/detail/CWindowMirrors.h"
#include "platform/x11/detail/CXConnection.h"

#include <map>

namespace wm
{
struct CursorImage;
}

namespace x11
{
namespace detail
{

class CCursors
{
public:
    CCursors() = default;
    CCursors(const CCursors&) = delete;
    CCursors& operator=(const CCursors&) = delete;

    /** The cursor the manager shows now; Apply puts it on the windows. */
    void Set(HCURSOR cursor) { m_cursor = cursor; }
    /** Puts the cursor on every X window of ours; nothing without a connection. */
    void Apply(CXConnection* connection, CWindowMirrors& mirrors);
    /** The X cursor our windows show; 0 before any was applied. */
    Cursor shown() const { return m_shown; }
    /** The connection goes, and the cursors made through it with it. */
    void Forget();

private:
    Cursor Make(CXConnection& connection, HCURSOR handle);
    Cursor MakePicture(CXConnection& connection, wm::CursorImage& image);

    HCURSOR m_cursor = nullptr;
    std::map<unsigned, Cursor> m_fontCursors;
    Cursor m_custom = 0;
    Cursor m_blank = 0;
    Cursor m_shown = 0;
};

} // namespace detail
} // namespace x11
