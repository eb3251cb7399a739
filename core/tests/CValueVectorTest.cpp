/*
 * Tests float vectors and the containers built from them: slices, joined lists, resizable sets and
 * a pointer list of fixed capacity. MakeSet turns plain rows into a set and Values reads any array
 * back through its interface, so expectations can be compared as whole vectors. The set tests
 * treat the first vector as a base value and the later ones as step terms, which trimming and step
 * halving then alter. One long test runs the copy, trim and halve sequence block after block and
 * checks that no storage moves.
 */
#include "core/CValueVector.h"
#include "core/CJoinedValueList.h"
#include "core/CValueVectorPtrList.h"
#include "core/CValueVectorSet.h"
#include "core/CValueVectorSlice.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
std::vector<float> Values(const IConstValueArray& array)
{
    std::vector<float> values;
    for (int32_t i = 0; i < array.GetCount(); ++i)
    {
        values.push_back(array.GetValue(i));
    }
    return values;
}

CValueVectorSet MakeSet(const std::vector<std::vector<float>>& rows)
{
    // The vectors start with size 0 and take their length from Assign, so the rows of one set may
    // differ in length.
    CValueVectorSet set(static_cast<int32_t>(rows.size()), 0);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        CFloatArray& vector = set.GetVector(static_cast<int32_t>(i));
        vector.Assign(rows[i].data(), static_cast<int32_t>(rows[i].size()), true);
    }
    return set;
}
} // namespace

TEST(CValueVectorTest, OutOfRangeReadsZeroAndIgnoresWrites)
{
    const float values[] = {1.0f, 2.0f};
    CValueVector vector(2, values);
    EXPECT_EQ(0.0f, vector.GetValue(2));
    EXPECT_EQ(0.0f, vector.GetValue(-1));
    // Writes outside the range are dropped; they neither grow the vector nor touch its neighbours.
    vector.SetValue(5, 7.0f);
    vector.SetValue(-1, 7.0f);
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), Values(vector));

    // The cast picks the constructor that takes an interface pointer. A null source gives an empty
    // vector that can still be read and written without effect.
    CValueVector empty(static_cast<const IConstValueArray*>(nullptr));
    EXPECT_EQ(0, empty.GetCount());
    EXPECT_EQ(0.0f, empty.GetValue(0));
    empty.SetValue(0, 1.0f);

    CValueVector zeros(3);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f}), Values(zeros));
    // Casting to the interface selects the converting constructor rather than the ordinary copy
    // constructor.
    CValueVector copied(static_cast<const IConstValueArray&>(vector));
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), Values(copied));
}

TEST(CValueVectorTest, Equals)
{
    const float values[] = {1.0f, 2.0f};
    CValueVector a(2, values), b(2, values), shorter(1, values), empty;
    EXPECT_TRUE(a.Equals(b));
    b.SetValue(1, 2.5f);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(shorter));
    // Equals is not reflexive: an empty vector differs even from itself, so callers cannot use it
    // to detect that two vectors are both empty.
    EXPECT_FALSE(empty.Equals(empty));
    EXPECT_FALSE(empty.Equals(CValueVector()));

    // Values compare as floats, through the interface and directly alike: a NaN equals nothing, the
    // zeros equal each other.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A byte compare would get the first two rows wrong: 0.0 and -0.0 differ in the sign bit,
    // while the same NaN has identical bits.
    const struct
    {
        float first, second;
        bool equal;
    } cases[] = {{0.0f, -0.0f, true}, {nan, nan, false}, {1.0f, nan, false}, {-3.0f, -3.0f, true}};
    for (const auto& c : cases)
    {
        // The pair under test sits between equal neighbours, so neither the first nor the last
        // element alone can decide the result.
        const float x[] = {5.0f, c.first, 7.0f}, y[] = {5.0f, c.second, 7.0f};
        const CValueVector first(3, x), second(3, y);
        EXPECT_EQ(c.equal, first.Equals(second)) << c.first << " " << c.second;
        EXPECT_EQ(c.equal, first.Equals(static_cast<const IConstValueArray&>(second)));
    }
}

TEST(CValueVectorTest, MakeIncrementGivesTheRampStep)
{
    const float previous[] = {0.0f, 1.0f};
    const float next[] = {1.0f, 0.0f};
    CValueVector step(2, next);
    // The vector holds the target on entry and the step on return, computed as (target - previous)
    // / steps: (1 - 0) / 4 = 0.25 and (0 - 1) / 4 = -0.25.
    step.MakeIncrement(CValueVector(2, previous), 4);
    EXPECT_EQ((std::vector<float>{0.25f, -0.25f}), Values(step));

    CValueVector zeroSteps(2, next);
    // Zero steps give a zero increment instead of a division by zero.
    zeroSteps.MakeIncrement(CValueVector(2, previous), 0);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), Values(zeroSteps));

    CValueVector mismatch(2, next);
    // Vectors of different counts are not combined: both calls leave the two values untouched,
    // without resizing.
    mismatch.MakeIncrement(CValueVector(3), 4);
    mismatch.CopyFrom(CValueVector(3));
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f}), Values(mismatch));
    mismatch.CopyFrom(CValueVector(2, previous));
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), Values(mismatch));
}

TEST(CValueVectorTest, SliceAndJoin)
{
    std::vector<float> values(71);
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = static_cast<float>(i) * 0.5f;
    }
    CValueVector source(71, values.data());
    // The slice starts at source index 1, so slice element i is source element i + 1, and the last
    // one, 69, is source element 70.
    CValueVectorSlice slice(&source, 1, 70);
    EXPECT_EQ(70, slice.GetCount());
    EXPECT_EQ(source.GetValue(1), slice.GetValue(0));
    EXPECT_EQ(source.GetValue(70), slice.GetValue(69));
    // The slice holds its own copy: the source still reads 1 * 0.5 = 0.5 after this write.
    slice.SetValue(0, 99.0f);
    EXPECT_EQ(0.5f, source.GetValue(1));

    const float one[] = {7.0f};
    CValueVector first(1, one);
    // Index 0 comes from the first list and index i from slice element i - 1, for a total of 1 +
    // 70.
    CJoinedValueList joined(first, slice);
    EXPECT_EQ(71, joined.GetCount());
    EXPECT_EQ(7.0f, joined.GetValue(0));
    EXPECT_EQ(slice.GetValue(0), joined.GetValue(1));
    EXPECT_EQ(slice.GetValue(69), joined.GetValue(70));
}

TEST(CValueVectorSetTest, TrimZeroVectorsTable)
{
    struct Case
    {
        std::vector<std::vector<float>> rows;
        int32_t expectedCount;
    };
    // Only zero vectors at the end are removed, and the first vector always stays, even if it is
    // zero. In the second case the last vector has a single non-zero value, which also protects
    // the zero vector before it. An empty set stays empty.
    const Case cases[] = {
        {{{1.0f}, {0.0f}, {0.0f}}, 1},
        {{{1.0f}, {0.0f}, {0.0f, 2.0f}}, 3},
        {{{0.0f}, {0.0f}}, 1},
        {{{1.0f}, {3.0f}, {0.0f}}, 2},
        {{{0.0f}}, 1},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        CValueVectorSet set = MakeSet(c.rows);
        set.TrimZeroVectors();
        EXPECT_EQ(c.expectedCount, set.GetCount()) << c.rows.size() << " vectors";
    }
}

TEST(CValueVectorSetTest, HalveStepTable)
{
    struct Case
    {
        std::vector<std::vector<float>> rows;
        std::vector<std::vector<float>> expected;
    };
    // With three vectors a, b, c the expected values equal b / 2 + c / 8 and c / 4, and a is kept:
    // 1 / 2 + 4 / 8 = 1 and 2 / 2 - 8 / 8 = 0. With two vectors b is just halved. One vector or
    // four are left unchanged.
    const Case cases[] = {
        {{{10.0f, 20.0f}, {1.0f, 2.0f}, {4.0f, -8.0f}}, {{10.0f, 20.0f}, {1.0f, 0.0f}, {1.0f, -2.0f}}},
        {{{10.0f}, {1.0f}}, {{10.0f}, {0.5f}}},
        {{{10.0f}}, {{10.0f}}},
        {{{1.0f}, {2.0f}, {4.0f}, {8.0f}}, {{1.0f}, {2.0f}, {4.0f}, {8.0f}}},
    };
    for (const Case& c : cases)
    {
        CValueVectorSet set = MakeSet(c.rows);
        set.HalveStep();
        // ASSERT rather than EXPECT, because the loop below dereferences GetAt for each expected
        // vector.
        ASSERT_EQ(static_cast<int32_t>(c.expected.size()), set.GetCount());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(c.expected[i], Values(*set.GetAt(static_cast<int32_t>(i)))) << "vector " << i;
        }
    }
}

TEST(CValueVectorSetTest, CopyWindowReadsFromTheFirstIndex)
{
    CValueVectorSet source = MakeSet({{1.0f, 2.0f, 3.0f}, {0.1f, 0.2f, 0.3f}});
    // The window starts with five vectors of one value, so CopyWindow has to replace both the
    // count and the vector size.
    CValueVectorSet window(5, 1);
    // Two values are taken from each source vector, starting at index 1: {1, 2, 3} gives {2, 3}.
    window.CopyWindow(2, &source, 1, true);
    ASSERT_EQ(2, window.GetCount());
    EXPECT_EQ((std::vector<float>{2.0f, 3.0f}), Values(*window.GetAt(0)));
    EXPECT_EQ((std::vector<float>{0.2f, 0.3f}), Values(*window.GetAt(1)));

    // A null source empties the set instead of leaving the old window in place.
    window.CopyWindow(2, nullptr, 0);
    EXPECT_EQ(0, window.GetCount());

    CValueVectorSet sized(2, 4);
    EXPECT_EQ(4, sized.GetVector(1).GetSize());
    sized.ResizeAll(6);
    EXPECT_EQ(6, sized.GetVector(0).GetSize());
}

TEST(CValueVectorSetTest, SteadyBlockLoopKeepsItsStorageAfterTheFirstBlock)
{
    // Every allocation of these containers is a reallocation of some storage,
    // so storage that never moves after the first block means no allocation.
    CValueVectorPtrList sources(3, 8);
    CValueVectorSet work;
    CValueVector step(8);
    const IConstValueArray* firstVector = nullptr;
    const float* storage[3] = {};
    int moved = 0;
    for (int block = 0; block < 1000; ++block)
    {
        for (int32_t k = 0; k < 8; ++k)
        {
            // The count may still be 1 from the block before, so GetVector has to reach rows
            // beyond the count, up to the capacity. The zero patterns of rows 1 and 2 change with
            // the block, so trimming varies too.
            sources.GetVector(0)->SetValue(k, static_cast<float>(block + k));
            sources.GetVector(1)->SetValue(k, (block % 3 == 0) ? 0.0f : 0.01f * static_cast<float>(k));
            sources.GetVector(2)->SetValue(k, (block % 5 == 0) ? 0.001f : 0.0f);
        }
        // The count runs 3, 2, 1 and back to 3, so the set repeatedly shrinks and grows again
        // within its first size.
        sources.SetCount(3 - block % 3);
        work.Resize(0);
        work.CopyWindow(7, &sources, 1);
        if (block == 0)
        {
            // Block 0 uses all three rows, so each address that later blocks compare against is
            // recorded here.
            ASSERT_EQ(3, work.GetCount());
            firstVector = work.GetAt(0);
            for (int32_t i = 0; i < 3; ++i)
            {
                storage[i] = work.GetVector(i).GetData();
            }
        }
        for (int32_t i = 0; i < work.GetCount(); ++i)
        {
            moved += work.GetVector(i).GetData() != storage[i] ? 1 : 0;
        }
        // The vector object's own address is compared as well, which catches a move of the outer
        // storage that leaves the float buffers where they are.
        moved += work.GetAt(0) != firstVector ? 1 : 0;
        work.TrimZeroVectors();
        work.HalveStep();
        step.CopyFrom(*sources.GetAt(0));
        step.MakeIncrement(*sources.GetAt(0), 64);
    }
    EXPECT_EQ(0, moved);
}

TEST(CValueVectorPtrListTest, RowsCountAndBounds)
{
    CValueVectorPtrList list(2, 3);
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(2, list.GetCapacity());
    const float row[] = {1.0f, 2.0f, 3.0f};
    list.SetRow(1, CValueVector(3, row));
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f}), Values(*list.GetAt(1)));
    list.SetRow(0, CValueVector(2, row)); // wrong count: ignored
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f}), Values(*list.GetAt(0)));
    // Row 5 does not exist, and the call is ignored like the one with the wrong count.
    list.SetRow(5, CValueVector(3, row));
    EXPECT_EQ(nullptr, list.GetAt(2));
    EXPECT_EQ(nullptr, list.GetAt(-1));

    list.SetCount(1);
    EXPECT_EQ(1, list.GetCount());
    // The count is clamped to 0 through the capacity of 2, and lowering it to 1 before did not
    // reduce that limit.
    list.SetCount(9);
    EXPECT_EQ(2, list.GetCount());
    list.SetCount(-1);
    EXPECT_EQ(0, list.GetCount());

    CValueVectorPtrList empty(0, 4);
    EXPECT_EQ(0, empty.GetCount());
}
