/*
 * Checks that a preset keeps its own copies of its values and texts, and that a preset list tells
 * its total count from its count of untagged programs.
 */
#include "testing/DSPTestSupport.h"

#include "plugin/dsp/CPresetList.h"

#include <gtest/gtest.h>

using namespace dsptest;

TEST(Preset, RecordsCopyTheirValuesAndTexts)
{
    CValueVector values = Values({1.0f, 2.0f});
    CPreset preset(nullptr, values, "Flat", nullptr);
    // Changing the source after construction must not show in the preset: it still reads 1, not 9.
    values.SetValue(0, 9.0f);
    EXPECT_EQ(1.0f, preset.GetValues().GetValue(0));
    EXPECT_EQ(0.0f, preset.GetValues().GetValue(5)) << "missing values read 0";
    EXPECT_STREQ("Flat", preset.GetName());
    EXPECT_EQ(nullptr, preset.GetComment());
    CPreset* clone = preset.Clone();
    EXPECT_STREQ("Flat", clone->GetName());
    // Compares addresses, not text: the clone must own a separate string.
    EXPECT_NE(preset.GetName(), clone->GetName());
    delete clone;
}

TEST(Preset, ListsCountProgramsWithoutATag)
{
    const int tag = 0;
    const CValueVector values = Values({0.0f});
    const CPreset one[1] = {CPreset(nullptr, values, "Flat", "")};
    CPresetList single(1, one);
    EXPECT_EQ(1, single.GetCount());
    EXPECT_EQ(1, single.GetProgramCount());
    EXPECT_STREQ("Flat", single.GetAt(0)->GetName());

    const CPreset two[2] = {CPreset(nullptr, values, "Flat", ""), CPreset(&tag, values, "Hidden", "")};
    CPresetList tagged(2, two);
    EXPECT_EQ(2, tagged.GetCount());
    EXPECT_EQ(1, tagged.GetProgramCount());

    // A null array makes the list empty, whatever count is passed.
    CPresetList none(3, nullptr);
    EXPECT_EQ(0, none.GetCount());
}
