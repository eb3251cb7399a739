// The built mid/side equalizer in a real X11 host: the test program's Xvfb,
// a host window of the test's own, the deliverable dlopened with its factory
// skin, and its editor opened, idled every 40 ms and closed on a host editor
// thread, as a Linux host does. The test's thread is the person at the
// display: it drags, right-clicks, types and clicks through XTest on a
// connection of its own and looks at the screen with XGetImage. The two
// threads meet through the host's records (edits, idle calls, commands run),
// each wait bounded.
//
// Here: closing and reopening leave nothing behind, and another thread's calls while the editor thread
// idles.

#include "platform/x11/tests/host/QuadrellX11HostFixture.h"

namespace
{

using namespace x11test;

TEST_F(QuadrellX11Host, ClosingAndReopeningAndClosingUnderTheMenuLeaveNoWindowThreadOrConnection)
{
    Display* display = HostDisplay();
    const ::Window root = DefaultRootWindow(display);
    const size_t topLevels = ChildrenOf(root).size();
    const int threads = ThreadCount();
    const int channels = QuadrellChannelCount();

    // Closed, then opened again with the host's Display in value (some hosts pass it, others 0).
    ASSERT_TRUE(OpenEditor(0));
    ASSERT_TRUE(CloseEditor());
    EXPECT_TRUE(WaitForChildCount(m_window, 0));
    EXPECT_TRUE(WaitForThreadsAtMost(threads))
        << ThreadCount() << " threads, more than the " << threads << " before";
    EXPECT_EQ(QuadrellChannelCount(), channels) << "the editor's connection outlived it";
    ASSERT_TRUE(OpenEditor(reinterpret_cast<intptr_t>(display)));
    EXPECT_TRUE(CloseEditor());
    EXPECT_TRUE(WaitForChildCount(m_window, 0));

    // Opened once more, with its menu up when the host destroys its window and closes the editor.
    ASSERT_TRUE(OpenEditor(0));
    {
        CUser user;
        ASSERT_NE(RightClickBackground(user), 0u);
        XDestroyWindow(display, m_window);
        XSync(display, False);
        m_window = 0;
    }
    EXPECT_TRUE(CloseEditor());
    EXPECT_TRUE(WaitForChildCount(root, topLevels - 1)) << "a window of the editor outlived it";
    EXPECT_TRUE(WaitForThreadsAtMost(threads))
        << ThreadCount() << " threads, more than the " << threads << " before";
    EXPECT_EQ(QuadrellChannelCount(), channels) << "the editor's connection outlived it";
}

/** Threads that meet before each round; a party that waits longer than the host's patience gives up. */
class CRoundLatch
{
public:
    explicit CRoundLatch(int parties) : m_parties(parties) {}
    /** False when the other parties did not come in time. */
    bool ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int64_t round = m_round;
        if (++m_arrived == m_parties)
        {
            m_arrived = 0;
            ++m_round;
            m_changed.notify_all();
            return true;
        }
        return m_changed.wait_for(lock, kQuadrellHostPatience, [&] { return m_round != round; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_parties;
    int m_arrived = 0;
    int64_t m_round = 0;
};

class ForeignThreadX11Host : public QuadrellX11Host, public ::testing::WithParamInterface<const char*>
{
protected:
    const char* LibraryPath() const override { return GetParam(); }
};

// A host that calls effEditIdle and effEditGetRect on a thread of its own while its editor thread idles the
// editor: in each of 100 rounds the user moves the pointer over the editor (so the display has an event for
// it) and the two threads set off together. The other thread's calls return every time, with the size the
// editor thread was answered, and the editor thread goes on taking the display's events.
TEST_P(ForeignThreadX11Host, AnotherThreadsIdleAndRectangleCallsReturnWhileTheEditorThreadIdles)
{
    ASSERT_TRUE(OpenEditor(0));
    ERect own{};
    ASSERT_TRUE(m_host.Do(
        [&]
        {
            ERect* rect = nullptr;
            Dispatch(effEditGetRect, 0, 0, &rect);
            own = *rect;
        }));
    ASSERT_GT(own.right, 0);

    constexpr int kRounds = 100;
    CRoundLatch start(3);
    std::atomic<int> returned{0};
    std::atomic<int> rightSize{0};
    std::atomic<int64_t> slowestUs{0};
    std::atomic<bool> done{false};
    std::thread foreign(
        [&]
        {
            for (int round = 0; round < kRounds && start.ArriveAndWait(); ++round)
            {
                const Clock::time_point begin = Clock::now();
                Dispatch(effEditIdle);
                ERect* rect = nullptr;
                Dispatch(effEditGetRect, 0, 0, &rect);
                const int64_t us =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count();
                slowestUs.store(std::max(slowestUs.load(), us));
                rightSize +=
                    rect != nullptr && rect->right == own.right && rect->bottom == own.bottom ? 1 : 0;
                ++returned;
            }
            done = true;
        });
    std::thread editor(
        [&]
        {
            m_host.Do(
                [&]
                {
                    for (int round = 0; round < kRounds && start.ArriveAndWait(); ++round)
                    {
                        Dispatch(effEditIdle);
                    }
                });
        });
    {
        CUser user;
        const POINT origin = EditorOrigin(user);
        for (int round = 0; round < kRounds; ++round)
        {
            user.MoveTo(origin.x + 10 + round % 2, origin.y + 10);
            if (!start.ArriveAndWait())
            {
                break;
            }
        }
        // A call that waits for an event the editor thread took would wait for the next one: it gets them
        // until it is back.
        const Clock::time_point patience = Clock::now() + kQuadrellHostPatience;
        for (int step = 0; !done.load() && Clock::now() < patience; ++step)
        {
            user.MoveTo(origin.x + 10 + step % 2, origin.y + 12);
        }
    }
    foreign.join();
    editor.join();
    std::printf("another thread's idle and rectangle calls: %d of %d returned, the slowest in %.3f ms\n",
                returned.load(), kRounds, static_cast<double>(slowestUs.load()) / 1000.0);
    EXPECT_EQ(kRounds, returned.load());
    EXPECT_EQ(kRounds, rightSize.load());
    EXPECT_TRUE(m_host.WaitForIdles(2));
    EXPECT_TRUE(CloseEditor());
}

// The three generations' editors: the current one, the early-2007 analyzer's and the older three-band
// equalizer's.
INSTANTIATE_TEST_SUITE_P(Deliverables, ForeignThreadX11Host,
                         ::testing::Values(QUADRELL_MS_LIBRARY, LUMBRAE_ST_LIBRARY, TERNVALE_MS_LIBRARY),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return LibraryTestName(info.param); });

} // namespace
