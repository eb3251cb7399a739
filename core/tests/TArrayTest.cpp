/*
 * Tests the size and capacity rules of the array templates and what survives a resize. Capacity
 * grows by at least the grow step, and an exact resize gives memory back only when the surplus
 * exceeds that step. TVector keeps its elements across a reallocation, TArray does not, and the
 * float and pointer arrays get short checks of their own.
 */
#include "core/TArray.h"
#include "core/CFloatArray.h"
#include "core/CPointerArray.h"
#include "core/TVector.h"

#include <gtest/gtest.h>

#include <string>

TEST(TArrayTest, GrowAndShrinkRule)
{
    struct Step
    {
        int32_t size;
        bool exact;
        int32_t expectedCapacity;
    };
    // From capacity 10, grow step 1.
    const Step steps[] = {
        {11, false, 11}, {10, false, 11}, {5, false, 11}, {5, true, 5},  {4, true, 5},
        {3, true, 3},    {6, false, 6},   {0, true, 0},   {1, false, 1},
    };
    TArray<int32_t> array(10);
    EXPECT_EQ(10, array.GetCapacity());
    EXPECT_EQ(1, array.GetGrowStep());
    // The steps build on each other, since each starts from the capacity the one before left. From
    // capacity 5, an exact 4 leaves a surplus of 1 and keeps 5, while an exact 3 leaves 2, more
    // than the step, and shrinks to 3.
    for (const Step& step : steps)
    {
        array.Resize(step.size, step.exact);
        EXPECT_EQ(step.size, array.GetSize());
        EXPECT_EQ(step.expectedCapacity, array.GetCapacity()) << step.size << (step.exact ? " exact" : "");
    }
}

TEST(TArrayTest, GrowStepLimitsReallocation)
{
    TArray<int32_t> array(8);
    array.SetGrowStep(4);
    // Size 9 needs one more than 8, but a step of 4 gives 12. An exact 8 is then 4 below and
    // changes nothing; 7 is 5 below and reallocates.
    array.Resize(9);
    EXPECT_EQ(12, array.GetCapacity()); // at least one grow step
    array.Resize(8, true);
    EXPECT_EQ(12, array.GetCapacity()); // not more than one step below
    array.Resize(7, true);
    EXPECT_EQ(7, array.GetCapacity());
}

TEST(TArrayTest, VectorKeepsValuesArrayDoesNot)
{
    const float values[] = {1.0f, 2.0f, 3.0f, 4.0f};
    TVector<float> vector(4, values);
    vector.Resize(2, true);
    EXPECT_EQ(2, vector.GetCapacity());
    EXPECT_EQ(1.0f, vector[0]);
    EXPECT_EQ(2.0f, vector[1]);
    vector.Resize(5);
    EXPECT_EQ(1.0f, vector[0]);
    EXPECT_EQ(2.0f, vector[1]);

    TVector<float> four(4, values);
    four.Resize(3, true);
    EXPECT_EQ(4, four.GetCapacity());

    // Class elements: the array starts over with default elements, the vector keeps them.
    const std::string texts[] = {"a", "b"};
    TArray<std::string> array(2, texts);
    array.Resize(3);
    EXPECT_EQ("", array[0]);
    TVector<std::string> kept(2, texts);
    kept.Resize(3);
    EXPECT_EQ("a", kept[0]);
    EXPECT_EQ("b", kept[1]);
}

TEST(TArrayTest, CopyAndAssign)
{
    const int32_t values[] = {5, 6, 7};
    TVector<int32_t> source(3, values);
    source.Resize(1); // capacity stays 3
    // The copy takes its capacity from the size, 1, not from the source's capacity of 3.
    TVector<int32_t> copy(source);
    EXPECT_EQ(1, copy.GetSize());
    EXPECT_EQ(1, copy.GetCapacity());
    EXPECT_EQ(5, copy[0]);

    TVector<int32_t> target(10);
    target.Assign(values, 3, true);
    EXPECT_EQ(3, target.GetSize());
    EXPECT_EQ(3, target.GetCapacity());
    EXPECT_EQ(7, target[2]);

    target.Assign(nullptr, 2, false);
    EXPECT_EQ(2, target.GetSize());
    EXPECT_EQ(5, target[0]); // a vector keeps what it had when no values are given

    TVector<int32_t> other;
    other = target;
    EXPECT_EQ(2, other.GetSize());
    EXPECT_EQ(6, other[1]);
}

TEST(TArrayTest, FloatArrayIsAValueArray)
{
    const float values[] = {0.5f, 1.5f};
    CFloatArray array(2, values);
    IValueArray& view = array;
    EXPECT_EQ(2, view.GetCount());
    EXPECT_EQ(1.5f, view.GetValue(1));
    view.SetValue(0, 9.0f);
    EXPECT_EQ(9.0f, array[0]);
    CFloatArray copy(array);
    EXPECT_EQ(9.0f, copy.GetValue(0));
}

TEST(TArrayTest, PointerArrayStartsNull)
{
    CPointerArray pointers(3);
    EXPECT_EQ(nullptr, pointers[2]);
    int target = 0;
    pointers[1] = &target;
    // Growing from 3 to 8 must carry the stored pointer over.
    pointers.Resize(8);
    EXPECT_EQ(&target, pointers[1]);
}
