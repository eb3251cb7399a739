/*
 * Checks that the control surface has no audio pins, describes equally many input and output
 * controls, and carries received values to its outputs. A value must pass through two steps in
 * order before it can be read: a processed block, then UpdateOutputs.
 */
#include "products/older/CControlSurfaceModule.h"

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The channel lists are empty because the module has no pins; the block still has a length of 64.
// Null sources leave the module with the values it received last.
void RunBlock(CControlSurfaceModule& module, const IValueVectorList* sources)
{
    CAudioChannelArray none(nullptr, false, 0);
    module.Process(none, none, 64, sources);
}
} // namespace

TEST(CControlSurfaceModule, DescribesNControlsAsInputsAndOutputs)
{
    for (int32_t n : {16, 32, 64})
    {
        CControlSurfaceModule module(n);
        EXPECT_EQ("Control Surface " + std::to_string(n), module.GetDescription().GetTitle());
        EXPECT_EQ(0, module.GetPins().GetInputCount());
        EXPECT_EQ(0, module.GetPins().GetOutputCount());
        ASSERT_EQ(n, module.GetInputParameters().GetCount());
        ASSERT_EQ(n, module.GetOutputParameters().GetCount());
        ASSERT_EQ(n, module.GetOutputValues().GetCount());
        // Numbering starts at one, so with 16 controls index 15 is "C 16".
        const IParamInfo& last = *module.GetOutputParameters().GetAt(n - 1);
        EXPECT_EQ("C " + std::to_string(n), last.GetName());
        EXPECT_EQ("Control " + std::to_string(n), last.GetComment());
        EXPECT_STREQ("%", last.GetUnit());
        EXPECT_EQ(100.0f, last.GetMax());
    }
}

TEST(CControlSurfaceModule, OutputsFollowTheReceivedValuesAtTheUpdateAfterABlock)
{
    CControlSurfaceModule module(16);
    module.Initialize(44100.0, nullptr, true);
    // One vector of 20 values feeds 16 controls, so the source is longer than the module needs.
    CValueVectorSet sources(1, 20);
    for (int32_t i = 0; i < 20; ++i)
        sources.GetVector(0)[i] = static_cast<float>(i + 1);
    // Set but not yet processed: the outputs wait for a block.
    module.SetParameters(*sources.GetAt(0));
    module.UpdateOutputs();
    EXPECT_EQ(0.0f, module.GetOutputValues().GetValue(4));
    RunBlock(module, &sources);
    module.UpdateOutputs();
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<float>(i + 1), module.GetOutputValues().GetValue(i));

    // A block without sources rewrites the outputs from the last received values.
    std::unique_ptr<IDSPModule> copy(module.Clone());
    // The vector holds a single value: control 0 becomes 42 while control 1 keeps the 2 from the
    // earlier block.
    module.SetParameters(CValueVector(1, std::vector<float>{42.0f}.data()));
    RunBlock(module, nullptr);
    module.UpdateOutputs();
    EXPECT_EQ(42.0f, module.GetOutputValues().GetValue(0));
    EXPECT_EQ(2.0f, module.GetOutputValues().GetValue(1));
    // The clone was taken while output 0 held 1, and it must not follow the original to 42.
    EXPECT_EQ(1.0f, copy->GetOutputValues().GetValue(0));
}
