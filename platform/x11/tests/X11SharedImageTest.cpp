// How the backend's pixels reach the server: through a segment of memory
// shared with it where the display takes one, else through the socket. The
// server shows the same pixels either way, a resize makes a new segment, and
// nothing of a segment outlives the window or the process.

#include "X11BackendFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>

namespace
{

using namespace x11test;

/** Whether the segment `id` still exists; when it does, what the kernel says of it. */
bool SegmentExists(int id, shmid_ds* status = nullptr)
{
    shmid_ds found{};
    const bool exists = shmctl(id, IPC_STAT, &found) == 0;
    if (status != nullptr)
    {
        *status = found;
    }
    return exists;
}

/** A closed connection's segments go once the server got to the closing: waits for that, at most seconds. */
bool WaitForSegmentGone(int id)
{
    for (int waited = 0; waited < 5000 && SegmentExists(id); ++waited)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !SegmentExists(id);
}

class X11SharedImageTest : public X11BackendTest
{
protected:
    void TearDown() override
    {
        backend.SetImageTransportForTests(x11::ImageTransport::Best);
        X11BackendTest::TearDown();
    }
};

TEST_F(X11SharedImageTest, TheServerShowsTheSamePixelsThroughSharedMemoryAndThroughTheSocket)
{
    struct Case
    {
        const char* name;
        x11::ImageTransport transport;
        bool shared;
    };
    const Case cases[] = {
        {"shared memory", x11::ImageTransport::Best, true},
        {"the socket, without the extension", x11::ImageTransport::Socket, false},
        {"the socket, the segment refused", x11::ImageTransport::RefusedSegments, false},
    };
    std::vector<std::vector<uint32_t>> pictures;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        backend.SetImageTransportForTests(test.transport);
        const ::Window host = Host(50, 60, 400, 300);
        HWND parent = Attach(host);
        ASSERT_NE(parent, nullptr);
        HWND editor =
            Window(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, 0, 0, 400, 300, RGB(30, 40, 50));
        HWND knob = Window(WS_CHILD | WS_VISIBLE, editor, 20, 30, 120, 60, RGB(200, 100, 0));
        PumpPending();
        const int segment = backend.SharedSegmentOf(parent);
        EXPECT_EQ(segment >= 0, test.shared) << "segment " << segment;
        EXPECT_EQ(Mismatches(parent), 0);

        // A frame that changes a part: only that part is written again, once the server read the last put.
        SetWindowLongPtrA(knob, GWLP_USERDATA, static_cast<LONG_PTR>(RGB(0, 160, 90)));
        InvalidateRect(knob, nullptr, TRUE);
        PumpPending();
        backend.Sync();
        EXPECT_EQ(Mismatches(parent), 0);
        int width = 0;
        int height = 0;
        pictures.push_back(ReadXPixels(backend.XWindowOf(parent), &width, &height));
        EXPECT_EQ(pictures.back()[static_cast<size_t>(80) * width + 130], 0x00A05Au) << "the knob's new fill";

        if (test.shared)
        {
            // Marked for removal while the server and we hold it: a process that dies leaves nothing.
            shmid_ds status{};
            ASSERT_TRUE(SegmentExists(segment, &status));
            EXPECT_NE(status.shm_perm.mode & SHM_DEST, 0u);
            EXPECT_EQ(status.shm_nattch, 2u) << "attached by the server and by us";
        }

        // The editor shrinks: a segment of the new size, the old one gone as soon as the server let go of it.
        SetWindowPos(parent, nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(editor, nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(PumpUntil([&] { return Attributes(backend.XWindowOf(parent)).width == 360; }));
        PumpPending();
        backend.Sync();
        EXPECT_EQ(Mismatches(parent), 0);
        const int resized = backend.SharedSegmentOf(parent);
        if (test.shared)
        {
            EXPECT_GE(resized, 0);
            EXPECT_NE(resized, segment);
            EXPECT_FALSE(SegmentExists(segment)) << "the segment of the old size";
        }
        else
        {
            EXPECT_EQ(resized, -1);
        }

        // Closed: nothing is left of the segment once the server got to the closed connection.
        DestroyWindow(parent);
        PumpPending();
        EXPECT_FALSE(backend.IsConnected());
        if (test.shared)
        {
            EXPECT_TRUE(WaitForSegmentGone(resized));
        }
        XDestroyWindow(HostDisplay(), host);
        m_hosts.clear();
    }
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_TRUE(pictures[0] == pictures[2]);
}

} // namespace
