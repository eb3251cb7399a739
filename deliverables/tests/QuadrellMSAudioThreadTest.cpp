// quadrell_ms's audio thread as a host drives it through the built library:
// bad samples in the input and blocks of every size.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int kAudioThreadBlock = 512;

/** Every equalizer stage of both channels on, with the non-linear stages and the limiter. */
void ActivateEveryStage(CPluginHost& host, bool oversample)
{
    AEffect* e = host.Effect();
    // The assertion keeps a negative index from reaching setParameter. It returns from this lambda
    // only, so a name that is not found fails the test while the later set calls still run.
    auto set = [&](const std::string& name, float value)
    {
        const int32_t index = host.FindParameter(name);
        ASSERT_GE(index, 0) << name;
        e->setParameter(e, index, value);
    };
    set("Limiter", 1.0f);
    set("Oversample", oversample ? 1.0f : 0.0f);
    set("Non Linear", 0.5f);
    for (const std::string suffix : {" (M)", " (S)"})
    {
        set("Low Active" + suffix, 1.0f);
        set("Low Gain" + suffix, 0.6f);
        set("High Active" + suffix, 1.0f);
        set("High Gain" + suffix, 0.4f);
        // Odd bands get 0.65 and even bands 0.35, so neighbouring bands are given different gains.
        // For band 3 and the first suffix the names come out as "Band 3 Active (M)" and "Gain 3
        // (M)".
        for (int band = 1; band <= 5; ++band)
        {
            set("Band " + std::to_string(band) + " Active" + suffix, 1.0f);
            set("Gain " + std::to_string(band) + suffix, band % 2 ? 0.65f : 0.35f);
        }
    }
}

// Input and output buffers of one fixed length, allocated in the constructor so that Fill and Run
// reuse them without resizing.
struct StereoBlock
{
    explicit StereoBlock(int frames) : in(2, std::vector<float>(frames)), out(2, std::vector<float>(frames))
    {
    }
    // Takes the absolute index of the block's first frame, so the sines continue without a jump as
    // long as the caller advances it by the block length. The channels carry different frequencies
    // and levels, so neither their sum nor their difference is silent.
    void Fill(int first)
    {
        for (size_t i = 0; i < in[0].size(); ++i)
        {
            const double t = static_cast<double>(first + static_cast<int>(i)) / 44100.0;
            in[0][i] = static_cast<float>(0.2 * std::sin(2.0 * M_PI * 440.0 * t));
            in[1][i] = static_cast<float>(0.1 * std::sin(2.0 * M_PI * 1500.0 * t));
        }
    }
    void Run(CPluginHost& host)
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        host.ProcessBlock(inputs, outputs, static_cast<int32_t>(in[0].size()));
    }
    // Judges only the latest Run, because each one writes to the same output buffers.
    bool OutputFinite() const
    {
        for (const auto& channel : out)
            for (float sample : channel)
                if (!std::isfinite(sample))
                    return false;
        return true;
    }
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
};
} // namespace

TEST(QuadrellMSAudioThread, OneBadSampleLeavesTheNextBlockFinite)
{
    for (bool oversample : {false, true})
    {
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        {
            SCOPED_TRACE(std::string("oversample ") + (oversample ? "on" : "off") + " bad " +
                         std::to_string(bad));
            // Each of the four combinations gets its own host, so state left by one bad value
            // cannot reach the next case.
            CPluginHost host;
            ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
            host.SetBlockSize(kAudioThreadBlock);
            ActivateEveryStage(host, oversample);
            host.Dispatch(effMainsChanged, 0, 1);
            StereoBlock block(kAudioThreadBlock);
            int frame = 0;
            // A second for the stage fades, then the bad sample at the end of a block.
            for (; frame < 44100; frame += kAudioThreadBlock)
            {
                block.Fill(frame);
                block.Run(host);
            }
            ASSERT_TRUE(block.OutputFinite());
            block.Fill(frame);
            // On the last frame, the bad value has no later samples in its own block to affect.
            // That block's output is not checked; what matters is the state carried into the next
            // one.
            block.in[0][kAudioThreadBlock - 1] = bad;
            block.Run(host);
            frame += kAudioThreadBlock;
            for (int i = 0; i < 4; ++i, frame += kAudioThreadBlock)
            {
                block.Fill(frame);
                block.Run(host);
                EXPECT_TRUE(block.OutputFinite()) << "block " << i << " after the bad one";
            }
            // Finite output could still be all zeros, so the last block must also carry signal.
            // The left input sine alone sums to about 0.02 * 512 = 10, well above the limit of 1.
            double energy = 0.0;
            for (float sample : block.out[0])
                energy += static_cast<double>(sample) * sample;
            EXPECT_GT(energy, 1.0) << "the sound came back";
            host.Dispatch(effMainsChanged, 0, 0);
        }
    }
}

TEST(QuadrellMSAudioThread, NothingIsAllocatedFromTheFirstBlockOn)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
    AEffect* e = host.Effect();
    // What the plug-in reports is recorded by the test host; its own records must not count.
    host.calls.reserve(1 << 16);
    host.midiOut.reserve(1 << 16);
    host.SetBlockSize(kAudioThreadBlock);
    host.Dispatch(effMainsChanged, 0, 1);

    {
        // The hook sees what the library allocates.
        const CAllocationScope probe;
        void* chunk = nullptr;
        host.Dispatch(effGetChunk, 0, 0, &chunk);
        // A positive control: if the hook could not see into the library, the zero expected at the
        // end would prove nothing.
        EXPECT_GT(probe.GetCount(), 0);
    }

    StereoBlock block(kAudioThreadBlock);
    // 4096 frames, eight times the announced block size.
    StereoBlock large(8 * kAudioThreadBlock);
    StereoBlock small(64);
    int64_t allocations = 0;
    int frame = 0;
    auto run = [&](StereoBlock& b, int times)
    {
        for (int i = 0; i < times; ++i)
        {
            b.Fill(frame);
            frame += static_cast<int>(b.in[0].size());
            // Opened after Fill so that only Run is measured, with releases counted as well as
            // allocations. Parameter changes made through set fall outside it.
            const CAllocationScope section;
            b.Run(host);
            allocations += section.GetCount() + section.GetReleaseCount();
        }
    };
    auto set = [&](const std::string& name, float value)
    {
        const int32_t index = host.FindParameter(name);
        ASSERT_GE(index, 0) << name;
        e->setParameter(e, index, value);
    };

    // There is no warm-up, so the very first block already counts.
    run(block, 20);
    set("Band 1 Active (M)", 1.0f);
    run(block, 20);
    set("Low Active (S)", 1.0f);
    set("Low Cut (S)", 1.0f);
    run(block, 20);
    set("High Active (M)", 1.0f);
    set("High Cut (M)", 1.0f);
    set("Band 4 Active (S)", 1.0f);
    run(small, 40);
    run(large, 4);
    set("Oversample", 1.0f);
    set("Non Linear", 0.4f);
    // The first block after the oversampling switch is already an oversized one.
    run(large, 8);
    run(block, 40);
    set("Band 1 Active (M)", 0.0f);
    set("Low Cut (S)", 0.0f);
    set("Freq 2 (M)", 0.8f);
    run(large, 4);
    run(small, 40);
    set("Bypass", 1.0f);
    run(block, 10);
    set("Bypass", 0.0f);
    run(block, 10);
    // Silence, past every tail, in announced and larger blocks.
    for (StereoBlock* b : {&block, &large})
    {
        // Written out instead of calling run, whose Fill would overwrite the zeros. The 200 blocks
        // last about 2.3 seconds at 512 frames and 18.6 seconds at 4096, taking 44100 frames per
        // second as Fill does.
        for (int i = 0; i < 200; ++i)
        {
            for (auto& channel : b->in)
                std::fill(channel.begin(), channel.end(), 0.0f);
            const CAllocationScope section;
            b->Run(host);
            allocations += section.GetCount() + section.GetReleaseCount();
        }
    }
    // Signal returns after the silence, so waking up again is measured too.
    run(large, 2);
    EXPECT_EQ(allocations, 0);
    host.Dispatch(effMainsChanged, 0, 0);
}
