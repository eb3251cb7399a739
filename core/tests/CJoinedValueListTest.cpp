/*
 * Checks that CJoinedValueList presents two value vectors as one sequence and that Join exchanges
 * both of them.
 */
#include "core/CJoinedValueList.h"
#include "core/CValueVector.h"

#include <gtest/gtest.h>

TEST(CJoinedValueListTest, JoinRepointsTheViewAtOtherArrays)
{
    const float a[] = {1.0f, 2.0f};
    const float b[] = {3.0f};
    const float c[] = {4.0f, 5.0f, 6.0f};
    const CValueVector first(2, a);
    const CValueVector second(1, b);
    const CValueVector third(3, c);
    CJoinedValueList joined(first, second);
    EXPECT_EQ(3, joined.GetCount());
    EXPECT_EQ(3.0f, joined.GetValue(2));

    // The first vector moves to the back: its values 1 and 2 now follow the three of the other, at
    // indexes 3 and 4.
    joined.Join(third, first);
    EXPECT_EQ(5, joined.GetCount());
    EXPECT_EQ(4.0f, joined.GetValue(0));
    EXPECT_EQ(6.0f, joined.GetValue(2));
    EXPECT_EQ(1.0f, joined.GetValue(3));
    EXPECT_EQ(2.0f, joined.GetValue(4));
}
