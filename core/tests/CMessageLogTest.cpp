/*
 * Checks that a message log keeps its lines in order of arrival, counts them by level and closes
 * the gap when a level is removed. An optional constructor argument limits the detail a line may
 * have, and the text is copied, so the caller's buffer may change afterwards.
 */
#include "core/CMessageLog.h"

#include <gtest/gtest.h>

TEST(CMessageLogTest, KeepsOrderCountsAndRemovesLevels)
{
    CMessageLog log;
    log.Add(0, "error", 0);
    log.Add(1, "warning", 0);
    log.Add(2, "info", 0);
    log.Add(1, "second warning", 0);
    ASSERT_EQ(4, log.CountAll());
    EXPECT_EQ(2, log.Count(1));
    EXPECT_EQ(1, log.Count(2));

    log.RemoveLevel(2);
    ASSERT_EQ(3, log.CountAll());
    EXPECT_EQ(0, log.GetLine(0).level);
    EXPECT_STREQ("error", log.GetLine(0).text.GetText());
    EXPECT_STREQ("warning", log.GetLine(1).text.GetText());
    EXPECT_STREQ("second warning", log.GetLine(2).text.GetText());

    log.Clear();
    EXPECT_EQ(0, log.CountAll());
}

TEST(CMessageLogTest, DetailAboveTheLimitIsDropped)
{
    CMessageLog everything;
    everything.Add(0, "kept", 0xFFFFFFFFu);
    EXPECT_EQ(1, everything.CountAll());

    // The limit is inclusive: detail 3 passes a limit of 3, detail 4 does not.
    CMessageLog limited(3);
    limited.Add(0, "kept", 3);
    limited.Add(0, "dropped", 4);
    ASSERT_EQ(1, limited.CountAll());
    EXPECT_STREQ("kept", limited.GetLine(0).text.GetText());
}

TEST(CMessageLogTest, KeepsACopyOfTheText)
{
    CMessageLog log;
    char text[] = "original";
    log.Add(2, text);
    text[0] = 'X';
    EXPECT_STREQ("original", log.GetLine(0).text.GetText());
}
