/*
 * Tests an entry that passes a curve function from a writer to its readers. Readers are given
 * copies of their own, while the writer publishes in one of two modes: it either waits for the
 * entry and notifies listeners at once, or never waits and leaves a refused publication for
 * RetryPublish and the notification for DeliverChange. Several tests count heap allocations around
 * a publication, because an audio writer has to copy into room prepared earlier. Others cover
 * arrays of entries driven by change flags, and a race between one writer and two readers.
 */
#include "plugin/CCurveEntry.h"
#include "plugin/CCurveEntryArray.h"

#include "core/IOutputArchive.h"
#include "params/CConstantParamFunction.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamFunctionsCombination.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamFunctionsProduct.h"
#include "params/T2ParamsFunction.h"
#include "params/TLUTParamFunction.h"
#include "params/TParamFunction.h"
#include "plugin/dsp/CChangeFlagVector.h"
#include "plugin/dsp/CCurveFunctionList.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/filters/CBiquadGain.h"
#include "plugin/dsp/filters/DSPRegistration.h"
#include "plugin/tests/PluginTestSupport.h"
#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
/** A section of coefficients (c0, 0, 0, c3, 0): gain c0 / (1 - c3) at 0 Hz. */
void SetSection(CBiquadGain& gain, double c0, double c3)
{
    const double coefficients[5] = {c0, 0.0, 0.0, c3, 0.0};
    gain.SetCoefficients(coefficients);
    // The checks away from 0 Hz, such as the one at 5000 Hz, depend on the sample rate as well as
    // on the coefficients.
    gain.SetInvSampleRate(1.0 / 44100.0);
}

TEST(CCurveEntryTest, ReadersGetDistinctCopiesWithEqualValues)
{
    CCurveEntry entry;
    EXPECT_EQ(nullptr, entry.GetFunction()) << "no function yet";
    CConstantParamFunction constant(3.0f);
    entry.SetFunction(&constant);

    // The caller owns what GetFunction returns, which is why the later tests wrap even a copy used
    // for a single value in a unique_ptr.
    std::unique_ptr<IParamFunction> first(entry.GetFunction());
    std::unique_ptr<IParamFunction> second(entry.GetFunction());
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(static_cast<IParamFunction*>(&constant), first.get());
    EXPECT_EQ(3.0f, first->GetValue(100.0f));
    EXPECT_EQ(3.0f, second->GetValue(100.0f));
}

TEST(CCurveEntryTest, ReplacingTheFunctionLeavesEarlierCopiesAlone)
{
    CCurveEntry entry;
    CConstantParamFunction constant(1.0f);
    entry.SetFunction(&constant);
    std::unique_ptr<IParamFunction> earlier(entry.GetFunction());

    CConstantParamFunction other(2.0f);
    entry.SetFunction(&other);
    // Changes the function that was set first, after it has been replaced. The earlier copy must
    // read 1, neither this 7 nor the 2 of its successor.
    constant.SetValue(7.0f);
    EXPECT_EQ(1.0f, earlier->GetValue(0.0f));
    std::unique_ptr<IParamFunction> later(entry.GetFunction());
    EXPECT_EQ(2.0f, later->GetValue(0.0f));

    CConstantParamFunction published(5.0f);
    // A publication may reuse room inside the entry, but never the object a reader already holds,
    // so the later copy keeps its 2.
    entry.Publish(published, ECurvePublishMode::NeverWait);
    EXPECT_EQ(2.0f, later->GetValue(0.0f));
}

// The writer computes curves only for readers: a value listener for as long as it listens, a copy asked
// for once, at the writer's next look.
TEST(CCurveEntryTest, ListenersAndAsksMakeTheCurveWanted)
{
    CCurveEntry entry;
    CConstantParamFunction constant(2.0f);
    entry.SetFunction(&constant);
    EXPECT_FALSE(entry.IsWanted());

    CCountingListener first;
    CCountingListener second;
    entry.GetChangeNotifier()->AddListener(&first);
    entry.GetChangeNotifier()->AddListener(&second);
    EXPECT_TRUE(entry.IsWanted());
    // One of two listeners leaves and the curve stays wanted; only when the last one goes does the
    // interest end.
    entry.GetChangeNotifier()->RemoveListener(&first);
    EXPECT_TRUE(entry.IsWanted());
    entry.GetChangeNotifier()->RemoveListener(&second);
    EXPECT_FALSE(entry.IsWanted());

    std::unique_ptr<IParamFunction> copy(entry.GetValue());
    // IsWanted is not a plain query, as it uses up the ask that GetValue left. A writer should
    // call it once per look and keep the answer; a second call would lose the reader's request.
    EXPECT_TRUE(entry.IsWanted());
    EXPECT_FALSE(entry.IsWanted()) << "the ask is taken by the look that saw it";

    // Gesture listeners do not read the values.
    entry.GetBeginChangeNotifier()->AddListener(&first);
    EXPECT_FALSE(entry.IsWanted());
    entry.GetBeginChangeNotifier()->RemoveListener(&first);
}

TEST(CCurveEntryTest, ChangeGesturesNotifyOncePerGesture)
{
    CCurveEntry entry;
    CCountingListener begun;
    CCountingListener ended;
    entry.GetBeginChangeNotifier()->AddListener(&begun);
    entry.GetEndChangeNotifier()->AddListener(&ended);

    // An end without a begin has to be ignored. If it took the depth to -1, the next BeginChange
    // would only bring it back to 0 and open no gesture.
    entry.EndChange();
    EXPECT_EQ(0, ended.Count()) << "no gesture was open";
    // Gestures nest: of two begins and two ends, only the first begin and the last end notify.
    entry.BeginChange();
    entry.BeginChange();
    EXPECT_TRUE(entry.IsChanging());
    EXPECT_EQ(1, begun.Count());
    entry.EndChange();
    entry.EndChange();
    EXPECT_FALSE(entry.IsChanging());
    EXPECT_EQ(1, ended.Count());
}

TEST(CCurveEntryTest, SetFunctionAndWaitingPublishNotifyAtOnceTheAudioWritersLater)
{
    CCurveEntry entry;
    CCountingListener changed;
    entry.GetChangeNotifier()->AddListener(&changed);
    CConstantParamFunction constant(1.0f);
    entry.SetFunction(&constant);
    // Two calls of SetFunction but one notification in total: setting null does not add another.
    entry.SetFunction(nullptr);
    EXPECT_EQ(1, changed.Count());
    entry.Publish(constant, ECurvePublishMode::Wait);
    EXPECT_EQ(2, changed.Count());
    EXPECT_FALSE(entry.DeliverChange()) << "nothing left to deliver";

    // The audio thread's publications only mark the change; one delivery reports them all, and
    // readers meanwhile already copy the newest function.
    for (float value : {3.0f, 4.0f, 5.0f})
    {
        constant.SetValue(value);
        EXPECT_TRUE(entry.Publish(constant, ECurvePublishMode::NeverWait));
    }
    EXPECT_EQ(2, changed.Count());
    EXPECT_EQ(5.0f, std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f));
    // Three publications, 3, 4 and 5, lead to one notification, which takes the count from 2 to 3.
    // The next DeliverChange finds the mark gone and returns false.
    EXPECT_TRUE(entry.DeliverChange());
    EXPECT_EQ(3, changed.Count());
    EXPECT_FALSE(entry.DeliverChange());
    EXPECT_EQ(3, changed.Count());

    // A later direct notification covers a marked change.
    entry.Publish(constant, ECurvePublishMode::NeverWait);
    // The waiting publication notifies at once and takes the mark of the one before it along. The
    // count goes from 3 to 4, not 5.
    entry.Publish(constant, ECurvePublishMode::Wait);
    EXPECT_EQ(4, changed.Count());
    EXPECT_FALSE(entry.DeliverChange());
}

/** The response of a small equalizer: a product of two section gains, and its decibel view. */
class CResponseFixture : public ::testing::Test
{
protected:
    CResponseFixture() : product(2, false), decibels(2, false)
    {
        // The responses' value copiers, as a deliverable's start-up registers them.
        RegisterDSPClasses();
        SetSection(low, 1.0, 0.5);
        SetSection(high, 1.0, 0.0);
        product.SetAt(0, &low);
        product.SetAt(1, &high);
        // The parts apply in index order: the product first, then the conversion to decibels.
        // Neither list owns its parts, which are members of this fixture and a shared TodB
        // instance.
        decibels.SetAt(0, &product);
        decibels.SetAt(1, TParamFunction<&CFunctionsLibrary::TodB>::GetInstance());
    }

    // The sections are declared before the lists that point at them, so they are destroyed after
    // them.
    CBiquadGain low;
    CBiquadGain high;
    CParamFunctionsProduct product;
    CParamFunctionsComposition decibels;
};

TEST_F(CResponseFixture, PublishingAPreparedShapeAllocatesNothing)
{
    CCurveEntry entry;
    entry.SetFunction(&decibels);
    // Makes room of the same shape ahead of time, so that the first publication below can already
    // copy instead of cloning.
    entry.PrepareSpare(decibels);
    // The low section gives 1 / (1 - 0.5) = 2 and the high one 1, so the product is 2, which is 20
    // * log10(2) = 6.0206 dB.
    ASSERT_NEAR(6.0206f, std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f), 1e-3f);

    for (int step = 1; step <= 3; ++step)
    {
        // The high section's gain becomes 2, 3 and 4, so the product at 0 Hz is 4, 6 and 8. Each
        // step differs from the last, and a publication that copied nothing would show.
        SetSection(high, 1.0 + step, 0.0);
        int64_t allocations = 0;
        {
            // The scope covers only the publication. A reader's copy is a new object and
            // allocates, so it is made after the scope has closed.
            CAllocationScope scope;
            EXPECT_TRUE(entry.Publish(decibels, ECurvePublishMode::NeverWait));
            allocations = scope.GetCount();
        }
        EXPECT_EQ(0, allocations) << "step " << step;
        std::unique_ptr<IParamFunction> copy(entry.GetFunction());
        EXPECT_FLOAT_EQ(decibels.GetValue(0.0f), copy->GetValue(0.0f)) << "step " << step;
        EXPECT_FLOAT_EQ(decibels.GetValue(5000.0f), copy->GetValue(5000.0f)) << "step " << step;
    }
}

TEST_F(CResponseFixture, AChangedShapeIsClonedOnceAndThenCopiedAgain)
{
    CCurveEntry entry;
    entry.SetFunction(&product);
    entry.PrepareSpare(product);

    // A third factor (a band switched on) changes the shape: the spare is cloned once.
    CBiquadGain band;
    SetSection(band, 0.5, 0.0);
    product.SetCount(3);
    product.SetAt(2, &band);
    EXPECT_TRUE(entry.Publish(product, ECurvePublishMode::NeverWait));
    EXPECT_FLOAT_EQ(product.GetValue(0.0f),
                    std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f));

    // The entry now holds both shapes; the next publications of the new shape copy in place.
    EXPECT_TRUE(entry.Publish(product, ECurvePublishMode::NeverWait));
    // Moves the product at 0 Hz from 2 * 1 * 0.5 = 1 to 2 * 1 * 0.25 = 0.5, so that an old copy is
    // told apart from the new one.
    SetSection(band, 0.25, 0.0);
    int64_t allocations = 0;
    {
        CAllocationScope scope;
        entry.Publish(product, ECurvePublishMode::NeverWait);
        allocations = scope.GetCount();
    }
    EXPECT_EQ(0, allocations);
    EXPECT_FLOAT_EQ(product.GetValue(0.0f),
                    std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f));

    // Another class altogether replaces the spare as well.
    CConstantParamFunction flat(1.0f);
    // The spare is a product at this point and cannot take over the value of a constant, so the
    // publication has to replace the object and still succeed.
    EXPECT_TRUE(entry.Publish(flat, ECurvePublishMode::NeverWait));
    EXPECT_EQ(1.0f, std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f));
}

/** A constant whose copies wait at a gate, to hold a reader inside the entry's lock. */
class CGatedFunction : public CConstantParamFunction
{
public:
    // The mutex guards both flags, and the one condition variable announces changes of either: the
    // reader reports that it is inside, the test that the gate is open.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
        bool readerInside = false;
    };

    CGatedFunction(float value, Gate& gate) : CConstantParamFunction(value), m_gate(gate) {}

    IParamFunction* Clone() const override
    {
        std::unique_lock<std::mutex> lock(m_gate.mutex);
        if (m_gate.closed)
        {
            // Tells the test that the reader has come as far as copying. The wait releases the
            // gate's mutex, so the test can open the gate meanwhile, and ends after ten seconds so
            // that a failing test does not hang.
            m_gate.readerInside = true;
            m_gate.changed.notify_all();
            m_gate.changed.wait_for(lock, std::chrono::seconds(10), [this] { return !m_gate.closed; });
        }
        // The copy refers to the same gate. The argument of GetValue has no influence, as the
        // function is constant.
        return new CGatedFunction(GetValue(0.0f), m_gate);
    }

private:
    Gate& m_gate;
};

TEST(CCurveEntryTest, AudioWriterNeverWaitsForAReaderAndCompletesLater)
{
    CGatedFunction::Gate gate;
    CGatedFunction gated(1.0f, gate);
    CCurveEntry entry;
    // Done while the gate is still open, as a clone made here would otherwise wait at it with
    // nobody to open it.
    entry.SetFunction(&gated);
    CCountingListener changed;
    entry.GetChangeNotifier()->AddListener(&changed);

    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.closed = true;
    }
    std::unique_ptr<IParamFunction> readerCopy;
    std::thread reader([&] { readerCopy.reset(entry.GetFunction()); });
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        // The publication below proves something only if the reader is already copying. The
        // predicate also covers a reader that reported before this wait began.
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate.readerInside; }));
    }

    CConstantParamFunction published(5.0f);
    EXPECT_FALSE(entry.Publish(published, ECurvePublishMode::NeverWait)) << "a reader holds the entry";
    // False means postponed, not lost: the publication stays pending until a retry gets through.
    // The retry below fails for the same reason as the first attempt, since the reader is still at
    // the gate.
    EXPECT_TRUE(entry.IsPublishPending());
    EXPECT_FALSE(entry.RetryPublish(ECurvePublishMode::NeverWait));
    EXPECT_EQ(0, changed.Count());

    {
        // The flag changes under the mutex and the notification follows, so the reader cannot miss
        // it between its check and its wait.
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.closed = false;
    }
    gate.changed.notify_all();
    // The reader's thread writes readerCopy, so it may be read only after the join.
    reader.join();
    EXPECT_EQ(1.0f, readerCopy->GetValue(0.0f)) << "the reader got the function it started with";

    // The retry is given no function: it completes the publication of 5 that was refused before.
    EXPECT_TRUE(entry.RetryPublish(ECurvePublishMode::NeverWait));
    EXPECT_FALSE(entry.IsPublishPending());
    EXPECT_EQ(0, changed.Count()) << "the audio writer runs no listener";
    EXPECT_TRUE(entry.DeliverChange());
    EXPECT_EQ(1, changed.Count());
    EXPECT_EQ(5.0f, std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f));
}

TEST(CCurveEntryTest, CopyHasTheSameInfoAndItsOwnFunction)
{
    CCurveInfo info("Response");
    CCurveEntry entry(&info);
    CConstantParamFunction constant(4.0f);
    entry.SetFunction(&constant);
    // The copy takes the function as it is now, with the value 4, and points at the same
    // description. The 6 published into the original afterwards must not reach it.
    CCurveEntry copy(entry);
    EXPECT_EQ(&info, copy.GetInfo());
    entry.Publish(CConstantParamFunction(6.0f), ECurvePublishMode::Wait);
    EXPECT_EQ(4.0f, std::unique_ptr<IParamFunction>(copy.GetFunction())->GetValue(0.0f));
    EXPECT_EQ(6.0f, std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f));
}

class CCurveEntryArrayTest : public ::testing::Test
{
protected:
    CCurveEntryArrayTest() : infos(3, nullptr), functions(3), flags(3)
    {
        // The list is given pointers to members that are declared after it. That works here
        // because the constructor body runs once all members exist.
        functions.SetAt(0, &first);
        functions.SetAt(1, &second);
        functions.SetAt(2, &third);
    }

    CCurveInfoPtrList infos;
    CCurveFunctionList functions;
    CChangeFlagVector flags;
    CConstantParamFunction first{1.0f};
    CConstantParamFunction second{2.0f};
    CConstantParamFunction third{3.0f};
};

TEST_F(CCurveEntryArrayTest, OneEntryPerCurveWithItsDescriptionAndFunction)
{
    CCurveEntryArray entries(infos, functions);
    ASSERT_EQ(3, entries.GetCount());
    // Indexes on either side of the range, 3 and -1, give null instead of reading beyond the
    // entries.
    EXPECT_EQ(nullptr, entries.GetAt(3));
    EXPECT_EQ(nullptr, entries.GetAt(-1));
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(infos.GetAt(i), entries.GetAt(i)->GetInfo());
        std::unique_ptr<IParamFunction> copy(entries.GetAt(i)->GetValue());
        EXPECT_EQ(static_cast<float>(i + 1), copy->GetValue(0.0f));
    }
}

TEST_F(CCurveEntryArrayTest, PublishChangesTakesFlaggedCurvesOnlyAndClearsTheirFlags)
{
    CCurveEntryArray entries(infos, functions);
    CCountingListener changed[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        entries.GetAt(i)->GetChangeNotifier()->AddListener(&changed[i]);
    }
    // All three functions change but only flag 1 is set, so entry 1 must move to 20 while entry 0
    // still gives the 1 it was built with.
    first.SetValue(10.0f);
    second.SetValue(20.0f);
    third.SetValue(30.0f);
    flags.GetFlag(1).Set();

    int64_t allocations = 0;
    {
        CAllocationScope scope;
        // No spare is prepared in this test, so the room for a first publication without
        // allocation has to come from building the array.
        entries.PublishChanges(flags, functions, ECurvePublishMode::NeverWait);
        allocations = scope.GetCount();
    }
    EXPECT_EQ(0, allocations);
    EXPECT_FALSE(flags.GetFlag(1).IsSet());
    EXPECT_EQ(0, changed[1].Count()) << "delivered later, off the audio thread";
    entries.DeliverChanges();
    EXPECT_EQ(0, changed[0].Count());
    EXPECT_EQ(1, changed[1].Count());
    EXPECT_EQ(0, changed[2].Count());
    EXPECT_EQ(1.0f, std::unique_ptr<IParamFunction>(entries.GetAt(0)->GetValue())->GetValue(0.0f));
    EXPECT_EQ(20.0f, std::unique_ptr<IParamFunction>(entries.GetAt(1)->GetValue())->GetValue(0.0f));

    // The first round cleared the flag, so this one has nothing to publish and the listener's
    // count stays at 1.
    entries.PublishChanges(flags, functions, ECurvePublishMode::NeverWait);
    entries.DeliverChanges();
    EXPECT_EQ(1, changed[1].Count()) << "no flag, no publication";
}

// A writer publishes generation g into both factors of a product while readers
// copy it: every copy must hold one generation in both factors.
TEST(CCurveEntryConcurrencyTest, ReadersNeverSeeAHalfPublishedFunction)
{
    CConstantParamFunction a(0.0f);
    CConstantParamFunction b(0.0f);
    CParamFunctionsProduct product(2, false);
    product.SetAt(0, &a);
    product.SetAt(1, &b);
    CCurveEntry entry;
    entry.SetFunction(&product);
    entry.PrepareSpare(product);

    // Floats hold whole numbers exactly up to 2^24 = 16777216, so 20000 generations can be
    // compared without rounding.
    constexpr int kGenerations = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    // The writer starts once both readers have read and are reading: on a busy machine it could
    // otherwise publish every generation before either reader ran.
    CTestLatch readersRunning(2);
    auto read = [&]
    {
        bool first = true;
        while (!done.load())
        {
            std::unique_ptr<IParamFunction> copy(entry.GetFunction());
            // The cast gives access to the two factors; their product alone would not show that
            // they differ. A copy that is no list at all counts as torn too.
            auto* list = dynamic_cast<CParamFunctionList*>(copy.get());
            if (list == nullptr || list->GetAt(0)->GetValue(0.0f) != list->GetAt(1)->GetValue(0.0f))
            {
                torn.fetch_add(1);
            }
            reads.fetch_add(1);
            if (first)
            {
                readersRunning.CountDown();
                first = false;
            }
        }
    };
    std::thread reader1(read);
    std::thread reader2(read);
    readersRunning.Wait();
    for (int g = 1; g <= kGenerations; ++g)
    {
        // Only the writer touches a and b. The readers work on copies from the entry, so these
        // plain writes need no lock of their own.
        a.SetValue(static_cast<float>(g));
        b.SetValue(static_cast<float>(g));
        // The result is ignored on purpose: a refused generation is simply followed by the next
        // one.
        entry.Publish(product, ECurvePublishMode::NeverWait);
    }
    // The last publication may have been refused as well, with no further one to follow it. This
    // waits for the entry, so the final check can expect 20000 * 20000.
    entry.RetryPublish(ECurvePublishMode::Wait);
    done.store(true);
    reader1.join();
    reader2.join();
    EXPECT_EQ(0, torn.load());
    EXPECT_GT(reads.load(), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(kGenerations) * kGenerations,
                    std::unique_ptr<IParamFunction>(entry.GetFunction())->GetValue(0.0f));
}
} // namespace

TEST(CCurveEntryMeasuredCurvesTest, TablesAndCombinationsPublishIntoTheirRoomWithoutAllocating)
{
    CSplineLUTParamFunction left;
    CSplineLUTParamFunction right;
    for (CSplineLUTParamFunction* curve : {&left, &right})
    {
        // The room has to be reserved before PrepareSpare runs. The tables start with 1024 points,
        // and a spare sized for just those would have to grow at 4096.
        curve->GetTable().Reserve(4096);
        curve->GetTable().SetCount(1024);
        curve->GetTable().SetMax(22000.0f);
        for (int32_t k = 0; k < 1024; ++k)
        {
            curve->GetTable().SetSample(k, -120.0f);
        }
    }
    T2ParamsFunction<&CFunctionsLibrary::Max> max;
    // The combination borrows its three parts, so they are declared first and outlive it.
    CParamFunctionsCombination combined(&left, &right, &max, EPartsOwnership::Borrowed);
    CCurveEntry tableEntry;
    CCurveEntry combinedEntry;
    tableEntry.SetFunction(&left);
    combinedEntry.SetFunction(&combined);
    tableEntry.PrepareSpare(left);
    combinedEntry.PrepareSpare(combined);

    // A new shape within the reserved room (another point count and range), then new levels.
    for (int32_t count : {4096, 333, 1024})
    {
        for (CSplineLUTParamFunction* curve : {&left, &right})
        {
            curve->GetTable().SetCount(count);
            curve->GetTable().SetMax(11025.0f + count);
        }
        for (int32_t k = 0; k < count; ++k)
        {
            // The levels vary from point to point, so shifted or leftover samples would show. The
            // left ones lie between -26 and -20 and the right ones between -60 and -56, so at the
            // table points the maximum is the left curve.
            left.GetTable().SetSample(k, -20.0f - k % 7);
            right.GetTable().SetSample(k, -60.0f + k % 5);
        }
        int64_t allocations = 0;
        {
            CAllocationScope scope;
            EXPECT_TRUE(tableEntry.Publish(left, ECurvePublishMode::NeverWait));
            EXPECT_TRUE(combinedEntry.Publish(combined, ECurvePublishMode::NeverWait));
            allocations = scope.GetCount();
        }
        EXPECT_EQ(0, allocations) << count;
        std::unique_ptr<IParamFunction> table(tableEntry.GetFunction());
        std::unique_ptr<IParamFunction> maximum(combinedEntry.GetFunction());
        // The last frequency lies beyond the range in each pass, so the behavior past the end of
        // the table is compared too. Exact equality is right here, as a copy computes from the
        // same samples.
        for (float x : {0.0f, 1000.0f, 7777.0f, 30000.0f})
        {
            EXPECT_EQ(left.GetValue(x), table->GetValue(x)) << count << " " << x;
            EXPECT_EQ(combined.GetValue(x), maximum->GetValue(x)) << count << " " << x;
        }
    }
}
