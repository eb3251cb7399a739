/*
 * Drives CGUITimer by hand, without real time, through a fake source. The multiplexer registers
 * itself with the source at a base period that divides the periods of its clients; a tick runs
 * from CFakeSource::Tick into the timer's OnNotify and on to the clients that are due. Clients
 * count their calls or note the tick number, and the source logs additions and removals as text,
 * so both the timing and the order of registrations can be compared. The source is declared before
 * the timer, which unregisters from it on destruction.
 */
#include "core/CGUITimer.h"

#include "core/CTimerDemand.h"
#include "core/IListener.h"
#include "core/ITimerSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

/** Records what the multiplexer asks of its source. */
class CFakeSource : public ITimerSource
{
public:
    // There is one slot, so a second registration replaces the first. The listener is not owned.
    void AddTimer(int32_t periodMs, IListener* listener) override
    {
        calls.push_back("add " + std::to_string(periodMs));
        registered = listener;
    }
    // Logs the delete request without carrying it out, and empties the slot only if it holds this
    // listener.
    void RemoveTimer(IListener*& listener, bool deleteIt) override
    {
        calls.push_back(deleteIt ? "remove+delete" : "remove");
        if (listener == registered)
        {
            registered = nullptr;
        }
    }
    /** Ticks the registered listener `count` times. */
    void Tick(int count = 1)
    {
        // The slot is checked before each tick because a listener may unregister itself, or be
        // destroyed, during the previous one.
        for (int i = 0; i < count && registered != nullptr; ++i)
        {
            registered->OnNotify();
        }
    }

    std::vector<std::string> calls;
    IListener* registered = nullptr;
};

// Counts its calls and can note the current tick and run an action. Whoever passes a ticks vector
// must also set tickNumber before the first tick, since OnNotify dereferences it.
class CClient : public IListener
{
public:
    explicit CClient(std::vector<int>* ticks = nullptr) : ticks(ticks) {}
    void OnNotify() override
    {
        ++count;
        if (ticks != nullptr)
        {
            ticks->push_back(*tickNumber);
        }
        if (onNotify)
        {
            onNotify();
        }
    }
    int count = 0;
    std::vector<int>* ticks;
    const int* tickNumber = nullptr;
    std::function<void()> onNotify;
};

// Reports its destruction through a flag of the caller, which has to outlive it.
class CDeletionWitness : public IListener
{
public:
    explicit CDeletionWitness(bool* deleted) : deleted(deleted) {}
    ~CDeletionWitness() override { *deleted = true; }
    void OnNotify() override {}
    bool* deleted;
};

// Stores the timer's value as seen from inside the notification, which shows that the value has
// changed before listeners are called.
class CRunningListener : public IListener
{
public:
    explicit CRunningListener(const CGUITimer& timer) : timer(timer) {}
    void OnNotify() override { states.push_back(timer.GetValue()); }
    const CGUITimer& timer;
    std::vector<bool> states;
};

TEST(CGUITimerTest, ThirtyAndFiftyMillisecondClientsShareATenMillisecondBase)
{
    CFakeSource source;
    CGUITimer timer(&source);
    std::vector<int> thirty;
    std::vector<int> fifty;
    int tick = 0;
    CClient every30(&thirty);
    CClient every50(&fifty);
    every30.tickNumber = &tick;
    every50.tickNumber = &tick;

    timer.AddTimer(30, &every30);
    // Registering is a removal followed by an addition, even the first time, when nothing is
    // registered yet.
    EXPECT_EQ(source.calls, (std::vector<std::string>{"remove", "add 30"}));
    timer.AddTimer(50, &every50);
    // The base is the greatest common divisor of the periods: 30 and 50 give 10.
    EXPECT_EQ(timer.GetBasePeriod(), 10);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"remove", "add 30", "remove", "add 10"}));
    EXPECT_EQ(source.registered, &timer);

    // Counting starts at 1 so that the noted numbers are multiples of the interval: at a base of
    // 10 the clients are due every 3rd and every 5th tick, and both on the 15th.
    for (tick = 1; tick <= 15; ++tick)
    {
        source.Tick();
    }
    EXPECT_EQ(thirty, (std::vector<int>{3, 6, 9, 12, 15}));
    EXPECT_EQ(fifty, (std::vector<int>{5, 10, 15}));
}

TEST(CGUITimerTest, ADemandClientKeepsItsBeatAndIsCalledOnItOnlyWhenRequested)
{
    CFakeSource source;
    CGUITimer timer(&source);
    std::vector<int> beats;
    int tick = 0;
    CClient client(&beats);
    client.tickNumber = &tick;
    CClient every10;
    CTimerDemand demand(&timer);
    timer.AddTimer(10, &every10);
    timer.AddDemandTimer(30, &client, &demand);
    for (tick = 1; tick <= 12; ++tick)
    {
        // Requested before the 2nd and the 4th tick, and twice before the 10th: called on its next beats.
        if (tick == 2 || tick == 4 || tick == 10)
        {
            demand.Request();
            demand.Request();
        }
        source.Tick();
    }
    // The beat falls on every 3rd tick whether or not it was requested. The request before tick 2
    // is served at 3 and the one before 4 at 6; beat 9 has no request, and the two before 10 merge
    // into one call at 12.
    EXPECT_EQ(beats, (std::vector<int>{3, 6, 12}));
    EXPECT_EQ(every10.count, 12);
    EXPECT_FALSE(demand.IsRequested());
}

TEST(CGUITimerTest, PeriodsAreRoundedUpToTenMillisecondSteps)
{
    // Anything below 10, negative values included, becomes 10. Rounding 2147483647 up would
    // overflow int32_t, so the result is the largest multiple of ten that fits.
    const std::pair<int32_t, int32_t> cases[] = {{5, 10},  {-3, 10}, {10, 10},
                                                 {11, 20}, {25, 30}, {2147483647, 2147483640}};
    for (const auto& testCase : cases)
    {
        CFakeSource source;
        CGUITimer timer(&source);
        CClient client;
        timer.AddTimer(testCase.first, &client);
        EXPECT_EQ(timer.GetBasePeriod(), testCase.second) << testCase.first;
    }
}

TEST(CGUITimerTest, AStoppedMultiplexerRegistersNothingUntilItRuns)
{
    CFakeSource source;
    CGUITimer timer(&source);
    CRunningListener running(timer);
    timer.GetChangeNotifier()->AddListener(&running);

    timer.SetValue(false);
    // Stopping may log a call of its own; clearing leaves only what AddTimer does.
    source.calls.clear();
    CClient client;
    timer.AddTimer(40, &client);
    // The base period is kept up to date while stopped, ready for the restart.
    EXPECT_EQ(timer.GetBasePeriod(), 40);
    EXPECT_TRUE(source.calls.empty());

    timer.SetValue(true);
    // Setting the same value again neither registers a second time nor notifies the listeners.
    timer.SetValue(true);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"add 40"}));
    EXPECT_EQ(running.states, (std::vector<bool>{false, true}));
    timer.GetChangeNotifier()->RemoveListener(&running);
}

TEST(CGUITimerTest, RemovingTheLastClientUnregistersFromTheSource)
{
    CFakeSource source;
    CGUITimer timer(&source);
    CClient first;
    CClient second;
    timer.AddTimer(20, &first);
    timer.AddTimer(30, &second);
    source.calls.clear();

    // RemoveTimer takes a reference to an IListener pointer, so the address of a CClient cannot be
    // passed directly.
    IListener* reference = &second;
    timer.RemoveTimer(reference, false);
    // Without the 30 ms client the divisor rises from 10 to 20, so the source is registered anew
    // at the slower rate.
    EXPECT_EQ(timer.GetBasePeriod(), 20);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"remove", "add 20"}));

    reference = &first;
    timer.RemoveTimer(reference, false);
    // A base period of -1 stands for no clients. The timer still counts as running, as the last
    // check shows.
    EXPECT_EQ(timer.GetBasePeriod(), -1);
    EXPECT_EQ(source.registered, nullptr);
    EXPECT_EQ(source.calls.back(), "remove");
    EXPECT_TRUE(timer.GetValue());
}

TEST(CGUITimerTest, RemoveTakesOneEntryAndMayDeleteTheListener)
{
    CFakeSource source;
    CGUITimer timer(&source);
    CClient twice;
    timer.AddTimer(10, &twice);
    timer.AddTimer(10, &twice);
    IListener* reference = &twice;
    // One call takes out one of the two entries, unlike CListenerList::RemoveListener, which drops
    // all entries of a listener.
    timer.RemoveTimer(reference, false);
    source.Tick();
    EXPECT_EQ(twice.count, 1);

    bool deleted = false;
    IListener* owned = new CDeletionWitness(&deleted);
    timer.AddTimer(10, owned);
    IListener* ownedReference = owned;
    timer.RemoveTimer(ownedReference, true);
    EXPECT_TRUE(deleted);
    // The object is gone but the caller's pointer is not cleared, so it may only be compared here.
    EXPECT_EQ(ownedReference, owned);
}

TEST(CGUITimerTest, ClientsMayComeAndGoDuringATick)
{
    CFakeSource source;
    CGUITimer timer(&source);
    CClient first;
    CClient second;
    CClient third;
    CClient late;
    timer.AddTimer(10, &first);
    timer.AddTimer(10, &second);
    timer.AddTimer(10, &third);
    // In the first tick the second client is removed before its turn and is not called, while the
    // late one has to wait for the next tick. The third must still get its call although the list
    // changed before it.
    first.onNotify = [&]
    {
        IListener* reference = &second;
        timer.RemoveTimer(reference, false);
        timer.AddTimer(10, &late);
        // This destroys the running lambda, so it has to stay the last statement.
        first.onNotify = nullptr;
    };

    source.Tick();
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(third.count, 1);
    EXPECT_EQ(late.count, 0);

    source.Tick();
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(third.count, 2);
    EXPECT_EQ(late.count, 1);
}

TEST(CGUITimerTest, DestroyingARegisteredMultiplexerUnregistersIt)
{
    CFakeSource source;
    CClient client;
    {
        CGUITimer timer(&source);
        timer.AddTimer(10, &client);
        ASSERT_NE(source.registered, nullptr);
    }
    EXPECT_EQ(source.registered, nullptr);
}

TEST(CGUITimerTest, AClientMayDestroyTheMultiplexerDuringATick)
{
    CFakeSource source;
    auto* timer = new CGUITimer(&source);
    CClient destroyer;
    CClient after;
    // The timer is deleted in the middle of its own tick. It must not touch its members after the
    // client returns, nor call the next client.
    destroyer.onNotify = [&] { delete timer; };
    timer->AddTimer(10, &destroyer);
    timer->AddTimer(10, &after);

    source.Tick();
    EXPECT_EQ(destroyer.count, 1);
    EXPECT_EQ(after.count, 0);
    EXPECT_EQ(source.registered, nullptr);
}

} // namespace
