#include "platform/x11/detail/CMirrorPixels.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace x11
{
namespace detail
{

CMirrorPixels::CMirrorPixels()
{
    m_info.shmid = -1;
}

CMirrorPixels::~CMirrorPixels()
{
    Drop(m_display);
}

void CMirrorPixels::Resize(CXConnection* connection, int width, int height)
{
    const size_t size = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    Drop(m_display);
    m_width = width;
    m_height = height;
    m_shareTried = m_shareTried || connection != nullptr;
    if (size != 0 && connection != nullptr && Share(*connection, width, height))
    {
        m_own.clear();
        m_own.shrink_to_fit();
        return;
    }
    m_own.resize(size);
    m_words = m_own.data();
}

bool CMirrorPixels::Share(CXConnection& connection, int width, int height)
{
    if (!connection.sharedMemory() || connection.broken())
    {
        return false;
    }
    Display* x = connection.display();
    XImage* image =
        XShmCreateImage(x, connection.visual(), static_cast<unsigned>(connection.depth()), ZPixmap, nullptr,
                        &m_info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr)
    {
        return false;
    }
    // The server reads the words as they lie: only a layout that is the layer's own can be shared.
    if (image->bits_per_pixel != 32 || image->bytes_per_line != width * 4 ||
        image->byte_order != NativeByteOrder())
    {
        XDestroyImage(image);
        connection.RefuseSharedMemory();
        return false;
    }
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    m_info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (m_info.shmid < 0)
    {
        // Out of segments or of shared memory: this window goes through the socket until its next size.
        XDestroyImage(image);
        return false;
    }
    void* address = shmat(m_info.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1))
    {
        shmctl(m_info.shmid, IPC_RMID, nullptr);
        m_info.shmid = -1;
        XDestroyImage(image);
        return false;
    }
    m_info.shmaddr = static_cast<char*>(address);
    m_info.readOnly = True;
    image->data = m_info.shmaddr;
    // A server on another machine refuses the segment with an error, which stays with this connection.
    const int errorsBefore = connection.errorCount();
    const int shmid = m_info.shmid;
    if (connection.refusesSegmentsForTests())
    {
        m_info.shmid = -1;
    }
    XShmAttach(x, &m_info);
    XSync(x, False);
    m_info.shmid = shmid;
    // Attached or not, nobody else may find it: the last detach frees it, however the process ends.
    shmctl(m_info.shmid, IPC_RMID, nullptr);
    const int refusals = connection.errorCount() - errorsBefore;
    if (refusals != 0 || connection.broken())
    {
        connection.Forgive(refusals);
        connection.RefuseSharedMemory();
        image->data = nullptr;
        XDestroyImage(image);
        shmdt(m_info.shmaddr);
        m_info.shmaddr = nullptr;
        m_info.shmid = -1;
        return false;
    }
    m_image = image;
    m_display = x;
    m_words = reinterpret_cast<uint32_t*>(m_info.shmaddr);
    m_putRequest = 0;
    return true;
}

void CMirrorPixels::WaitForServer(CXConnection& connection)
{
    if (m_image == nullptr || connection.broken())
    {
        return;
    }
    // The server reads the segment as it handles the put; its completion event tells that it did, and the
    // pump has usually read it by the next frame. Otherwise one round trip makes sure.
    Display* x = connection.display();
    if (LastKnownRequestProcessed(x) < m_putRequest)
    {
        XSync(x, False);
    }
}

bool CMirrorPixels::PutShared(CXConnection& connection, ::Window window, const RECT& area)
{
    if (m_image == nullptr)
    {
        return false;
    }
    Display* x = connection.display();
    m_putRequest = NextRequest(x);
    XShmPutImage(x, window, DefaultGC(x, connection.screen()), m_image, area.left, area.top, area.left,
                 area.top, static_cast<unsigned>(area.right - area.left),
                 static_cast<unsigned>(area.bottom - area.top), True);
    return true;
}

void CMirrorPixels::Unshare()
{
    m_shareTried = false;
    if (m_image == nullptr)
    {
        return;
    }
    m_own.assign(m_words, m_words + static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    Drop(nullptr);
    m_words = m_own.data();
}

void CMirrorPixels::Drop(Display* display)
{
    if (m_image == nullptr)
    {
        return;
    }
    if (display != nullptr)
    {
        // Handled after every put made from the segment, so the server is done with it by then.
        XShmDetach(display, &m_info);
    }
    m_image->data = nullptr;
    XDestroyImage(m_image);
    m_image = nullptr;
    shmdt(m_info.shmaddr);
    m_info.shmaddr = nullptr;
    m_info.shmid = -1;
    m_display = nullptr;
    m_words = nullptr;
}

} // namespace detail
} // namespace x11
