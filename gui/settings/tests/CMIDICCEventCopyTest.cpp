/*
 * Checks that CMIDICCEventCopy takes its source's message at construction and again at each tick,
 * not at each change. The tick list is triggered by hand, so the test decides when an update
 * happens.
 */
#include "gui/settings/CMIDICCEventCopy.h"

#include "core/CListenerList.h"
#include "plugin/CMIDICCEvent.h"

#include <gtest/gtest.h>

TEST(CMIDICCEventCopyTest, CopiesOneWholeMessageAtEachUpdate)
{
    CMIDICCEvent source;
    source.SetChannel(2);
    CListenerList ticks;
    CMIDICCEventCopy copy(source, &ticks);
    EXPECT_EQ(2, copy.GetChannel());

    int heard = 0;
    struct CCounter : IListener
    {
        explicit CCounter(int& n) : count(n) {}
        void OnNotify() override { ++count; }
        int& count;
    } counter(heard);
    copy.GetChangeNotifier()->AddListener(&counter);
    // Two setters change the source, yet the copy reports one change after the tick.
    source.SetChannel(5);
    source.SetNumber(7);
    // Until the next update the copy keeps the message it took.
    EXPECT_EQ(2, copy.GetChannel());
    EXPECT_EQ(0, heard);
    ticks.Trigger();
    EXPECT_EQ(5, copy.GetChannel());
    EXPECT_EQ(7, copy.GetNumber());
    EXPECT_EQ(1, heard);
    copy.GetChangeNotifier()->RemoveListener(&counter);
}
