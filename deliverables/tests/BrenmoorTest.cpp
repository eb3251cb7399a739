// The dynamics processor's two deliverables as a host sees them.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(Brenmoor, EveryProgramOfBothEditionsProcessesARecordingToFiniteSound)
{
    struct Case
    {
        const char* name;
        int32_t uniqueId;
        int channels;
        int programs;
    };
    for (const Case& c : {Case{"brenmoor_st", VstFourCC('9', 'y', 'd', '1'), 2, 28},
                          Case{"brenmoor_mono", VstFourCC('4', '8', '0', 'e'), 1, 26}})
    {
        CPluginHost host;
        ASSERT_TRUE(host.Load(BuiltDeliverablePath(c.name))) << host.Error();
        EXPECT_EQ(c.uniqueId, host.Effect()->uniqueID) << c.name;
        EXPECT_EQ(c.channels, host.Effect()->numInputs) << c.name;
        EXPECT_EQ("Brenmoor", host.ProductString()) << c.name;
        ASSERT_EQ(c.programs, host.Effect()->numPrograms) << c.name;
        EXPECT_EQ("Default", host.ProgramName(0)) << c.name;
        EXPECT_EQ("Reset", host.ProgramName(1)) << c.name;
        const SignalChannels recording = Recording(16384, c.channels);
        for (int32_t program = 0; program < c.programs; ++program)
        {
            host.Dispatch(effSetProgram, 0, program);
            const SignalChannels output = ProcessInBlocks(host, recording, {512, 333});
            for (const auto& channel : output)
                for (float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample)) << c.name << ", " << host.ProgramName(program);
        }
    }
}
