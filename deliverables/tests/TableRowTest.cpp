// The deliverable the build makes from the one row of the tests' own table: a row is all a new deliverable
// takes. It loads as the shipped edition of the same product does, under its row's name, title and
// identifier, and opens its editor.

#include "BuiltDeliverables.h"
#include "deliverables/tests/DeliverableTestSupport.h"
#include "deliverables/tests/EditorHostSupport.h"
#include "deliverables/tests/table/TestDeliverableTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using TableRowDeliverable = CEditorHostFixture;
} // namespace

TEST_F(TableRowDeliverable, LoadsReportsItsProductsParametersAndOpensItsEditor)
{
    const SDeliverableRow& row = kTestDeliverableTable[0];
    ASSERT_STRNE(BuiltDeliverablePath(row.name), "") << "the build made no library of the row";
    CPluginHost shipped;
    ASSERT_TRUE(shipped.Load(BuiltDeliverablePath("quadrell_st"))) << shipped.Error();
    Load(host, row.name);
    AEffect* effect = host.Effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, row.uniqueId);
    EXPECT_EQ(host.EffectName(), row.description.title);
    EXPECT_EQ(effect->numInputs, row.inputs);
    EXPECT_EQ(effect->numOutputs, row.outputs);
    ASSERT_EQ(effect->numParams, shipped.Effect()->numParams);
    for (int32_t i = 0; i < effect->numParams; ++i)
    {
        EXPECT_EQ(host.ParameterName(i), shipped.ParameterName(i)) << i;
        EXPECT_EQ(host.ParameterDisplay(i), shipped.ParameterDisplay(i)) << i;
    }
    EXPECT_EQ(effect->numPrograms, shipped.Effect()->numPrograms);
    // Its data folder as the build lays out a current deliverable's: the written bank and its family's skin.
    const std::filesystem::path data = std::filesystem::path(BuiltDeliverablePath(row.name)).parent_path() /
                                       (std::string(row.name) + " data");
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "Presets" / "factory.presets"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "Skins"));

    // The editor opens at the size of the skin it is given, and draws.
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host, 4);
    const headless::Image shown = ShownEditor();
    EXPECT_EQ(shown.width, 200);
    EXPECT_EQ(shown.height, 120);
    host.Dispatch(effEditClose);
}
