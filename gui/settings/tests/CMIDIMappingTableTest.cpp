/*
 * Exercises CMIDIMappingTable without any window, by setting its row parameters and reading the
 * mappings behind them. The fixture builds parameters, mappings and a table over both, and Send
 * plays the part of incoming controller messages. The tests cover the row values and ranges, the
 * controls that set a whole column, learning from messages, and the greying of controls by the
 * use-global switch.
 */
#include "gui/settings/CMIDIMappingTable.h"

#include "core/CBoolProperty.h"
#include "params/CMIDICCSettingList.h"
#include "params/CParameter.h"
#include "params/IMIDICCSetting.h"
#include "params/TListView.h"
#include "plugin/CMIDICCEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Has just the GetCount and GetAt that TListView needs to present the parameters as a list of
// IParamValue. It owns them, so it must outlive the view and the table.
struct CParameterList
{
    int32_t GetCount() const { return static_cast<int32_t>(items.size()); }
    CParameter* GetAt(int32_t index) { return items[static_cast<size_t>(index)].get(); }
    std::vector<std::unique_ptr<CParameter>> items;
};

/** Plug-in parameters with these units (range 20..20000), their mappings and a page's table over them. */
class CMIDIMappingTableTest : public ::testing::Test
{
protected:
    // Makes one parameter for each unit and mappingCount mappings; the two counts may differ,
    // which some tests rely on. Every mapping starts on channel 1, switched off, with the range
    // 100..1000, and mapping i has number 20 + i, so index 1 has number 21.
    void Make(const std::vector<const char*>& units, int32_t mappingCount, bool output,
              CBoolProperty* useGlobal)
    {
        int index = 0;
        for (const char* unit : units)
        {
            auto parameter = std::make_unique<CParameter>();
            IModifiableParamInfo& info = parameter->GetModifiableInfo();
            info.SetName(("Param " + std::to_string(index++)).c_str());
            info.SetUnit(unit);
            info.SetMin(20.0f);
            info.SetMax(20000.0f);
            parameters.items.push_back(std::move(parameter));
        }
        mappings = std::make_unique<CMIDICCSettingList>(mappingCount);
        for (int32_t i = 0; i < mappingCount; ++i)
        {
            IMIDICCSetting* mapping = mappings->GetAt(i);
            mapping->SetChannel(1);
            mapping->SetNumber(20 + i);
            mapping->SetMin(100.0f);
            mapping->SetMax(1000.0f);
        }
        // The table gets plain pointers to the fixture's members. It is declared last there, so it
        // is destroyed before the event, the view and the mappings.
        table = std::make_unique<CMIDIMappingTable>(&event, &view, mappings.get(), output, useGlobal);
        table->Build();
    }
    // Fills a separate message first and assigns it in one step, so the table's event never holds
    // half of the old message and half of the new.
    void Send(int32_t channel, int32_t number, int32_t value)
    {
        CMIDICCEvent message;
        message.SetChannel(channel);
        message.SetNumber(number);
        message.SetValue(value);
        event.Assign(message);
    }
    IMIDICCSetting& Mapping(int32_t index) { return *mappings->GetAt(index); }

    CMIDICCEvent event;
    CParameterList parameters;
    TListView<IParamValue, CParameterList> view{&parameters};
    std::unique_ptr<CMIDICCSettingList> mappings;
    std::unique_ptr<CMIDIMappingTable> table;
};

TEST_F(CMIDIMappingTableTest, RowsShowTheMappingsWithTheirRangesAndWriteNothingWhenBuilt)
{
    // Four parameters against six mappings: the table stops at four rows, and the two spare
    // mappings get none.
    Make({"Hz", "dB", "oct.", "samples"}, 6, false, nullptr);
    ASSERT_EQ(4, table->GetRowCount());
    const CMIDIMappingTable::Row& row = table->GetRow(1);
    EXPECT_EQ(0.0f, row.channel->GetInfo()->GetMin()); // any channel on input
    EXPECT_EQ(16.0f, row.channel->GetInfo()->GetMax());
    // 65 is only the default of the number parameter; the value shown still comes from the
    // mapping, 20 + 1 = 21.
    EXPECT_EQ(65.0f, row.number->GetInfo()->GetDefault());
    EXPECT_EQ(21.0f, row.number->GetValue()); // the mapping's own number
    EXPECT_EQ(6.0f, row.response->GetValue());
    EXPECT_EQ(0.0f, row.enabled->GetValue());
    EXPECT_STREQ("Min Param 1", row.minimum->GetInfo()->GetName());
    EXPECT_STREQ("Max Param 1", row.maximum->GetInfo()->GetName());
    EXPECT_EQ(20.0f, row.minimum->GetInfo()->GetDefault());
    EXPECT_EQ(20000.0f, row.maximum->GetInfo()->GetDefault());
    EXPECT_EQ(100.0f, row.minimum->GetValue());
    EXPECT_EQ(1000.0f, row.maximum->GetValue());

    // The table shortens "samples" to "sam" and leaves the other units alone.
    const char* units[] = {"Hz", "dB", "oct.", "sam"};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(units[i], table->GetRow(i).minimum->GetInfo()->GetUnit()) << i;
        EXPECT_STREQ(units[i], table->GetRow(i).maximum->GetInfo()->GetUnit()) << i;
        // Building the rows must not write defaults back: the mappings still hold exactly what
        // Make gave them.
        EXPECT_EQ(1, Mapping(i).GetChannel());
        EXPECT_EQ(20 + i, Mapping(i).GetNumber());
        EXPECT_FALSE(Mapping(i).GetValue());
    }

    // Values reach the mapping truncated toward zero; a channel of 0 stands for any channel on input.
    row.channel->SetValue(0.0f);
    row.number->SetValue(3.9f);
    // -1.5 tells truncation from rounding down, which would give -2. The maximum set next is a
    // float in the mapping too and keeps its fraction.
    row.response->SetValue(-1.5f);
    row.maximum->SetValue(2500.5f);
    EXPECT_EQ(0, Mapping(1).GetChannel());
    EXPECT_EQ(3, Mapping(1).GetNumber());
    EXPECT_EQ(-1, Mapping(1).GetCurve());
    EXPECT_EQ(2500.5f, Mapping(1).GetMax());
}

TEST_F(CMIDIMappingTableTest, OutputChannelsStartAtOneAndMissingEntriesGetNoRow)
{
    // The reverse case, two parameters but a single mapping: the second parameter gets no row.
    Make({"Hz", "Hz"}, 1, true, nullptr);
    ASSERT_EQ(1, table->GetRowCount());
    EXPECT_EQ(1.0f, table->GetRow(0).channel->GetInfo()->GetMin());
    EXPECT_EQ(1.0f, table->GetAllChannel()->GetInfo()->GetMin());
    EXPECT_EQ(1.0f, table->GetAllChannel()->GetValue());

    // Null lists are allowed and give an empty table, which still has its control for all
    // channels.
    CMIDIMappingTable empty(&event, nullptr, nullptr, false, nullptr);
    empty.Build();
    EXPECT_EQ(0, empty.GetRowCount());
    EXPECT_EQ(0.0f, empty.GetAllChannel()->GetValue());
}

TEST_F(CMIDIMappingTableTest, AllParametersSetsItsColumnInEveryRow)
{
    Make({"Hz", "Hz", "Hz"}, 3, false, nullptr);
    EXPECT_EQ(6.0f, table->GetAllResponse()->GetValue());
    // Writing a column control sets that column in the rows, and through them the curve in each
    // mapping.
    table->GetAllResponse()->SetValue(9.0f); // "Slow 2"
    EXPECT_STREQ("Slow 2", CMIDIMappingTable::kResponseNames[9]);
    table->GetAllChannel()->SetValue(12.0f);
    table->GetAllEnabled()->SetValue(1.0f);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(9, Mapping(i).GetCurve()) << i;
        EXPECT_EQ(12, Mapping(i).GetChannel()) << i;
        EXPECT_TRUE(Mapping(i).GetValue()) << i;
        EXPECT_EQ(9.0f, table->GetRow(i).response->GetValue()) << i;
    }

    // One row's edit stays in that row.
    table->GetRow(0).response->SetValue(2.0f);
    // The link runs one way: row 0 is now at 2, but the column control stays at 9 and does not
    // pull the other rows along.
    EXPECT_EQ(9.0f, table->GetAllResponse()->GetValue());
    EXPECT_EQ(9, Mapping(1).GetCurve());
}

TEST_F(CMIDIMappingTableTest, OneRowLearnsTheNextControllerMessages)
{
    Make({"Hz", "Hz", "Hz"}, 3, false, nullptr);
    Mapping(1).SetValue(true);
    Mapping(1).SetCurve(3);
    Send(2, 50, 10); // before learning: not copied

    // Switching learn on does not take over the message already in the event (channel 2, number
    // 50); the row waits for the next one.
    table->GetRow(1).learn->SetValue(1.0f);
    EXPECT_EQ(1, Mapping(1).GetChannel());
    EXPECT_EQ(21, Mapping(1).GetNumber());

    // Only the channel and number are learned. The controller value 64 is not stored, and the
    // switch, curve and range keep their settings.
    Send(5, 7, 64);
    EXPECT_EQ(5, Mapping(1).GetChannel());
    EXPECT_EQ(7, Mapping(1).GetNumber());
    EXPECT_TRUE(Mapping(1).GetValue());
    EXPECT_EQ(3, Mapping(1).GetCurve());
    EXPECT_EQ(100.0f, Mapping(1).GetMin());
    EXPECT_EQ(1000.0f, Mapping(1).GetMax());
    EXPECT_EQ(5.0f, table->GetRow(1).channel->GetValue());

    // The row learns the same controller moved again after another row's edit.
    Mapping(1).SetNumber(30);
    // Same channel and number as the last message, with only the value changed from 64 to 65. The
    // row must still take it and replace the 30 set by hand with 7.
    Send(5, 7, 65);
    EXPECT_EQ(7, Mapping(1).GetNumber());

    // Switching learn on in another row switches this one off.
    table->GetRow(2).learn->SetValue(1.0f);
    EXPECT_EQ(0.0f, table->GetRow(1).learn->GetValue());
    // Only row 2 follows this message; row 1 keeps channel 5 and row 0 was never touched.
    Send(9, 11, 1);
    EXPECT_EQ(5, Mapping(1).GetChannel());
    EXPECT_EQ(9, Mapping(2).GetChannel());
    EXPECT_EQ(11, Mapping(2).GetNumber());
    EXPECT_EQ(1, Mapping(0).GetChannel());
    EXPECT_EQ(20, Mapping(0).GetNumber());

    // Released, nothing learns any more.
    table->Release();
    // Learn was still on in row 2 when the table was released, so this message would change its
    // channel to 3 if the table were still listening.
    Send(3, 4, 5);
    EXPECT_EQ(9, Mapping(2).GetChannel());
}

TEST_F(CMIDIMappingTableTest, UseGlobalSettingGreysEveryBoundControl)
{
    CBoolProperty useGlobal(false);
    Make({"Hz"}, 1, false, &useGlobal);
    ASSERT_NE(nullptr, table->GetUseGlobal());
    // Stand-ins for the enabled states of the value controls (a window's enabled state has this shape).
    std::vector<std::unique_ptr<CBoolProperty>> controls;
    for (int i = 0; i < 4; ++i)
    {
        // The states start out mixed, true for even and false for odd indexes. Binding must bring
        // all four to enabled, since the switch is off.
        controls.emplace_back(new CBoolProperty(i % 2 == 0));
        table->BindEnabledToGlobal(controls.back().get());
    }
    for (const auto& control : controls)
    {
        EXPECT_TRUE(control->GetValue());
    }
    // The switch and the enabled states are opposites: 1 on the switch disables the controls, and
    // 0 below enables them again.
    table->GetUseGlobal()->SetValue(1.0f);
    EXPECT_TRUE(useGlobal.GetValue());
    for (const auto& control : controls)
    {
        EXPECT_FALSE(control->GetValue());
    }
    table->GetUseGlobal()->SetValue(0.0f);
    for (const auto& control : controls)
    {
        EXPECT_TRUE(control->GetValue());
    }
    // The mappings keep their values throughout.
    EXPECT_EQ(20, Mapping(0).GetNumber());

    // A table without a use-global property, as for the global settings: binding leaves the
    // control's state alone, so it stays false where the switched table would have set it to true.
    CMIDIMappingTable global(&event, &view, mappings.get(), false, nullptr);
    global.Build();
    CBoolProperty control(false);
    global.BindEnabledToGlobal(&control);
    EXPECT_FALSE(control.GetValue());
    EXPECT_EQ(nullptr, global.GetUseGlobal());
}
} // namespace
