/*
 * Checks how edits of MIDI mapping lists reach the audio side as snapshots. Records are edited
 * through the array, list or mappings access of one set, each edit is published by itself, and
 * AcquireSnapshot hands the reader the newest publication. The reference it returns stays
 * unchanged until the next acquire, so the tests ask again whenever they want to see a later edit.
 * The last test runs a writer thread against a reading loop to show that a list is published
 * whole.
 */
#include "plugin/CMIDIMappingSet.h"

#include "params/IMIDICCSetting.h"
#include "params/IMIDICCSettingArray.h"
#include "params/IMIDICCSettingList.h"
#include "params/IParamFunction.h"
#include "params/ResponseCurves.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(CMIDIMappingSetTest, ListsHaveTheGivenCountsAndBothFormsReachTheSameRecords)
{
    CMIDIMappingSet set(3, 2);
    ASSERT_EQ(3, set.GetInputList()->GetCount());
    ASSERT_EQ(2, set.GetOutputList()->GetCount());
    set.GetInputArray()->GetAt(2)->SetNumber(20);
    EXPECT_EQ(20, set.GetInputList()->GetAt(2)->GetNumber());
    EXPECT_EQ(20, set.GetInputMappings().GetAt(2)->GetNumber());
    set.GetOutputArray()->GetAt(1)->SetChannel(4);
    EXPECT_EQ(4, set.GetOutputList()->GetAt(1)->GetChannel());
    // The read-only and the writable access must lead to the same event object, or what is stored
    // through one would not show through the other.
    EXPECT_EQ(set.GetLastEvent(), &set.GetLastEventSetter());
}

TEST(CMIDIMappingSetTest, AudioSideSeesEveryEditWithoutACommit)
{
    CMIDIMappingSet set(2, 1);
    const CMIDIMappingSnapshot& initial = set.AcquireSnapshot();
    ASSERT_EQ(2, initial.inputCount);
    ASSERT_EQ(1, initial.outputCount);
    EXPECT_FALSE(initial.inputs[1].enabled);
    EXPECT_EQ(kLinearResponseCurve, initial.inputs[1].curve);

    // Each edit of a record is published by itself, as a settings page makes it.
    IMIDICCSetting* setting = set.GetInputArray()->GetAt(1);
    setting->SetValue(true);
    EXPECT_TRUE(set.AcquireSnapshot().inputs[1].enabled);
    setting->SetChannel(5);
    EXPECT_EQ(5, set.AcquireSnapshot().inputs[1].channel);
    setting->SetNumber(74);
    setting->SetMin(-12.0f);
    setting->SetMax(12.0f);
    setting->SetCurve(8);
    const CMIDIMappingSnapshot& snapshot = set.AcquireSnapshot();
    const CMIDIMappingRecord& record = snapshot.inputs[1];
    EXPECT_TRUE(record.enabled);
    EXPECT_EQ(5, record.channel);
    EXPECT_EQ(74, record.number);
    EXPECT_EQ(-12.0f, record.min);
    EXPECT_EQ(12.0f, record.max);
    EXPECT_EQ(8, record.curve);
    // The record carries the curve's function beside its index, so the reader needs no lookup of
    // its own. The expected pointer comes from the same table lookup for curve 8.
    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(8, response, inverse);
    EXPECT_EQ(response, record.response);

    // Output records, whole-list copies and a record read from a document are published too.
    set.GetOutputArray()->GetAt(0)->SetNumber(9);
    EXPECT_EQ(9, set.AcquireSnapshot().outputs[0].number);
    CMIDICCSettingList defaults(2);
    defaults.GetAt(0)->SetNumber(33);
    set.GetInputMappings().CopyFrom(defaults);
    EXPECT_EQ(33, set.AcquireSnapshot().inputs[0].number);
    // The copy replaces the whole list: record 1 held number 74 and now has the 0 of the untouched
    // default record.
    EXPECT_EQ(0, set.AcquireSnapshot().inputs[1].number);
}

TEST(CMIDIMappingSetTest, SnapshotFollowsCountChanges)
{
    CMIDIMappingSet set;
    EXPECT_EQ(0, set.AcquireSnapshot().inputCount);
    set.SetCounts(4, 3);
    const CMIDIMappingSnapshot& snapshot = set.AcquireSnapshot();
    EXPECT_EQ(4, snapshot.inputCount);
    EXPECT_EQ(3, snapshot.outputCount);
    // Resizing one list directly is published as well, without going through SetCounts.
    set.GetInputMappings().SetCount(1);
    EXPECT_EQ(1, set.AcquireSnapshot().inputCount);
}

TEST(CMIDIMappingSetTest, SnapshotStaysStableUntilTheReaderAsksAgain)
{
    CMIDIMappingSet set(1, 0);
    // This reference is held across five publications. The writer must therefore never reuse the
    // snapshot the reader holds, however many edits follow.
    const CMIDIMappingSnapshot& held = set.AcquireSnapshot();
    for (int32_t number = 1; number <= 5; ++number)
    {
        set.GetInputArray()->GetAt(0)->SetNumber(number);
    }
    EXPECT_EQ(0, held.inputs[0].number);
    EXPECT_EQ(5, set.AcquireSnapshot().inputs[0].number) << "the newest commit wins";
}

// Every generation g is copied into the lists at once (one publication); a
// reader must never see two generations inside one snapshot.
TEST(CMIDIMappingSetTest, ConcurrentCommitsNeverTearASnapshot)
{
    constexpr int32_t kCount = 8;
    constexpr int32_t kGenerations = 3000;
    CMIDIMappingSet set(kCount, kCount);
    std::atomic<bool> done{false};

    std::thread writer(
        [&]
        {
            // This list belongs to the writer alone, so filling it field by field publishes
            // nothing; the set sees a generation only through CopyFrom.
            CMIDICCSettingList generation(kCount);
            for (int32_t g = 1; g <= kGenerations; ++g)
            {
                for (int32_t i = 0; i < kCount; ++i)
                {
                    IMIDICCSetting* setting = generation.GetAt(i);
                    setting->SetNumber(g);
                    // Keeps the channel within 0 to 16 while it still varies with the generation:
                    // g = 20 gives channel 3.
                    setting->SetChannel(g % 17);
                    setting->SetMin(static_cast<float>(g));
                    setting->SetMax(static_cast<float>(-g));
                }
                // Outputs first: a snapshot with inputs of g then has outputs of g at least.
                set.GetOutputMappings().CopyFrom(generation);
                set.GetInputMappings().CopyFrom(generation);
                set.CommitChanges();
            }
            // Set after the last commit, so the reading loop overlaps the writer's work and then
            // ends.
            done.store(true);
        });

    int32_t last = 0;
    int32_t torn = 0;
    int32_t backwards = 0;
    while (!done.load())
    {
        const CMIDIMappingSnapshot& snapshot = set.AcquireSnapshot();
        // The inputs are published last, so their generation is the lower bound for the outputs.
        // Outputs of 8 beside inputs of 7 are fine; the reverse counts as torn.
        const int32_t g = snapshot.inputs[0].number;
        // Each list holds one generation; the outputs are never older than the inputs.
        if (snapshot.outputs[0].number < g)
        {
            ++torn;
        }
        for (const CMIDIMappingRecord* records : {snapshot.inputs, snapshot.outputs})
        {
            // The first record names the generation and the others must match it in all four
            // fields. Before the first copy this is generation 0, which the untouched records
            // satisfy with zeros throughout.
            const int32_t listGeneration = records[0].number;
            for (int32_t i = 0; i < kCount; ++i)
            {
                const CMIDIMappingRecord& r = records[i];
                if (r.number != listGeneration || r.channel != listGeneration % 17 ||
                    r.min != static_cast<float>(listGeneration) ||
                    r.max != static_cast<float>(-listGeneration))
                {
                    ++torn;
                }
            }
        }
        // Seeing the same generation twice is allowed, since the reader may be faster than the
        // writer; only a step back is an error.
        if (g < last)
        {
            ++backwards;
        }
        last = g;
    }
    writer.join();
    EXPECT_EQ(0, torn);
    EXPECT_EQ(0, backwards);
    // After the join the final generation must be visible even if the loop ended before reading
    // it.
    EXPECT_EQ(kGenerations, set.AcquireSnapshot().inputs[kCount - 1].number);
}
} // namespace
