/*
 * Checks the function that copies MIDI control change settings record by record from one list to
 * another. It stops at the smaller count and never resizes the target, and the copy reaches
 * listeners only where the enabled flag changes.
 */
#include "plugin/MIDICCSettingsCopy.h"

#include "params/CMIDICCSettingList.h"
#include "params/IMIDICCSetting.h"
#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(CopyMIDICCSettingsTest, CopiesEveryFieldUpToTheSmallerCount)
{
    CMIDICCSettingList source(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Distinct values per field and record expose a swapped field or a shifted index: record 2
        // gets channel 3, number 12, curve 2 and the range -3 to 3.
        IMIDICCSetting* s = source.GetAt(i);
        s->SetChannel(i + 1);
        s->SetNumber(10 + i);
        s->SetValue(true);
        s->SetCurve(i);
        s->SetMin(-1.0f - i);
        s->SetMax(1.0f + i);
    }
    CMIDICCSettingList shorter(2);
    CopyMIDICCSettings(source, shorter);
    ASSERT_EQ(2, shorter.GetCount());
    for (int32_t i = 0; i < 2; ++i)
    {
        const IMIDICCSetting* s = shorter.GetAt(i);
        EXPECT_EQ(i + 1, s->GetChannel());
        EXPECT_EQ(10 + i, s->GetNumber());
        EXPECT_TRUE(s->GetValue());
        EXPECT_EQ(i, s->GetCurve());
        EXPECT_EQ(-1.0f - i, s->GetMin());
        EXPECT_EQ(1.0f + i, s->GetMax());
    }

    CMIDICCSettingList longer(4);
    // Marks the record that has no counterpart in the source of three.
    longer.GetAt(3)->SetNumber(99);
    CopyMIDICCSettings(source, longer);
    EXPECT_EQ(4, longer.GetCount());
    EXPECT_EQ(12, longer.GetAt(2)->GetNumber());
    EXPECT_EQ(99, longer.GetAt(3)->GetNumber()) << "records past the source stay";
}

TEST(CopyMIDICCSettingsTest, OnlyAChangedEnabledFlagNotifies)
{
    CMIDICCSettingList source(1);
    CMIDICCSettingList target(1);
    CCountingListener listener;
    target.GetAt(0)->GetChangeNotifier()->AddListener(&listener);
    source.GetAt(0)->SetNumber(5);
    CopyMIDICCSettings(source, target);
    // The number was copied, yet a change of that field alone stays silent.
    EXPECT_EQ(0, listener.Count());
    source.GetAt(0)->SetValue(true);
    CopyMIDICCSettings(source, target);
    CopyMIDICCSettings(source, target);
    // The first copy turns the flag on and notifies; the second finds it already on.
    EXPECT_EQ(1, listener.Count());
}
} // namespace
